/*
 * Runs ado::Recordset against SQLite databases and pins down its states, its cursor positions and
 * the error numbers it raises. A typical test opens a statement through a fixture's connection,
 * moves or requeries, then compares the recordset with what the fixture reads from the table
 * itself. Expected failures go through errorNumber, which yields just the number, or errorOf,
 * which yields the error object for checks on its text. Tests that change data in a loop build a
 * fixture inside the loop, so one case can't alter the counts of the next.
 */
#include "ado/ado.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ado::Recordset;
using ado::RecordsetPtr;
using platform::False;
using platform::True;

// The expected values below rest on these rows: ids 1 to 3 in order, and one qty of 0 so that a
// condition on it hits exactly one row. Because id is an INTEGER PRIMARY KEY, SQLite gives an
// insert without an id the largest id plus one, here 4. The second table has columns but no rows.
constexpr const char* kItems = "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
                               "INSERT INTO items VALUES(1, 'bolt', 10), (2, 'nut', 0), (3, 'washer', 5);"
                               "CREATE TABLE empty(id INTEGER, name TEXT);";

// GoogleTest creates a new object of this class for each TEST_F, so a test may drop tables or
// close the connection without harming another.
class RecordsetTest : public ::testing::Test {
protected:
    // The keyset default matters: RecordCount gives a real number with it, where a forward-only or
    // dynamic cursor gives -1. The pessimistic lock differs from a new recordset's read-only one,
    // so tests can tell whether the setting was kept.
    RecordsetPtr open(const QString& sql, std::int32_t cursor = ado::adOpenKeyset)
    {
        auto rs = Recordset::create();
        rs->Open(sql, db.connection(), cursor, ado::adLockPessimistic);
        return rs;
    }
    // The first column of the current row, as a number.
    static std::int32_t id(const RecordsetPtr& rs) { return rs->fields()[0].Value().toLong(); }

    // Built before the test body and destroyed after it, so it outlives the recordsets that a test
    // holds as locals.
    SqliteFixture db{kItems};
};

TEST_F(RecordsetTest, OpensOnTheFirstRowAndWalksBothEnds)
{
    auto rs = open(QStringLiteral("SELECT * FROM items ORDER BY id"));
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->Bof(), False);
    EXPECT_EQ(rs->Eof(), False);
    EXPECT_EQ(id(rs), 1);

    // Rows are numbered from 0, so two steps reach row 2, which is id 3. The third step below
    // leaves the last row and turns EOF on.
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(id(rs), 3);
    rs->MoveNext();
    EXPECT_EQ(rs->Eof(), True);
    EXPECT_EQ(rs->Bof(), False);
    EXPECT_EQ(errorNumber([&] { rs->fields()[0].Value(); }), ado::errNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->MoveNext(); }), ado::errNoCurrentRecord);
    // With three rows EOF is position 3, one past the last index. The refused MoveNext must not
    // count on to 4, or the single step back below would not reach a row.
    EXPECT_EQ(rs->currentRow(), 3);

    // From EOF one step back is the last row.
    rs->MovePrevious();
    EXPECT_EQ(rs->Eof(), False);
    EXPECT_EQ(id(rs), 3);

    rs->MoveFirst();
    EXPECT_EQ(id(rs), 1);
    rs->MovePrevious();
    EXPECT_EQ(rs->Bof(), True);
    EXPECT_EQ(rs->Eof(), False);
    // BOF is position -1, the mirror of EOF. The refused MovePrevious must leave it there: from
    // -2, one MoveNext would still stand before the first row.
    EXPECT_EQ(rs->currentRow(), -1);
    EXPECT_EQ(errorNumber([&] { rs->fields()[0].Value(); }), ado::errNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->MovePrevious(); }), ado::errNoCurrentRecord);

    // From BOF one step on is the first row.
    rs->MoveNext();
    EXPECT_EQ(id(rs), 1);
    rs->MoveLast();
    EXPECT_EQ(id(rs), 3);
    EXPECT_EQ(rs->Eof(), False);
}

TEST_F(RecordsetTest, FieldTakenEarlierReadsTheCurrentRow)
{
    auto rs = open(QStringLiteral("SELECT name FROM items ORDER BY id"));
    // The field is kept across a move on purpose. It stands for a column and looks up the row when
    // Value is called, so code that holds one sees the values change as the cursor moves.
    const ado::Field name = rs->fields()[0];
    EXPECT_EQ(name.Value().toText(), QStringLiteral("bolt"));
    rs->MoveLast();
    EXPECT_EQ(name.Value().toText(), QStringLiteral("washer"));
}

TEST_F(RecordsetTest, EmptyRecordsetStandsAtBothEnds)
{
    // The cursor type decides only whether the rows can be counted. Opening, both end flags and
    // the errors must be the same for all four.
    for (const std::int32_t cursor : {ado::adOpenForwardOnly, ado::adOpenKeyset, ado::adOpenDynamic, ado::adOpenStatic}) {
        SCOPED_TRACE(cursor);
        auto rs = open(QStringLiteral("SELECT * FROM empty"), cursor);
        // A query without matches still leaves the recordset open with its columns described. That
        // sets it apart from a statement that yields no result set, after which the recordset is
        // closed.
        EXPECT_EQ(rs->State(), ado::adStateOpen);
        EXPECT_EQ(rs->Bof(), True);
        EXPECT_EQ(rs->Eof(), True);
        EXPECT_EQ(rs->fields().Count(), 2);
        // Zero is a count, -1 means that the cursor doesn't count. A test for "no rows" by
        // RecordCount would therefore miss an empty forward-only or dynamic recordset, while Bof
        // and Eof together work for each type.
        EXPECT_EQ(rs->RecordCount(), cursor == ado::adOpenKeyset || cursor == ado::adOpenStatic ? 0 : -1);
        EXPECT_EQ(errorNumber([&] { rs->MoveFirst(); }), ado::errNoCurrentRecord);
        EXPECT_EQ(errorNumber([&] { rs->MoveLast(); }), ado::errNoCurrentRecord);
        EXPECT_EQ(errorNumber([&] { rs->MoveNext(); }), ado::errNoCurrentRecord);
        EXPECT_EQ(errorNumber([&] { rs->MovePrevious(); }), ado::errNoCurrentRecord);
        // Column 1 exists, so taking the field succeeds and the error comes from reading a value
        // without a current row.
        EXPECT_EQ(errorNumber([&] { rs->fields()[1].Value(); }), ado::errNoCurrentRecord);
    }
}

TEST_F(RecordsetTest, RecordCountDependsOnTheCursorType)
{
    const struct {
        std::int32_t cursor;
        std::int32_t count;
    } cases[] = {
        {ado::adOpenForwardOnly, -1},
        {ado::adOpenKeyset, 3},
        {ado::adOpenDynamic, -1},
        {ado::adOpenStatic, 3},
    };
    // For the -1 cases rowCount still gives 3: the rows are there and only RecordCount withholds
    // their number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto rs = open(QStringLiteral("SELECT * FROM items"), c.cursor);
        EXPECT_EQ(rs->RecordCount(), c.count);
        EXPECT_EQ(rs->rowCount(), 3);
        EXPECT_EQ(rs->CursorType(), c.cursor);
        // A cursor that cannot count still walks every row.
        int rows = 0;
        // Open already stands on the first row, so no MoveFirst is needed. Eof has to be asked
        // before each step, since MoveNext at EOF raises an error.
        for (; !rs->Eof(); rs->MoveNext())
            ++rows;
        EXPECT_EQ(rows, 3);
    }
}

TEST_F(RecordsetTest, UnspecifiedArgumentsTakeTheRecordsetsOwnSettings)
{
    auto rs = Recordset::create();
    EXPECT_EQ(rs->CursorType(), ado::adOpenForwardOnly);
    EXPECT_EQ(rs->LockType(), ado::adLockReadOnly);
    EXPECT_EQ(rs->ActiveConnection(), nullptr);

    // Neither the call nor the recordset names a connection, so Open fails and the state stays
    // closed.
    EXPECT_EQ(errorNumber([&] { rs->Open(QStringLiteral("SELECT * FROM items")); }), ado::errNoConnection);
    EXPECT_EQ(rs->State(), ado::adStateClosed);

    // The cursor argument is left out, so the forward-only default applies and the count is -1.
    // The connection given here stays with the recordset after Close, and the next two Opens
    // depend on that.
    rs->Open(QStringLiteral("SELECT * FROM items"), db.connection());
    EXPECT_EQ(rs->RecordCount(), -1);
    EXPECT_EQ(rs->ActiveConnection(), db.connection());
    EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM items"));
    rs->Close();

    // Both setters raise errObjectOpen on an open recordset, so they must come after Close.
    rs->setCursorType(ado::adOpenStatic);
    rs->setLockType(ado::adLockOptimistic);
    rs->Open(QStringLiteral("SELECT * FROM items WHERE id < 3"), nullptr, ado::adOpenUnspecified, ado::adLockUnspecified,
             ado::adOptionUnspecified);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->CursorType(), ado::adOpenStatic);
    EXPECT_EQ(rs->LockType(), ado::adLockOptimistic);
    rs->Close();

    // A given argument becomes the recordset's setting.
    rs->Open(QStringLiteral("SELECT * FROM items"), nullptr, ado::adOpenDynamic, ado::adLockPessimistic);
    EXPECT_EQ(rs->CursorType(), ado::adOpenDynamic);
    EXPECT_EQ(rs->LockType(), ado::adLockPessimistic);
    EXPECT_EQ(rs->RecordCount(), -1);
}

TEST_F(RecordsetTest, OpenOnAnOpenRecordsetFailsAndChangesNothing)
{
    auto rs = open(QStringLiteral("SELECT * FROM items ORDER BY id"));
    // Leaves the first row, so that a refused call which reset the position would show up below as
    // id 1 instead of 2.
    rs->MoveNext();
    // The element type is spelled out because each lambda has a type of its own and a plain braced
    // list could not be deduced. The calls run in turn on one recordset, so a change made by any
    // of them would reach the checks after the loop.
    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { rs->Open(QStringLiteral("SELECT * FROM empty")); },
             [&] { rs->Open(QStringLiteral("DELETE FROM items"), db.connection(), ado::adOpenStatic); },
             [&] { rs->setCursorType(ado::adOpenStatic); },
             [&] { rs->setLockType(ado::adLockOptimistic); },
             [&] { rs->setActiveConnection(nullptr); },
         }) {
        EXPECT_EQ(errorNumber(call), ado::errObjectOpen);
    }
    EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM items ORDER BY id"));
    EXPECT_EQ(rs->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(id(rs), 2);
    // The DELETE was refused before it reached the database: the table still has its three rows.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM items")), QStringList{QStringLiteral("3")});
}

TEST_F(RecordsetTest, OpenThatFailsLeavesTheRecordsetAsItWas)
{
    auto rs = open(QStringLiteral("SELECT * FROM items WHERE id < 3"));
    rs->Close();
    // These connections differ from the one the recordset holds. If a failed Open stored its
    // argument too early, the ActiveConnection check would find the wrong one.
    const ado::ConnectionPtr other = db.openConnection();
    const ado::ConnectionPtr closed = db.openConnection();
    closed->Close();

    // Each case passes settings unlike the recordset's keyset cursor, so a partly applied Open
    // becomes visible. The last one matters because SQLite itself reads an unbound parameter as
    // NULL and would quietly return no rows; here it is an error instead.
    const struct {
        const char* name;
        std::function<void()> open;
        std::int32_t error;
    } cases[] = {
        {"statement the database refuses",
         [&] { rs->Open(QStringLiteral("SELECT * FROM nowhere"), other, ado::adOpenStatic, ado::adLockOptimistic, 1); },
         ado::errProvider},
        {"closed connection",
         [&] { rs->Open(QStringLiteral("SELECT * FROM items"), closed, ado::adOpenDynamic, ado::adLockReadOnly); },
         ado::errNoConnection},
        {"parameter without a value",
         [&] { rs->Open(QStringLiteral("SELECT * FROM items WHERE id = ?"), other, ado::adOpenForwardOnly); },
         ado::errProvider},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumber(c.open), c.error);
        EXPECT_EQ(rs->State(), ado::adStateClosed);
        EXPECT_EQ(rs->Source(), QStringLiteral("SELECT * FROM items WHERE id < 3"));
        EXPECT_EQ(rs->ActiveConnection(), db.connection());
        EXPECT_EQ(rs->CursorType(), ado::adOpenKeyset);
        EXPECT_EQ(rs->LockType(), ado::adLockPessimistic);
    }

    // Its own settings still serve an Open that leaves them unspecified.
    rs->Open(QStringLiteral("SELECT * FROM items"));
    // A count of 3 proves that the keyset cursor survived: the dynamic one from the failed second
    // case would give -1.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->ActiveConnection(), db.connection());
}

TEST_F(RecordsetTest, ClosedRecordsetRefusesEveryOperation)
{
    // There are two ways to be closed, never opened and closed after use, and they must behave
    // alike.
    auto neverOpened = Recordset::create();
    auto closedAfterUse = open(QStringLiteral("SELECT * FROM items"));
    const ado::Field heldField = closedAfterUse->fields()[0];
    closedAfterUse->Close();

    for (const RecordsetPtr& rs : {neverOpened, closedAfterUse}) {
        EXPECT_EQ(rs->State(), ado::adStateClosed);
        // Close is in this list too: closing twice is an error, so cleanup code has to look at
        // State first. State, fields and rowCount remain usable while closed.
        for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
                 [&] { rs->MoveFirst(); },
                 [&] { rs->MoveLast(); },
                 [&] { rs->MoveNext(); },
                 [&] { rs->MovePrevious(); },
                 [&] { rs->Bof(); },
                 [&] { rs->Eof(); },
                 [&] { rs->RecordCount(); },
                 [&] { rs->Requery(); },
                 [&] { rs->Close(); },
             }) {
            EXPECT_EQ(errorNumber(call), ado::errObjectClosed);
        }
        // No fields at all: the count is 0 and there is no item to take.
        EXPECT_EQ(rs->fields().Count(), 0);
        EXPECT_EQ(errorNumber([&] { rs->fields()[0]; }), ado::errItemNotFound);
        EXPECT_EQ(errorNumber([&] { rs->fields().Item(QStringLiteral("id")); }), ado::errItemNotFound);
        EXPECT_EQ(rs->rowCount(), 0);
    }
    // A field taken before Close reports the closed object, while a lookup on the closed recordset
    // reports a missing item. Even Name fails, because the column descriptions are no longer
    // available.
    EXPECT_EQ(errorNumber([&] { heldField.Value(); }), ado::errObjectClosed);
    EXPECT_EQ(errorNumber([&] { heldField.Name(); }), ado::errObjectClosed);

    // Closed, it opens again with its settings.
    closedAfterUse->Open(QStringLiteral("SELECT * FROM items"));
    EXPECT_EQ(closedAfterUse->RecordCount(), 3);
}

TEST_F(RecordsetTest, StatementWithoutRowsRunsAndLeavesTheRecordsetClosed)
{
    // SQLite has no "DELETE * FROM", so these cases run only because the star is removed first.
    // The match ignores case, extra blanks between the words and blanks in front.
    const struct {
        const char* sql;
        const char* countAfter;
    } cases[] = {
        {"INSERT INTO items VALUES(4, 'pin', 1)", "4"},
        {"UPDATE items SET qty = 99 WHERE id = 1", "3"},
        {"DELETE FROM items WHERE id = 1", "2"},
        {"DELETE * FROM items WHERE id = 2", "2"},
        {"delete  *  from items where id = 3", "2"},
        {"  DELETE * FROM items", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case starts from three rows again, which makes countAfter simple to check: the
        // insert gives 3 + 1 = 4, a delete by id 3 - 1 = 2.
        SqliteFixture fresh(kItems);
        auto rs = Recordset::create();
        rs->Open(QString::fromUtf8(c.sql), fresh.connection(), ado::adOpenKeyset, ado::adLockUnspecified);
        // Open succeeded, yet the recordset is closed because there is no result to hold. A caller
        // that may run such statements must check State before asking for Eof or RecordCount.
        EXPECT_EQ(rs->State(), ado::adStateClosed);
        EXPECT_EQ(rs->fields().Count(), 0);
        EXPECT_EQ(errorNumber([&] { rs->RecordCount(); }), ado::errObjectClosed);
        EXPECT_EQ(errorNumber([&] { rs->Eof(); }), ado::errObjectClosed);
        EXPECT_EQ(errorNumber([&] { rs->Requery(); }), ado::errObjectClosed);
        // Source returns the text as given, with the star and the blanks, not the rewritten
        // statement that ran.
        EXPECT_EQ(rs->Source(), QString::fromUtf8(c.sql));
        const QStringList count = fresh.rows(QStringLiteral("SELECT count(*) FROM items"));
        EXPECT_EQ(count, QStringList{QString::fromUtf8(c.countAfter)});
    }
}

TEST_F(RecordsetTest, OnlyTheLeadingAccessDeleteIsRewritten)
{
    // The same words elsewhere are data, not dialect.
    auto rs = open(QStringLiteral("SELECT 'DELETE * FROM items' AS t"));
    EXPECT_EQ(rs->fields()[0].Value().toText(), QStringLiteral("DELETE * FROM items"));

    // Only a statement that starts with it is rewritten.
    auto rs2 = Recordset::create();
    // SQLite would accept a WITH clause before a plain DELETE, so it is the untouched star that
    // makes this fail. The count afterwards shows that nothing was deleted.
    const auto e = errorOf([&] {
        rs2->Open(QStringLiteral("WITH k AS (SELECT 1) DELETE * FROM items"), db.connection(), ado::adOpenKeyset);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM items")), QStringList{QStringLiteral("3")});
}

TEST_F(RecordsetTest, DatabaseErrorsCarrySqliteMessage)
{
    // The messages about tables, columns and syntax are SQLite's own and are passed on unchanged.
    // SQLite's prepare call compiles just the first statement of a text and reports no error for
    // the rest, so the refusal of a second statement is a check made on top of it.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELECT * FROM nowhere", "no such table: nowhere"},
        {"SELECT missing FROM items", "no such column: missing"},
        {"SELEC * FROM items", "near \"SELEC\": syntax error"},
        {"", "The statement is empty."},
        {"SELECT 1; SELECT 2", "Only one statement can be run at a time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = Recordset::create();
        const auto e = errorOf([&] { rs->Open(QString::fromUtf8(c.sql), db.connection(), ado::adOpenKeyset); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), ado::errProvider);
        EXPECT_EQ(e->description(), QString::fromUtf8(c.message));
        // Error texts may be shown to users, so they must not reveal where the database file is.
        EXPECT_FALSE(e->description().contains(db.path()));
        EXPECT_EQ(rs->State(), ado::adStateClosed);
    }
}

TEST(RecordsetStatements, BlanksAndCommentsAfterTheStatementAreNoSecondStatement)
{
    // Blanks, comments and stray semicolons may follow the statement. Anything else counts as a
    // second statement, even text that isn't SQL, and is refused before the first one runs: the
    // case that deletes id 1 leaves all three rows. A "--" comment ends with its line, so the
    // DELETE on the line after it still counts.
    const struct {
        const char* sql;
        bool runs;          // false: refused as a second statement, nothing runs
        const char* after;  // the table afterwards, rows joined by ","
    } cases[] = {
        {"SELECT * FROM items; -- all rows", true, "1|bolt|10,2|nut|0,3|washer|5"},
        {"SELECT * FROM items -- all rows", true, "1|bolt|10,2|nut|0,3|washer|5"},
        {"SELECT * FROM items; /* all rows */", true, "1|bolt|10,2|nut|0,3|washer|5"},
        {"SELECT * FROM items;\r\n-- one\n\t-- two\n;  ;\n", true, "1|bolt|10,2|nut|0,3|washer|5"},
        {"DELETE FROM items WHERE id = 2; -- gone", true, "1|bolt|10,3|washer|5"},
        {"SELECT * FROM items; SELECT 1", false, "1|bolt|10,2|nut|0,3|washer|5"},
        {"SELECT * FROM items; -- all\nDELETE FROM items", false, "1|bolt|10,2|nut|0,3|washer|5"},
        {"DELETE FROM items WHERE id = 1; /* and */ DELETE FROM items", false, "1|bolt|10,2|nut|0,3|washer|5"},
        {"SELECT * FROM items; not sql at all", false, "1|bolt|10,2|nut|0,3|washer|5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        SqliteFixture db(kItems);
        auto rs = Recordset::create();
        const auto e = errorOf([&] { rs->Open(QString::fromUtf8(c.sql), db.connection(), ado::adOpenKeyset); });
        if (c.runs) {
            // The streamed text is evaluated only when the expectation fails, that is when there
            // is an error, so e is not dereferenced while empty.
            EXPECT_FALSE(e) << e->description().toStdString();
        } else {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), ado::errProvider);
            EXPECT_EQ(e->description(), QStringLiteral("Only one statement can be run at a time."));
            EXPECT_EQ(rs->State(), ado::adStateClosed);
        }
        // The DELETE that runs leaves the recordset closed, where RecordCount would raise an
        // error.
        if (c.runs && QByteArray(c.sql).startsWith("SELECT")) {
            EXPECT_EQ(rs->RecordCount(), 3);
        }
        EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM items ORDER BY id")).join(u','), QString::fromUtf8(c.after));
    }
}

TEST(RecordsetStatements, RequeryOfAStatementThatChangesDataRunsNothing)
{
    // RETURNING makes a statement both change data and yield rows, so the recordset is open and
    // Requery looks possible, but it would repeat the change. The WITH case shows that the first
    // word of a statement doesn't tell whether it writes.
    const struct {
        const char* sql;
        const char* after;  // the table after Open, and still after the refused Requery
    } cases[] = {
        {"INSERT INTO items(name, qty) VALUES('screw', 1) RETURNING *", "1|bolt|10,2|nut|0,3|washer|5,4|screw|1"},
        {"UPDATE items SET qty = qty + 1 WHERE id = 1 RETURNING qty", "1|bolt|11,2|nut|0,3|washer|5"},
        {"DELETE FROM items WHERE qty = 0 RETURNING id, name", "1|bolt|10,3|washer|5"},
        {"WITH n(q) AS (SELECT 7) INSERT INTO items(name, qty) SELECT 'pin', q FROM n RETURNING id",
         "1|bolt|10,2|nut|0,3|washer|5,4|pin|7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        SqliteFixture db(kItems);
        auto rs = Recordset::create();
        rs->Open(QString::fromUtf8(c.sql), db.connection(), ado::adOpenKeyset, ado::adLockPessimistic);
        ASSERT_EQ(rs->State(), ado::adStateOpen);
        const std::int32_t count = rs->RecordCount();
        EXPECT_GT(count, 0);
        const QString first = rs->fields()[0].Value().toText();
        // Reading the table here shows that Open ran the statement exactly once: qty 10 became 11,
        // and one screw was added, not two.
        EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM items ORDER BY id")).join(u','), QString::fromUtf8(c.after));

        // The second round makes sure that the first refusal didn't clear whatever blocks the
        // requery.
        for (int i = 0; i < 2; ++i) {
            const auto e = errorOf([&] { rs->Requery(); });
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), ado::errIllegalOperation);
            EXPECT_TRUE(e->description().contains(QStringLiteral("changes data"))) << e->description().toStdString();
        }
        // Had one requery got through, the UPDATE case would show 12 here and the INSERT case a
        // fifth row.
        EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM items ORDER BY id")).join(u','), QString::fromUtf8(c.after));
        // The recordset keeps the rows it read.
        EXPECT_EQ(rs->State(), ado::adStateOpen);
        EXPECT_EQ(rs->RecordCount(), count);
        EXPECT_EQ(rs->fields()[0].Value().toText(), first);

        // Closed and opened on a query, the same object requeries again.
        rs->Close();
        // Connection and keyset cursor come from the earlier Open, which is why RecordCount gives
        // a number below. The refusal belongs to the statement, so a new Open has to lift it.
        rs->Open(QStringLiteral("SELECT * FROM items"));
        db.exec(QStringLiteral("INSERT INTO items VALUES(9, 'rivet', 3)"));
        rs->Requery();
        // The rows in c.after number one more than its commas, and the rivet adds another. The
        // INSERT case has 3 commas, so 4 rows, and 5 with the rivet.
        EXPECT_EQ(rs->RecordCount(), int(QString::fromUtf8(c.after).count(u',')) + 2);
    }
}

TEST_F(RecordsetTest, RequeryReadsTheRowsAgainFromTheFirst)
{
    auto rs = open(QStringLiteral("SELECT * FROM items ORDER BY id"));
    rs->MoveLast();
    // Id 0 sorts before the present rows. Finding it as the current row afterwards proves that the
    // rows were read again and that the position went from the last row to the first.
    db.exec(QStringLiteral("INSERT INTO items VALUES(0, 'screw', 7)"));
    rs->Requery(ado::adOptionUnspecified);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->Bof(), False);
    EXPECT_EQ(id(rs), 0);
    EXPECT_EQ(rs->CursorType(), ado::adOpenKeyset);
    EXPECT_EQ(rs->LockType(), ado::adLockPessimistic);

    // A requery that fails keeps what the recordset held.
    db.exec(QStringLiteral("DROP TABLE items"));
    // Moves to the second row, id 1, so that the checks after the failed requery cover the
    // position as well as the rows.
    rs->MoveNext();
    const auto e = errorOf([&] { rs->Requery(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), QStringLiteral("no such table: items"));
    EXPECT_EQ(rs->State(), ado::adStateOpen);
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(id(rs), 1);

    // A requery on a connection closed since fails without touching the rows.
    db.connection()->Close();
    // The table is gone as well by now, but the error names the connection, not the missing table.
    EXPECT_EQ(errorNumber([&] { rs->Requery(); }), ado::errNoConnection);
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(RecordsetTest, FieldsByIndexByNameAndInOrder)
{
    // The alias gives a column name in mixed case: Name must return it as written, while lookup by
    // name ignores case.
    auto rs = open(QStringLiteral("SELECT id, name AS Title, qty FROM items"));
    const ado::Fields fields = rs->fields();
    ASSERT_EQ(fields.Count(), 3);
    QStringList names;
    for (const ado::Field f : fields)
        names << f.Name();
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(names, (QStringList{QStringLiteral("id"), QStringLiteral("Title"), QStringLiteral("qty")}));
    EXPECT_EQ(fields.Item(QStringLiteral("TITLE")).Name(), QStringLiteral("Title"));
    EXPECT_EQ(fields.Item(QStringLiteral("title")).Value().toText(), QStringLiteral("bolt"));
    EXPECT_EQ(errorNumber([&] { fields.Item(QStringLiteral("missing")); }), ado::errItemNotFound);
    // With three fields the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(errorNumber([&] { fields.Item(3); }), ado::errItemNotFound);
    EXPECT_EQ(errorNumber([&] { fields.Item(-1); }), ado::errItemNotFound);
}

TEST_F(RecordsetTest, RecordsetOutlivesItsConnection)
{
    auto rs = open(QStringLiteral("SELECT * FROM items ORDER BY id"));
    db.connection()->Close();
    EXPECT_EQ(rs->RecordCount(), 3);
    // Moves to a row not visited before the connection closed. It can be read because Open had
    // already fetched the rows; only a requery needs the connection again.
    rs->MoveLast();
    EXPECT_EQ(rs->fields()[1].Value().toText(), QStringLiteral("washer"));
}

} // namespace

namespace {

TEST(RecordsetSchema, ColumnsAreDescribedAfterAnotherConnectionRecreatedTheTable)
{
    // SQLite has no boolean or date storage type. The field types expected here must therefore
    // come from the type words in CREATE TABLE, not from the stored values.
    SqliteFixture db{QStringLiteral("CREATE TABLE t(flag BIT); INSERT INTO t VALUES(1);")};
    auto first = ado::Recordset::create();
    first->Open(QStringLiteral("SELECT * FROM t"), db.connection(), ado::adOpenKeyset);
    EXPECT_EQ(first->fields()[0].Type(), ado::adBoolean);

    // Same table and column name, another declared type. The second Open uses the same statement
    // text on the same connection, so a column description remembered from the first would wrongly
    // give adBoolean. The first recordset is still open meanwhile.
    db.exec(QStringLiteral("DROP TABLE t; CREATE TABLE t(flag DATE); INSERT INTO t VALUES('2026-12-26');"));
    auto second = ado::Recordset::create();
    second->Open(QStringLiteral("SELECT * FROM t"), db.connection(), ado::adOpenKeyset);
    EXPECT_EQ(second->fields()[0].Type(), ado::adDate);
    // SQLite stores the value as text; the declared DATE type is what makes the recordset hand it
    // out as a date.
    EXPECT_EQ(second->fields()[0].Value().type(), platform::Variant::Type::Date);
}

} // namespace

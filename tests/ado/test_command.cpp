/*
 * Checks how values given to a Command reach the question marks of its statement, and what a
 * Recordset makes of the result. A test gives the command its connection, text and values, in the
 * order of the marks, passes it to Recordset::Open, then looks at the rows, the state or the error
 * raised. Statements that change data are judged by what the fixture database holds afterwards,
 * since they leave the recordset closed and without rows to read.
 */
#include "ado/ado.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace {

using ado::Command;
using ado::Recordset;
using platform::Variant;

// A text key column beside the numeric one, so that a number and a text bind differently.
constexpr const char* kParts = "CREATE TABLE parts(id INTEGER PRIMARY KEY, code TEXT, price REAL);"
                               "INSERT INTO parts VALUES(1, 'A-17', 2.5), (2, '42', 4.0), (3, 'x', 1.25),"
                               " (42, 'B-3', 9.0), (5, NULL, 3.5);";

// GoogleTest builds a new object of this class for each TEST_F, so the five rows of kParts are
// back before every test and a delete in one cannot be seen in another.
class CommandTest : public ::testing::Test {
protected:
    // The ids that `sql` with the one parameter `value` finds, in order.
    QStringList idsFor(const QString& sql, const Variant& value)
    {
        auto command = Command::create();
        command->setActiveConnection(db.connection());
        command->setCommandText(sql);
        command->appendParameter(value);
        auto rs = Recordset::create();
        // The null connection makes the recordset fall back on the one set in the command. When
        // nothing matches, Eof is true at once and the list stays empty.
        rs->Open(command, nullptr, ado::adOpenKeyset, ado::adLockPessimistic);
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext())
            ids << rs->fields()[0].Value().toText();
        return ids;
    }

    SqliteFixture db{kParts};
};

TEST_F(CommandTest, ParameterBindsAsNumberOrAsText)
{
    // The two statements differ in the column's affinity: id is an INTEGER key, code is TEXT.
    // SQLite converts the bound value towards the column before it compares, so the same 42 finds
    // row 42 by id but row 2, whose code is '42', by code.
    const QString byId = QStringLiteral("SELECT id FROM parts WHERE id = ? ORDER BY id");
    const QString byCode = QStringLiteral("SELECT id FROM parts WHERE code = ? ORDER BY id");
    // Currency counts ten-thousandths, so 20000 is 2 and finds row 2. True binds as -1, an id that
    // no row has. Comparing with NULL by = is never true, whereas IS finds row 5, whose code is
    // NULL.
    const struct {
        const char* what;
        QString sql;
        Variant value;
        QStringList ids;
    } cases[] = {
        {"Long", byId, Variant(42), {QStringLiteral("42")}},
        {"Integer", byId, Variant::integer(3), {QStringLiteral("3")}},
        {"Double", byId, Variant(1.0), {QStringLiteral("1")}},
        {"Currency", byId, Variant::currency(20000), {QStringLiteral("2")}},
        {"Boolean True is -1", byId, Variant::boolean(platform::True), {}},
        {"text that reads as a number matches the text column", byCode, Variant(QStringLiteral("42")),
         {QStringLiteral("2")}},
        {"text against the numeric key, SQLite's affinity applies", byId, Variant(QStringLiteral("42")),
         {QStringLiteral("42")}},
        {"text with a dash", byCode, Variant(QStringLiteral("A-17")), {QStringLiteral("1")}},
        {"text is taken as it is, blanks too", byCode, Variant(QStringLiteral(" A-17")), {}},
        {"Null matches nothing under =", byCode, Variant::null(), {}},
        {"Empty binds as NULL", QStringLiteral("SELECT id FROM parts WHERE code IS ?"), Variant(), {QStringLiteral("5")}},
        {"number against the text column", byCode, Variant(42), {QStringLiteral("2")}},
        {"Double against the real column", QStringLiteral("SELECT id FROM parts WHERE price = ?"), Variant(1.25),
         {QStringLiteral("3")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(idsFor(c.sql, c.value), c.ids);
    }
}

// A value read from a row, bound back as the parameter, finds that row again: a date in
// the text form it was read in, a 64-bit integer exactly.
TEST(CommandRoundTrip, AValueReadFromARowFindsItsOwnRow)
{
    // Rows 1 and 2 hold the same moment in two spellings, and their big values are 2^53 and 2^53 +
    // 1, which a Double cannot tell apart. Row 4 is day zero of the date count, and the remaining
    // values of big lie at or near the ends of the 64-bit range.
    SqliteFixture db(QStringLiteral(
        "CREATE TABLE t(id INTEGER, d DATE, big INTEGER);"
        "INSERT INTO t VALUES (1, '2024-02-29', 9007199254740992), (2, '2024-02-29 00:00:00', 9007199254740993),"
        " (3, '2024-02-29 10:30:00', -9223372036854775808), (4, '1899-12-30', 9223372036854775807),"
        " (5, '2024-03-01', 2147483648);"));
    for (const char* column : {"d", "big"}) {
        auto all = Recordset::create();
        // The column name is put into the text because a question mark can stand for a value only,
        // never for a name.
        all->Open(QStringLiteral("SELECT id, %1 FROM t ORDER BY id").arg(QLatin1String(column)), db.connection(),
                  ado::adOpenKeyset);
        for (; !all->Eof(); all->MoveNext()) {
            const Variant id = all->fields()[0].Value();
            const Variant value = all->fields()[1].Value();
            SCOPED_TRACE(std::string(column) + " of row " + id.toText().toStdString());
            auto command = Command::create();
            command->setActiveConnection(db.connection());
            command->setCommandText(QStringLiteral("SELECT id FROM t WHERE %1 = ?").arg(QLatin1String(column)));
            command->appendParameter(value);
            auto found = Recordset::create();
            found->Open(command, nullptr, ado::adOpenKeyset);
            ASSERT_EQ(found->RecordCount(), 1);
            // The count alone would not do: if both spellings of 2024-02-29 were bound in one
            // form, rows 1 and 2 would each find one row, but the same one.
            EXPECT_EQ(found->fields()[0].Value(), id);
        }
    }
}

TEST_F(CommandTest, TextParameterNeverChangesTheStatement)
{
    // Pasted between quotes, this text would end the literal and add a condition that is true for
    // every row. Bound, it is one long code that no row has.
    const QString attack = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(idsFor(QStringLiteral("SELECT id FROM parts WHERE code = ?"), Variant(attack)), QStringList{});

    for (const QString& value : {attack, QStringLiteral("1; DROP TABLE parts"), QStringLiteral("1 OR 1=1")}) {
        SCOPED_TRACE(value.toStdString());
        auto command = Command::create();
        command->setActiveConnection(db.connection());
        command->setCommandText(QStringLiteral("DELETE * FROM parts WHERE code = ?"));
        command->appendParameter(Variant(value));
        auto rs = Recordset::create();
        rs->Open(command, nullptr, ado::adOpenKeyset, ado::adLockUnspecified, ado::adOptionUnspecified);
        // A delete gives no rows, so the recordset does not stay open after running it.
        EXPECT_EQ(rs->State(), ado::adStateClosed);
        EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM parts")), QStringList{QStringLiteral("5")});
    }

    // The same delete with a value that matches deletes that row and no other.
    auto command = Command::create();
    command->setActiveConnection(db.connection());
    command->setCommandText(QStringLiteral("DELETE * FROM parts WHERE id = ?"));
    command->appendParameter(Variant(42));
    // Open runs the statement before it returns, so the recordset need not outlive this line.
    Recordset::create()->Open(command, nullptr, ado::adOpenKeyset);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT id FROM parts ORDER BY id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
}

TEST_F(CommandTest, ConnectionComesFromTheCommandUnlessOneIsGiven)
{
    auto command = Command::create();
    command->setCommandText(QStringLiteral("SELECT id FROM parts WHERE id = ?"));
    command->appendParameter(Variant(3));

    auto rs = Recordset::create();
    // Neither the command nor the call names a connection. The failed Open leaves the recordset
    // usable, as the next one on the same object shows.
    EXPECT_EQ(errorNumber([&] { rs->Open(command); }), ado::errNoConnection);

    rs->Open(command, db.connection(), ado::adOpenKeyset);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Source(), command->CommandText());
}

TEST_F(CommandTest, RequeryKeepsTheParameters)
{
    auto command = Command::create();
    command->setActiveConnection(db.connection());
    command->setCommandText(QStringLiteral("SELECT id FROM parts WHERE price > ? ORDER BY id"));
    command->appendParameter(Variant(3.0));
    auto rs = Recordset::create();
    rs->Open(command, nullptr, ado::adOpenKeyset);
    // Prices 4.0, 9.0 and 3.5 lie above 3.0.
    EXPECT_EQ(rs->RecordCount(), 3);

    // The recordset took its own copy of the values.
    command->clearParameters();
    command->appendParameter(Variant(100.0));
    db.exec(QStringLiteral("INSERT INTO parts VALUES(6, 'C', 8.0)"));
    rs->Requery();
    // The new row at 8.0 makes four with the old limit of 3.0; had Requery taken the command's
    // present value of 100.0, there would be none.
    EXPECT_EQ(rs->RecordCount(), 4);

    // A plain open afterwards has no parameters.
    rs->Close();
    // No connection is named, so the recordset goes on with its last one. A value left over from
    // the command would fail here, as the statement has no question mark.
    rs->Open(QStringLiteral("SELECT id FROM parts"));
    EXPECT_EQ(rs->RecordCount(), 6);
}

TEST_F(CommandTest, ParameterCountMustMatchTheStatement)
{
    // Too few, too many, none for one mark and one for no mark. SQLite itself reads an unbound
    // mark as NULL and would just find nothing, so a missing value has to be noticed before the
    // statement runs.
    const struct {
        const char* sql;
        int values;
    } cases[] = {
        {"SELECT id FROM parts WHERE id = ? OR code = ?", 1},
        {"SELECT id FROM parts WHERE id = ?", 2},
        {"SELECT id FROM parts WHERE id = ?", 0},
        {"SELECT id FROM parts", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto command = Command::create();
        command->setActiveConnection(db.connection());
        command->setCommandText(QString::fromUtf8(c.sql));
        for (int i = 0; i < c.values; ++i)
            command->appendParameter(Variant(1));
        auto rs = Recordset::create();
        const auto e = errorOf([&] { rs->Open(command, nullptr, ado::adOpenKeyset); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), ado::errProvider);
        EXPECT_EQ(rs->State(), ado::adStateClosed);
    }
}

} // namespace

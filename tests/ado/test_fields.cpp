/*
 * Checks the way from a column's declaration and a stored value to a type code, a Variant and a
 * text. SQLite lets a column hold values that do not fit its declared type, so the tables of cases
 * mix fitting values with misfits. Single values go through StoredValue, which makes a database
 * with one row for each; the longer tests fill thousands of rows in SQL and work out every
 * expected value from the row number. The last tests hold appendText against the Variant it must
 * agree with.
 */
#include "ado/ado.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

namespace {

using ado::Recordset;
using platform::Variant;

// One value stored in a column declared `declared`, read back through a keyset recordset.
struct StoredValue {
    // Both arguments become part of the SQL, so a stored text needs its own quotes and an
    // expression such as a CAST works too. An empty declaration gives a column without a type.
    StoredValue(const char* declared, const char* stored)
        : db(QStringLiteral("CREATE TABLE t(v %1); INSERT INTO t VALUES(%2);")
                 .arg(QString::fromUtf8(declared), QString::fromUtf8(stored))),
          rs(Recordset::create())
    {
        // The recordset stands on the only row after opening, so field() can be read without a
        // move.
        rs->Open(QStringLiteral("SELECT v FROM t"), db.connection(), ado::adOpenKeyset);
    }
    ado::Field field() const { return rs->fields()[0]; }

    // Declared before the recordset, so it is built first and destroyed last: the recordset never
    // outlives its database.
    SqliteFixture db;
    ado::RecordsetPtr rs;
};

// An expected adEmpty says that the declaration settles nothing. The test with real columns leaves
// such entries out.
struct DeclaredType {
    const char* declared;
    std::int32_t type;
};

// Every declared type of the table, in the spellings a file may hold.
constexpr DeclaredType kDeclaredTypes[] = {
    {"SMALLINT", ado::adSmallInt},
    {"INTEGER", ado::adInteger},
    {"LONG", ado::adInteger},
    {"int", ado::adInteger},
    {"REAL", ado::adDouble},  // SQLite's REAL is an 8-byte float
    {"SINGLE", ado::adSingle},
    {"FLOAT4", ado::adSingle},
    {"DOUBLE", ado::adDouble},
    {"FLOAT", ado::adDouble},
    {"double precision", ado::adDouble},
    {"CURRENCY", ado::adCurrency},
    {"MONEY", ado::adCurrency},
    {"DATE", ado::adDate},
    {"DATETIME", ado::adDate},
    {"BIT", ado::adBoolean},
    {"BOOLEAN", ado::adBoolean},
    {"YESNO", ado::adBoolean},
    {"DECIMAL(10,2)", ado::adDecimal},
    {"NUMERIC", ado::adDecimal},
    {"BYTE", ado::adUnsignedTinyInt},
    {"TINYINT", ado::adUnsignedTinyInt},
    {"CHAR(10)", ado::adChar},
    {"TEXT", ado::adVarWChar},
    {"VARCHAR(50)", ado::adVarWChar},
    {"varchar ( 50 )", ado::adVarWChar},
    {"MEMO", ado::adLongVarWChar},
    {"LONGTEXT", ado::adLongVarWChar},
    {"BLOB", ado::adLongVarBinary},
    {"BINARY", ado::adLongVarBinary},
    // Names outside the table follow SQLite's affinity rules.
    {"UNSIGNED MEDIUMINTEGER", ado::adInteger},
    {"NATIONAL VARYING CHARS", ado::adVarWChar},
    {"", ado::adEmpty},
    {"JSON", ado::adEmpty},
};

TEST(Fields, TypeFromDeclaredType)
{
    // Unknown names are judged by the parts they contain: UNSIGNED MEDIUMINTEGER holds INT and
    // NATIONAL VARYING CHARS holds CHAR, while JSON holds no such part and gives adEmpty.
    for (const DeclaredType& c : kDeclaredTypes) {
        SCOPED_TRACE(c.declared);
        EXPECT_EQ(ado::typeFromDeclared(QString::fromUtf8(c.declared)), c.type);
    }
}

TEST(Fields, EveryDeclaredColumnTypeGivesItsTypeCode)
{
    QStringList columns;
    // Counts the entries that are skipped as well, so a column's name gives its place in
    // kDeclaredTypes: c0 is SMALLINT and c1 is INTEGER.
    int n = 0;
    for (const DeclaredType& c : kDeclaredTypes) {
        if (*c.declared && c.type != ado::adEmpty)
            columns << QStringLiteral("c%1 %2").arg(n).arg(QString::fromUtf8(c.declared));
        ++n;
    }
    SqliteFixture db(QStringLiteral("CREATE TABLE every(%1);").arg(columns.join(QStringLiteral(", "))));
    auto rs = Recordset::create();
    // The table has no rows, so the types can come from nothing but the declarations.
    rs->Open(QStringLiteral("SELECT * FROM every"), db.connection(), ado::adOpenKeyset);
    // Stops the test here on a mismatch, since the loop below indexes the fields by position.
    ASSERT_EQ(rs->fields().Count(), columns.size());

    int field = 0;
    n = 0;
    for (const DeclaredType& c : kDeclaredTypes) {
        // Must be the same condition as in the loop that made the columns, or field and n would
        // point at different entries.
        if (*c.declared && c.type != ado::adEmpty) {
            SCOPED_TRACE(c.declared);
            EXPECT_EQ(rs->fields()[field].Name(), QStringLiteral("c%1").arg(n));
            EXPECT_EQ(rs->fields()[field].Type(), c.type);
            ++field;
        }
        ++n;
    }

    // A view passes its table's declared types through.
    db.exec(QStringLiteral("CREATE VIEW v AS SELECT c0, c1 FROM every"));
    auto view = Recordset::create();
    view->Open(QStringLiteral("SELECT * FROM v"), db.connection(), ado::adOpenKeyset);
    EXPECT_EQ(view->fields()[0].Type(), ado::adSmallInt);
    EXPECT_EQ(view->fields()[1].Type(), ado::adInteger);
}

TEST(Fields, ExpressionColumnTakesTheTypeOfItsValue)
{
    SqliteFixture db(QStringLiteral("CREATE TABLE t(price REAL, name TEXT);"
                                    "INSERT INTO t VALUES(2.5, 'a'), (4.0, 'b');"
                                    "CREATE TABLE none(x INTEGER);"));
    // A computed column has no declared type, so its values are looked at. In the CASE query the
    // row 'a' comes first and gives NULL, so the 7 of row 'b' has to be found past it. Where every
    // value is NULL, as with a SUM over no rows, the column counts as text.
    const struct {
        const char* sql;
        std::int32_t type;
    } cases[] = {
        {"SELECT COUNT(*) FROM t", ado::adInteger},
        {"SELECT SUM(price) FROM t", ado::adDouble},
        {"SELECT MAX(name) FROM t", ado::adVarWChar},
        {"SELECT x'00ff' FROM t", ado::adLongVarBinary},
        {"SELECT NULL, 1 FROM t", ado::adVarWChar},
        // The first value that is not NULL decides.
        {"SELECT CASE WHEN name = 'a' THEN NULL ELSE 7 END FROM t ORDER BY name", ado::adInteger},
        {"SELECT SUM(x) FROM none", ado::adVarWChar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = Recordset::create();
        rs->Open(QString::fromUtf8(c.sql), db.connection(), ado::adOpenKeyset);
        EXPECT_EQ(rs->fields()[0].Type(), c.type);
    }
}

TEST(Fields, ValueFollowsTheDeclaredType)
{
    // A value that does not fit its declared type keeps its content and takes a wider or other
    // type: 70000 is too big for a 16-bit SMALLINT and comes back as a Long, 2.5 in an INTEGER
    // column as a Double, 'abc' as text. A boolean is True for 1 and -1 alike. Currency is given
    // in ten-thousandths, so 12.3456 is 123456.
    const struct {
        const char* declared;
        const char* stored;  // an SQL literal
        // Dates count days from 1899-12-30 with the time as a fraction: 2020-01-02 is 43832, noon
        // adds 0.5 and 18:00 adds 0.75. Before day zero the fraction is still the time of day but
        // counts away from zero, so 06:00 on 1899-12-29 is -1.25 and not -0.75. A day that does
        // not exist, such as 2020-02-30, stays text.
        Variant value;
    } cases[] = {
        {"INTEGER", "42", Variant(42)},
        {"INTEGER", "-2147483648", Variant::longValue(-2147483647 - 1)},
        {"INTEGER", "3000000000", Variant::longLong(3000000000)},
        {"INTEGER", "2.5", Variant(2.5)},
        {"INTEGER", "'abc'", Variant(QStringLiteral("abc"))},
        {"INTEGER", "NULL", Variant::null()},
        {"SMALLINT", "7", Variant::integer(7)},
        {"SMALLINT", "70000", Variant(70000)},
        {"TINYINT", "200", Variant(200)},
        {"DECIMAL(10,2)", "12.5", Variant(12.5)},
        {"REAL", "1.5", Variant(1.5)},
        {"DOUBLE", "3", Variant(3.0)},
        {"SINGLE", "3", Variant(3.0)},
        {"BIT", "1", Variant::boolean(platform::True)},
        {"BOOLEAN", "-1", Variant::boolean(platform::True)},
        {"YESNO", "0", Variant::boolean(platform::False)},
        {"CURRENCY", "12", Variant::currency(120000)},
        {"MONEY", "12.3456", Variant::currency(123456)},
        {"MONEY", "0.1", Variant::currency(1000)},
        {"DATE", "'2020-01-02'", Variant::date(43832.0)},
        {"DATETIME", "'2020-01-02 12:00:00'", Variant::date(43832.5)},
        {"DATETIME", "'2020-01-02T18:00'", Variant::date(43832.75)},
        {"DATETIME", "'1899-12-29 06:00:00'", Variant::date(-1.25)},
        {"DATE", "43832.5", Variant::date(43832.5)},
        {"DATE", "43832", Variant::date(43832.0)},
        {"DATE", "'2020-02-30'", Variant(QStringLiteral("2020-02-30"))},
        {"DATE", "'next week'", Variant(QStringLiteral("next week"))},
        {"TEXT", "'Grüße'", Variant(QStringLiteral("Grüße"))},
        {"TEXT", "''", Variant(QStringLiteral(""))},
        {"VARCHAR(5)", "12", Variant(QStringLiteral("12"))},
        {"MEMO", "'line 1\nline 2'", Variant(QStringLiteral("line 1\nline 2"))},
        {"BLOB", "x'00ff10'", Variant::bytes(QByteArray("\x00\xff\x10", 3))},
        {"BLOB", "x''", Variant::bytes(QByteArray())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.stored);
        // Held in a variable so that the database and recordset are still there while the field is
        // read.
        const StoredValue stored(c.declared, c.stored);
        const Variant v = stored.field().Value();
        // Compared on its own, so that the right number in the wrong type fails whatever == makes
        // of the two.
        EXPECT_EQ(v.type(), c.value.type());
        EXPECT_TRUE(v == c.value) << v.toText().toStdString();
    }
}

// Integers read back exactly: a Long when they fit, past it a LongLong whose text is
// its digits (a Double would show 9.00719925474099E+15 and name another key).
TEST(Fields, StoredIntegersReadBackExactly)
{
    // 2147483647 is the last value that fits a Long. 9007199254740993 is 2^53 + 1, the first whole
    // number a Double cannot hold, so a detour through one would show as a last digit of 2. The
    // declared type does not narrow anything: SMALLINT and an undeclared column give the same
    // LongLong.
    const struct {
        const char* declared;
        const char* stored;
        Variant value;
        const char* text;
    } cases[] = {
        {"INTEGER", "2147483647", Variant(2147483647), "2147483647"},
        {"INTEGER", "2147483648", Variant::longLong(2147483648LL), "2147483648"},
        {"INTEGER", "-2147483649", Variant::longLong(-2147483649LL), "-2147483649"},
        {"INTEGER", "9007199254740993", Variant::longLong(9007199254740993), "9007199254740993"},
        {"BIGINT", "1234567890123456789", Variant::longLong(1234567890123456789), "1234567890123456789"},
        {"BIGINT", "12", Variant(12), "12"},
        {"INTEGER", "9223372036854775807", Variant::longLong(INT64_MAX), "9223372036854775807"},
        {"INTEGER", "-9223372036854775808", Variant::longLong(INT64_MIN), "-9223372036854775808"},
        {"", "9007199254740993", Variant::longLong(9007199254740993), "9007199254740993"},
        {"SMALLINT", "9007199254740993", Variant::longLong(9007199254740993), "9007199254740993"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.stored);
        const StoredValue stored(c.declared, c.stored);
        const Variant v = stored.field().Value();
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(v.toText(), QString::fromUtf8(c.text));
        EXPECT_FALSE(v.equalsEmpty());
    }
}

// Every character of a stored text comes back, byte-order marks (U+FEFF) included.
TEST(Fields, StoredTextsReadBackWhole)
{
    // Written by its number because the character is invisible in source text. Decoders tend to
    // drop one at the very start, so the cases put it in front, alone, twice and in the middle.
    const QString bom(QChar(0xFEFF));
    const QString cases[] = {
        bom + QStringLiteral("abc"),
        bom,
        bom + bom + QStringLiteral("x"),
        QStringLiteral("a") + bom + QStringLiteral("b"),
        QStringLiteral("\u00e9t\u00e9"),
    };
    SqliteFixture db(QStringLiteral("CREATE TABLE t(n INTEGER, v TEXT);"));
    auto write = db.connection();
    // The index is stored along with the text and later gives the reading order, which has to be
    // that of the array.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        auto command = ado::Command::create();
        command->setActiveConnection(write);
        command->setCommandText(QStringLiteral("INSERT INTO t VALUES(?, ?)"));
        command->appendParameter(Variant(i));
        command->appendParameter(Variant(cases[i]));
        // An INSERT takes effect within Open, so the recordset can be dropped at once.
        Recordset::create()->Open(command, nullptr);
    }
    // As SQLite holds them: the mark's three bytes lead the stored text.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT hex(v) FROM t WHERE n = 0")), QStringList{QStringLiteral("EFBBBF616263")});

    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT v FROM t ORDER BY n"), db.connection(), ado::adOpenKeyset);
    for (const QString& expected : cases) {
        SCOPED_TRACE(expected.toStdString());
        // Ends the test if rows are missing, as reading a field past the last row raises an error.
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->fields()[0].Value().toText(), expected);
        rs->MoveNext();
    }
}

TEST(Fields, ManyRowsOfMixedValuesReadBack)
{
    // The recursive query counts i from 1 to 3000. Names are NULL in every seventh row, and
    // pictures are NULL except in every fifth, where they have i % 50 bytes; row 50 thus holds an
    // empty blob, which is not NULL. For the notes, hex turns n zero bytes into 2n digits and
    // replace makes each pair one y, leaving n characters. Rows 1000, 2000 and 3000 get 30000 of
    // them, more than a default page of 4096 bytes can hold.
    SqliteFixture db(QStringLiteral(
        "CREATE TABLE t(id INTEGER, name TEXT, price REAL, picture BLOB, day DATE, note MEMO);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
        " INSERT INTO t SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE 'name ' || i END, i / 4.0,"
        " CASE WHEN i % 5 = 0 THEN zeroblob(i % 50) END, date('2000-01-01', '+' || i || ' days'),"
        "  replace(hex(zeroblob(CASE WHEN i % 1000 = 0 THEN 30000 ELSE i % 90 END)), '00', 'y') FROM n;"));
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM t ORDER BY id"), db.connection(), ado::adOpenStatic);
    ASSERT_EQ(rs->RecordCount(), 3000);
    // Taken once, before the loop: the fields follow the recordset's current row and need not be
    // fetched again after a move.
    const ado::Fields f = rs->fields();
    for (int i = 1; !rs->Eof(); rs->MoveNext(), ++i) {
        ASSERT_EQ(f[0].Value(), Variant(i));
        if (i % 7 == 0)
            ASSERT_TRUE(f[1].Value().isNull());
        else
            ASSERT_EQ(f[1].Value(), Variant(QStringLiteral("name %1").arg(i)));
        // Quarters are exact in binary, so comparing for equality is sound here.
        ASSERT_EQ(f[2].Value(), Variant(i / 4.0));
        if (i % 5 == 0)
            ASSERT_EQ(f[3].Value().toBytes().size(), i % 50);
        else
            ASSERT_TRUE(f[3].Value().isNull());
        // 2000-01-01 is day 36526.
        ASSERT_EQ(f[4].Value(), Variant::date(36526.0 + i));
        // i % 90 is 0 in rows such as 90, where the note must come back as an empty text and not
        // as NULL.
        ASSERT_EQ(f[5].Value(), Variant(QString(i % 1000 == 0 ? 30000 : i % 90, u'y')));
    }
}

// Long stretches of rows whose columns each hold one kind of value, one stretch broken
// by a single NULL and a text whose length takes more than one byte to write.
TEST(Fields, RowsOfOneKindAColumnReadBack)
{
    // The name in row 3001 is 200 times z, made from 200 zero bytes as 400 digits taken in pairs.
    // It and the NULL in row 4000 come after thousands of rows of one pattern, so a reader that
    // assumes the next row looks like the last would go wrong there and in the rows behind.
    SqliteFixture db(QStringLiteral(
        "CREATE TABLE t(id INTEGER, name TEXT, price REAL, day DATE, qty INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
        " INSERT INTO t SELECT i, CASE WHEN i = 3001 THEN replace(hex(zeroblob(200)), '00', 'z') ELSE 'n' || i END,"
        " i / 2.0, date('2000-01-01', '+' || i || ' days'), CASE WHEN i = 4000 THEN NULL ELSE i % 7 END FROM n;"));
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM t ORDER BY id"), db.connection(), ado::adOpenKeyset);
    const ado::Fields f = rs->fields();
    // Declared outside the loop, because its final value is checked afterwards.
    int i = 1;
    for (; !rs->Eof(); rs->MoveNext(), ++i) {
        ASSERT_EQ(f[0].Value(), Variant(i));
        ASSERT_EQ(f[1].Value(), Variant(i == 3001 ? QString(200, u'z') : QStringLiteral("n%1").arg(i)));
        ASSERT_EQ(f[2].Value(), Variant(i / 2.0));
        ASSERT_EQ(f[3].Value(), Variant::date(36526.0 + i));
        if (i == 4000)
            ASSERT_TRUE(f[4].Value().isNull());
        else
            ASSERT_EQ(f[4].Value(), Variant(i % 7));
    }
    // One past the last row. Without this check a recordset with too few rows, or none at all,
    // would pass.
    EXPECT_EQ(i, 5001);
}

} // namespace

// The list's direct text path against the Variant path: for every value, Empty exactly
// when Value().equalsEmpty(), else the UTF-8 of Value().toText(), byte for byte.
TEST(Fields, AppendTextWritesWhatTheVariantShows)
{
    // No results are listed, since the Variant path supplies them. The values sit where two
    // separate conversions could part ways: zeros of several types, the limits of Long and
    // LongLong, numbers shown with an exponent, and day zero. 0.00001 is below the smallest
    // currency step, and 1e18 is too large for a 64-bit count of ten-thousandths. The bytes 61 ff
    // 62 are not valid UTF-8, so both ways must treat the ff alike.
    const struct {
        const char* declared;
        const char* stored;  // an SQL literal
    } cases[] = {
        {"INTEGER", "42"}, {"INTEGER", "0"}, {"INTEGER", "-2147483648"}, {"INTEGER", "2147483647"},
        {"INTEGER", "2147483648"}, {"INTEGER", "3000000000"}, {"INTEGER", "9007199254740993"},
        {"INTEGER", "9223372036854775807"}, {"INTEGER", "-9223372036854775808"}, {"INTEGER", "2.5"},
        {"INTEGER", "NULL"}, {"INTEGER", "'abc'"}, {"SMALLINT", "7"}, {"SMALLINT", "70000"},
        {"SMALLINT", "0"}, {"TINYINT", "200"}, {"DECIMAL(10,2)", "12.5"}, {"REAL", "1.5"},
        {"REAL", "0.0"}, {"REAL", "-0.0"}, {"REAL", "1e300"}, {"REAL", "1e-7"}, {"REAL", "123456789012345678"},
        {"REAL", "0.1"}, {"REAL", "-2.25"}, {"DOUBLE", "3"}, {"DOUBLE", "1e15"}, {"SINGLE", "3"},
        {"BIT", "1"}, {"BIT", "0"}, {"BOOLEAN", "-1"}, {"BOOLEAN", "0.5"}, {"YESNO", "0"},
        {"CURRENCY", "12"}, {"CURRENCY", "0"}, {"MONEY", "12.3456"}, {"MONEY", "0.1"}, {"MONEY", "-7.5"},
        {"MONEY", "0.00001"}, {"MONEY", "1e18"}, {"DATE", "'2020-01-02'"}, {"DATETIME", "'2020-01-02 12:00:00'"},
        {"DATETIME", "'1899-12-29 06:00:00'"}, {"DATETIME", "'1899-12-30 00:00:00'"}, {"DATE", "43832.5"},
        {"DATE", "0"}, {"DATE", "0.25"}, {"DATE", "'2020-02-30'"}, {"DATE", "'next week'"},
        {"TEXT", "'Grüße'"}, {"TEXT", "''"}, {"TEXT", "' '"}, {"TEXT", "'0'"}, {"TEXT", "'\U0001F600 smile'"},
        {"TEXT", "CAST(x'efbbbf616263' AS TEXT)"}, {"TEXT", "CAST(x'efbbbf' AS TEXT)"},
        {"TEXT", "CAST(x'61ff62' AS TEXT)"}, {"VARCHAR(5)", "12"}, {"MEMO", "'line 1\nline 2'"},
        {"TEXT", "12.5"}, {"JSON", "7"}, {"JSON", "'x'"},
        {"BLOB", "x'00ff10'"}, {"BLOB", "x''"}, {"BLOB", "x'41e9'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.stored);
        const StoredValue stored(c.declared, c.stored);
        const ado::Field field = stored.field();
        const Variant value = field.Value();
        std::string text = "kept|";  // appended to, never replaced
        const ado::Field::TextForm form = field.appendText(text);
        // Has to be asked first, because equalsEmpty raises an error for bytes. Such a value still
        // has its text appended, which the check at the end of the loop covers.
        if (value.type() == Variant::Type::Bytes) {
            EXPECT_EQ(form, ado::Field::TextForm::Incomparable);
            EXPECT_THROW(value.equalsEmpty(), platform::Error);
        } else if (value.equalsEmpty()) {
            EXPECT_EQ(form, ado::Field::TextForm::Empty);
            // Nothing may be appended for a value that counts as Empty. The final comparison is
            // skipped because toText may still give such a value some characters.
            EXPECT_EQ(text, "kept|");
            continue;
        } else {
            EXPECT_EQ(form, ado::Field::TextForm::Text);
        }
        EXPECT_EQ(text, "kept|" + value.toText().toStdString());
    }
}

TEST(Fields, AppendTextOfADateBeyondTheCalendarThrowsLikeToText)
{
    // A billion days lies far past the year 9999, which ends at day 2958465. The number can be
    // stored and read as a date, but it has no calendar form to show.
    SqliteFixture db(QStringLiteral("CREATE TABLE t(v DATE); INSERT INTO t VALUES(1e9);"));
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT v FROM t"), db.connection(), ado::adOpenKeyset);
    std::string text;
    EXPECT_EQ(errorNumber([&] { rs->fields()[0].Value().toText(); }), 6);
    // The direct way must raise the same error number as toText, so that callers can switch
    // between the two without handling failures differently.
    EXPECT_EQ(errorNumber([&] { rs->fields()[0].appendText(text); }), 6);
    // Moves past the only row.
    rs->MoveNext();
    EXPECT_EQ(errorNumber([&] { rs->fields()[0].appendText(text); }), 3021) << "no current record at EOF";
}

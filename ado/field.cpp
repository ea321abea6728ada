/*
 * Settles which type code a column carries and turns stored cells into values and texts. A
 * declared type name is mapped through a table, then by SQLite's affinity rules. Field reads first
 * pass Recordset::Impl::column, which checks the open state and the index, and then take one of
 * two parallel paths through the row store: makeValue builds a Variant, appendValueText writes the
 * text that Variant would give. A conversion changed in one path has to change in the other, or
 * lists and values disagree.
 */
#include "field.h"

#include "errors.h"
#include "recordsetdata.h"
#include "statement.h"

#include "platform/valuetext.h"

#include <QByteArrayView>
#include <QHash>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace ado {

namespace {

// Currency holds 922,337,203,685,477.5807 at most; what lies beyond stays a Double.
constexpr double currencyLimit = 922337203685477.0;

// A Currency is a 64-bit count of ten-thousandths: 12.5 is stored as 125000.
platform::Variant currencyValue(double v)
{
    // The test has to precede llround, whose result is unspecified once the scaled value leaves
    // the 64-bit range.
    if (std::fabs(v) > currencyLimit)
        return platform::Variant(v);
    return platform::Variant::currency(std::llround(v * 10000.0));
}

} // namespace

// The declared column types and their field type codes. The one place that maps them.
std::int32_t typeFromDeclared(const QString& declaredType)
{
    // "VARCHAR(20)" and "varchar ( 20 )" are both VARCHAR.
    QString name = declaredType;
    // Everything from the first parenthesis on is dropped, so "DECIMAL(10,2)" is looked up as
    // DECIMAL.
    const qsizetype paren = name.indexOf(u'(');
    if (paren >= 0)
        name.truncate(paren);
    // simplified also reduces inner runs of blanks to one, which the keys of several words, such
    // as "DOUBLE PRECISION", rely on.
    name = name.simplified().toUpper();
    if (name.isEmpty())
        return adEmpty;

    // Built once, on the first call, and only read afterwards. Keys must be upper case with single
    // blanks, as the name was normalized above.
    static const QHash<QString, std::int32_t> table = {
        {QStringLiteral("SMALLINT"), adSmallInt},
        {QStringLiteral("SHORT"), adSmallInt},
        {QStringLiteral("INT2"), adSmallInt},
        {QStringLiteral("INTEGER"), adInteger},
        {QStringLiteral("INT"), adInteger},
        {QStringLiteral("LONG"), adInteger},
        {QStringLiteral("INT4"), adInteger},
        {QStringLiteral("MEDIUMINT"), adInteger},
        {QStringLiteral("COUNTER"), adInteger},
        {QStringLiteral("AUTOINCREMENT"), adInteger},
        {QStringLiteral("BIGINT"), adBigInt},
        {QStringLiteral("INT8"), adBigInt},
        {QStringLiteral("UNSIGNED BIG INT"), adBigInt},
        // SQLite's REAL is an 8-byte float.
        {QStringLiteral("REAL"), adDouble},
        {QStringLiteral("SINGLE"), adSingle},
        {QStringLiteral("FLOAT4"), adSingle},
        {QStringLiteral("DOUBLE"), adDouble},
        {QStringLiteral("DOUBLE PRECISION"), adDouble},
        {QStringLiteral("FLOAT"), adDouble},
        {QStringLiteral("FLOAT8"), adDouble},
        {QStringLiteral("CURRENCY"), adCurrency},
        {QStringLiteral("MONEY"), adCurrency},
        {QStringLiteral("SMALLMONEY"), adCurrency},
        {QStringLiteral("DATE"), adDate},
        {QStringLiteral("DATETIME"), adDate},
        {QStringLiteral("TIME"), adDate},
        {QStringLiteral("TIMESTAMP"), adDate},
        {QStringLiteral("BIT"), adBoolean},
        {QStringLiteral("BOOLEAN"), adBoolean},
        {QStringLiteral("BOOL"), adBoolean},
        {QStringLiteral("YESNO"), adBoolean},
        {QStringLiteral("LOGICAL"), adBoolean},
        {QStringLiteral("DECIMAL"), adDecimal},
        {QStringLiteral("NUMERIC"), adDecimal},
        {QStringLiteral("BYTE"), adUnsignedTinyInt},
        {QStringLiteral("TINYINT"), adUnsignedTinyInt},
        {QStringLiteral("CHAR"), adChar},
        {QStringLiteral("CHARACTER"), adChar},
        {QStringLiteral("NCHAR"), adWChar},
        {QStringLiteral("NATIVE CHARACTER"), adWChar},
        {QStringLiteral("TEXT"), adVarWChar},
        {QStringLiteral("VARCHAR"), adVarWChar},
        {QStringLiteral("NVARCHAR"), adVarWChar},
        {QStringLiteral("VARCHAR2"), adVarWChar},
        {QStringLiteral("NVARCHAR2"), adVarWChar},
        {QStringLiteral("VARYING CHARACTER"), adVarWChar},
        {QStringLiteral("CHARACTER VARYING"), adVarWChar},
        {QStringLiteral("STRING"), adVarWChar},
        {QStringLiteral("MEMO"), adLongVarWChar},
        {QStringLiteral("LONGTEXT"), adLongVarWChar},
        {QStringLiteral("LONGCHAR"), adLongVarWChar},
        {QStringLiteral("MEDIUMTEXT"), adLongVarWChar},
        {QStringLiteral("NOTE"), adLongVarWChar},
        {QStringLiteral("NTEXT"), adLongVarWChar},
        {QStringLiteral("CLOB"), adLongVarWChar},
        {QStringLiteral("BLOB"), adLongVarBinary},
        {QStringLiteral("BINARY"), adLongVarBinary},
        {QStringLiteral("VARBINARY"), adLongVarBinary},
        {QStringLiteral("LONGBINARY"), adLongVarBinary},
        {QStringLiteral("IMAGE"), adLongVarBinary},
        {QStringLiteral("OLEOBJECT"), adLongVarBinary},
        {QStringLiteral("GENERAL"), adLongVarBinary},
    };
    // An exact name wins over the affinity rules below, which are coarser: by them BIGINT would be
    // adInteger and CHAR would be adVarWChar.
    const auto it = table.constFind(name);
    if (it != table.constEnd())
        return *it;

    // Any other name: SQLite's own affinity rules, in SQLite's order.
    if (name.contains(u"INT"))
        return adInteger;
    // The order decides names that match twice: "CHARINT" was already taken as an integer above.
    if (name.contains(u"CHAR") || name.contains(u"CLOB") || name.contains(u"TEXT"))
        return adVarWChar;
    if (name.contains(u"BLOB"))
        return adLongVarBinary;
    if (name.contains(u"REAL") || name.contains(u"FLOA") || name.contains(u"DOUB"))
        return adDouble;
    return adEmpty;  // no telling: the values decide
}

// Includes adVarChar and adLongVarChar, which typeFromDeclared does not give, so that a code from
// elsewhere is judged the same way.
bool isTextType(std::int32_t type)
{
    switch (type) {
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        return true;
    default:
        return false;
    }
}

// Preparing the statement is enough for SQLite to resolve the column, and a missing table or
// column fails there. Both names enter the statement as given, so one that needs quoting must
// arrive quoted.
std::int32_t declaredColumnType(const ConnectionPtr& connection, const QString& table, const QString& column)
{
    // The null test comes first, since State() is called through the pointer. A closed connection
    // has no handle to prepare on.
    if (!connection || connection->State() != adStateOpen)
        throw errors::noConnection();
    const Statement statement(connection->handle(),
                              (QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table).toUtf8());
    // Only column 0 is read below, so exactly one is required; "*" on a table with several columns
    // is refused here too.
    if (statement.columnCount() != 1)
        throw errors::provider(QStringLiteral("The statement is empty."));
    // For an expression SQLite gives a null pointer, which becomes an empty string and so adEmpty.
    // The text belongs to the statement and is copied while that is alive.
    return typeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(statement.get(), 0)));
}

// Gives a type to a column whose declaration told nothing, judged by the kind of a stored value.
// Both date kinds share adDate; the difference between them stays with the cell.
std::int32_t typeOfValue(RowStore::Kind kind)
{
    switch (kind) {
    case RowStore::Kind::Integer:
        return adInteger;
    case RowStore::Kind::Real:
        return adDouble;
    case RowStore::Kind::Date:
    case RowStore::Kind::DateOnly:
        return adDate;
    case RowStore::Kind::Blob:
        return adLongVarBinary;
    case RowStore::Kind::Text:
    case RowStore::Kind::Null:
        break;
    }
    // A column of nothing but NULLs reads best as text.
    return adVarWChar;
}

// The kind of the cell decides first and the column type only refines numbers, because a SQLite
// column may hold values of other kinds than it declares. Text "abc" in an INTEGER column
// therefore comes back as text, and not as an error or 0.
platform::Variant makeValue(const RowStore& rows, std::int64_t row, int column, std::int32_t type)
{
    using platform::Variant;
    const RowStore::Cell cell = rows.cell(row, column);
    switch (cell.kind) {
    case RowStore::Kind::Null:
        return Variant::null();
    case RowStore::Kind::Text: {
        const std::string_view text = rows.bytesOf(cell);
        return Variant(platform::valuetext::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case RowStore::Kind::Blob: {
        const std::string_view bytes = rows.bytesOf(cell);
        // This QByteArray constructor copies, so the Variant does not point into the row store.
        return Variant::bytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    case RowStore::Kind::Date:
        return Variant::date(RowStore::realOf(cell));
    case RowStore::Kind::DateOnly:
        return Variant::date(RowStore::realOf(cell), Variant::DateForm::DateOnly);
    case RowStore::Kind::Integer: {
        const std::int64_t v = RowStore::integerOf(cell);
        switch (type) {
        case adBoolean:
            // Any number but 0 counts as True, so a stored 1 and a stored -1 read alike.
            return Variant::boolean(platform::toBoolean(v != 0));
        case adCurrency:
            return currencyValue(double(v));
        case adDate:
            // The number is taken as the date's serial value as it stands, without conversion.
            return Variant::date(double(v));
        case adSingle:
        case adDouble:
            return Variant(double(v));
        case adSmallInt:
            // The range is tested before narrowing: 40000 in a SMALLINT column would turn into
            // -25536 as 16 bits, so it goes through wholeNumber instead.
            if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max())
                return Variant::integer(std::int16_t(v));
            return Variant::wholeNumber(v);
        default:
            return Variant::wholeNumber(v);
        }
    }
    case RowStore::Kind::Real: {
        const double v = RowStore::realOf(cell);
        switch (type) {
        case adBoolean:
            return Variant::boolean(platform::toBoolean(v != 0));
        case adCurrency:
            return currencyValue(v);
        case adDate:
            return Variant::date(v);
        // A fraction is kept whatever whole-number type the column declares: 2.5 in an INTEGER
        // column stays 2.5.
        default:
            return Variant(v);
        }
    }
    }
    return Variant::null();
}

namespace {

using TextForm = Field::TextForm;

// The writer fills the buffer and returns the position after its last character, so the difference
// is the length and no terminator is needed. MaxNumberText must cover the longest text of every
// writer passed in.
template <class Write, class Value>
TextForm appendWritten(std::string& out, Write write, Value value)
{
    char buf[platform::valuetext::MaxNumberText];
    out.append(buf, std::size_t(write(buf, value) - buf));
    return TextForm::Text;
}

// Zero equals Empty in a Variant comparison, hence no "0" is written; negative zero compares equal
// to 0.0 and goes the same way.
TextForm appendDouble(std::string& out, double v)
{
    return v == 0.0 ? TextForm::Empty : appendWritten(out, platform::valuetext::writeDouble, v);
}

// A date of serial value 0 also counts as Empty, like the number it is stored as.
TextForm appendDate(std::string& out, double oa)
{
    return oa == 0.0 ? TextForm::Empty : appendWritten(out, platform::valuetext::writeDate, oa);
}

TextForm appendBoolean(std::string& out, bool on)
{
    if (!on)
        return TextForm::Empty;  // False is 0
    out.append("True");
    return TextForm::Text;
}

// Must keep the limit and the rounding of currencyValue, or the text would differ from that of the
// value.
TextForm appendCurrency(std::string& out, double v)
{
    // Beyond the limit makeValue gives a Double, so the text is a Double's as well.
    if (std::fabs(v) > currencyLimit)
        return appendDouble(out, v);
    const std::int64_t scaled = std::llround(v * 10000.0);
    // Zero is judged after rounding: 0.00004 scales to 0.4, rounds to 0 and is Empty.
    return scaled == 0 ? TextForm::Empty : appendWritten(out, platform::valuetext::writeCurrency, scaled);
}

// What the Variant itself gives: the road for the values that the shortcuts below leave out.
TextForm appendVariantText(std::string& out, const platform::Variant& value)
{
    // Tested before toText, so that a value equal to Empty leaves the output untouched.
    if (value.equalsEmpty())
        return TextForm::Empty;
    out.append(value.toText().toStdString());
    return TextForm::Text;
}

} // namespace

// The same decisions as makeValue, each value written as the text its Variant would give.
TextForm appendValueText(const RowStore& rows, std::int64_t row, int column, std::int32_t type, std::string& out)
{
    const RowStore::Cell cell = rows.cell(row, column);
    switch (cell.kind) {
    case RowStore::Kind::Null:
        return TextForm::Empty;
    case RowStore::Kind::Text: {
        const std::string_view text = rows.bytesOf(cell);
        // Empty text equals Empty, so it is reported like a NULL.
        if (text.empty())
            return TextForm::Empty;
        // Valid UTF-8 reads back as it stands.
        if (QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) {
            out.append(text);
            return TextForm::Text;
        }
        // Bytes that are not valid UTF-8 cannot be copied through. Decoding them by way of
        // makeValue keeps the result equal to the text of Value().
        return appendVariantText(out, makeValue(rows, row, column, type));
    }
    case RowStore::Kind::Blob: {
        // The bytes as Latin-1 characters, as the Variant's text shows them.
        for (const char c : rows.bytesOf(cell)) {
            // char may be signed, and a byte from 0x80 up would then be negative and pass the test
            // below as ASCII.
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                out.push_back(char(b));
            } else {
                // Latin-1 characters from 0x80 up take two bytes in UTF-8: 0xE9 gives 0xC3, made
                // of the top two bits, and then 0xA9, made of the low six.
                out.push_back(char(0xC0 | (b >> 6)));
                out.push_back(char(0x80 | (b & 0x3F)));
            }
        }
        // Given for a blob of no bytes too, where nothing was appended.
        return TextForm::Incomparable;
    }
    case RowStore::Kind::Date:
    case RowStore::Kind::DateOnly:
        return appendDate(out, RowStore::realOf(cell));
    case RowStore::Kind::Integer: {
        const std::int64_t v = RowStore::integerOf(cell);
        switch (type) {
        case adBoolean:
            return appendBoolean(out, v != 0);
        case adCurrency:
            return appendCurrency(out, double(v));
        case adDate:
            return appendDate(out, double(v));
        case adSingle:
        case adDouble:
            return appendDouble(out, double(v));
        // SMALLINT needs no range test here, unlike in makeValue: the digits are the same
        // whichever width holds the number.
        default:
            break;
        }
        // An Integer, Long or LongLong: digits over the whole range.
        return v == 0 ? TextForm::Empty : appendWritten(out, platform::valuetext::writeInteger, v);
    }
    case RowStore::Kind::Real: {
        const double v = RowStore::realOf(cell);
        switch (type) {
        case adBoolean:
            return appendBoolean(out, v != 0);
        case adCurrency:
            return appendCurrency(out, v);
        case adDate:
            return appendDate(out, v);
        default:
            return appendDouble(out, v);
        }
    }
    }
    return TextForm::Empty;
}

// The gate for reads through a Field. The open state is tested before the index, so a closed
// recordset reports 3704 and not 3265. The reference points into the column list and is good only
// while that list is unchanged.
const ColumnInfo& Recordset::Impl::column(std::int32_t index) const
{
    if (!open)
        throw errors::objectClosed();
    if (index < 0 || std::size_t(index) >= columns.size())
        throw errors::itemNotFound();
    return columns[std::size_t(index)];
}

QString Field::Name() const
{
    return m_rs->d->column(m_index).name;
}

std::int32_t Field::Type() const
{
    return m_rs->d->column(m_index).type;
}

platform::Variant Field::Value() const
{
    const auto& d = *m_rs->d;
    // Comes before the cursor test so that a closed recordset gives 3704 rather than 3021.
    const ColumnInfo& column = d.column(m_index);
    if (d.bof() || d.eof())
        throw errors::noCurrentRecord();
    return makeValue(d.rows, d.position, m_index, column.type);
}

Field::TextForm Field::appendText(std::string& out) const
{
    // Makes no cursor test of its own: at BOF or EOF the position lies outside the rows, and the
    // range check in appendTextAt raises 3021.
    return appendTextAt(m_rs->d->position, out);
}

Field::TextForm Field::appendTextAt(std::int64_t row, std::string& out) const
{
    const auto& d = *m_rs->d;
    // Looked up for each call, which also checks the open state before the row count is used.
    const ColumnInfo& column = d.column(m_index);
    if (row < 0 || row >= d.rows.rowCount())
        throw errors::noCurrentRecord();
    return appendValueText(d.rows, row, m_index, column.type, out);
}

std::int32_t Fields::Count() const
{
    // A closed recordset has no fields: the count is 0, not an error.
    const auto& d = *m_rs->d;
    return d.open ? std::int32_t(d.columns.size()) : 0;
}

Field Fields::Item(std::int32_t index) const
{
    // Count() is 0 on a closed recordset, so every index fails here with 3265 instead of 3704.
    if (index < 0 || index >= Count())
        throw errors::itemNotFound();
    // The Field keeps the bare recordset pointer, so the recordset must outlive it.
    return Field(m_rs, index);
}

// Searches from the first column on each call. In a loop over many rows it is cheaper to take the
// Field once and keep it, as it follows the cursor.
Field Fields::Item(const QString& name) const
{
    const auto& d = *m_rs->d;
    const std::int32_t count = Count();
    for (std::int32_t i = 0; i < count; ++i) {
        // The first match wins, so of two columns with the same name, or names differing only in
        // case, the later one is reachable by index alone.
        if (d.columns[std::size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(m_rs, i);
    }
    throw errors::itemNotFound();
}

} // namespace ado

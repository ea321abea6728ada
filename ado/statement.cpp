/*
 * Wraps one SQLite statement from SQL text to result rows: the constructor prepares it, bind fills
 * its parameters and step runs it row by row. Text holding several statements is worked through by
 * passing the tail of one construction as the offset of the next. Values must be bound before the
 * first step, because SQLite refuses to bind to a statement that is under way. The connection is
 * kept beside the statement so that failed binds and steps can be reported from it.
 */
#include "statement.h"

#include "errors.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <utility>

namespace ado {

Statement::Statement(sqlite3* db, const QByteArray& sql, int offset, int* tail) : m_db(db)
{
    // Offset and tail both count bytes from the start of the whole text. For "SELECT 1;SELECT 2",
    // offset 0 gives tail 9, and offset 9 gives tail 17, the end.
    const char* begin = sql.constData() + offset;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, begin, int(sql.size() - offset), &m_stmt, &rest);
    // A failed prepare leaves no statement behind to finalize.
    if (rc != SQLITE_OK)
        throw errors::provider(db);
    if (tail)
        *tail = rest ? int(rest - sql.constData()) : int(sql.size());
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The old statement must go before its handle is overwritten. Without the self-check, this
        // would finalize the very statement being kept.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

int Statement::columnCount() const
{
    // Zero also comes back for a statement that yields no columns, such as an INSERT.
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

void Statement::bind(const std::vector<platform::Variant>& values)
{
    using Type = platform::Variant::Type;
    // SQLite reports the highest parameter index, so a repeated ?1 takes one value, while ?3 alone
    // asks for three.
    const int wanted = sqlite3_bind_parameter_count(m_stmt);
    if (int(values.size()) != wanted)
        throw errors::provider(int(values.size()) < wanted
                                   ? QStringLiteral("No value given for one or more required parameters.")
                                   : QStringLiteral("More parameter values given than the statement has parameters."));
    for (int i = 0; i < wanted; ++i) {
        const platform::Variant& v = values[std::size_t(i)];
        const int index = i + 1;
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Type::Empty:
        case Type::Null:
        case Type::Missing:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case Type::Integer:
        case Type::Long:
        case Type::LongLong:
        case Type::Boolean:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case Type::Double:
        case Type::Currency:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case Type::Date: {
            // Dates are kept as ISO text in SQLite files; compare like with like, in the
            // form the date was read in.
            const bool dateOnly = v.dateForm() == platform::Variant::DateForm::DateOnly;
            // A date-only 5 March 2024 is bound as "2024-03-05", otherwise as "2024-03-05
            // 00:00:00"; as text the two are not equal.
            const QByteArray text =
                v.toDateTime().toString(dateOnly ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since this buffer dies at the end of
            // the case, before any step.
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Type::String: {
            const QByteArray text = v.toText().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case Type::Bytes: {
            const QByteArray bytes = v.toBytes();
            rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case Type::Object:
            throw platform::Error::typeMismatch();
        }
        if (rc != SQLITE_OK)
            throw errors::provider(m_db);
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built first, so that the reset cannot disturb what the connection reports.
    platform::Error error = errors::provider(m_db);
    sqlite3_reset(m_stmt);
    throw error;
}

QString Statement::fromAccessDialect(const QString& sql)
{
    static const QRegularExpression deleteStar(QStringLiteral(R"(^(\s*)DELETE\s*\*\s*FROM\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    // The pattern is anchored, so the match starts at 0, and group 1 puts the leading blanks back:
    // "  delete * from T" becomes "  DELETE FROM T".
    const QRegularExpressionMatch m = deleteStar.match(out);
    if (m.hasMatch())
        out.replace(0, m.capturedLength(), m.captured(1) + QStringLiteral("DELETE FROM"));
    return out;
}

} // namespace ado

#include "recordset.h"

#include "errors.h"
#include "oadate.h"
#include "recordsetdata.h"
#include "statement.h"

#include "platform/valuetext.h"

#include <sqlite3.h>

#include <stdexcept>

namespace ado {

namespace {

struct QueryResult {
    bool hasRows = false;
    bool writes = false;  // the statement changes the database (INSERT ... RETURNING, say)
    std::vector<ColumnInfo> columns;
    RowStore rows;
};

// Whether only blanks, comments and semicolons follow `offset`. SQLite itself reads the
// rest, so what counts as a comment is what it skips.
bool nothingMoreFrom(sqlite3* db, const QByteArray& sql, int offset)
{
    while (offset < sql.size()) {
        const char* begin = sql.constData() + offset;
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, begin, int(sql.size() - offset), &next, &rest);
        sqlite3_finalize(next);
        // A statement, or text that is none (a syntax error), is more than a comment.
        if (rc != SQLITE_OK || next)
            return false;
        if (!rest || rest <= begin)
            return true;
        offset = int(rest - sql.constData());
    }
    return true;
}

void readRows(sqlite3* db, Statement& statement, QueryResult& result)
{
    sqlite3_stmt* s = statement.get();
    // The first step re-prepares a statement whose schema changed after it was prepared
    // (another connection recreated the table), so the columns are described after it.
    bool more = statement.step();
    const int n = statement.columnCount();
    std::vector<char> dateColumn(std::size_t(n), 0);
    result.columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        ColumnInfo& column = result.columns[std::size_t(c)];
        column.name = platform::valuetext::fromUtf8(sqlite3_column_name(s, c), -1);
        column.type = typeFromDeclared(QString::fromUtf8(sqlite3_column_decltype(s, c)));
        dateColumn[std::size_t(c)] = column.type == adDate;
    }

    RowStore& rows = result.rows;
    rows = RowStore(n);
    // The connection is used by one thread only (it is opened without a mutex), so the
    // column values may be read through sqlite3_value, which skips the per-call checks.
    for (; more; more = statement.step()) {
        for (int c = 0; c < n; ++c) {
            sqlite3_value* value = sqlite3_column_value(s, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                rows.appendInteger(sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                rows.appendReal(sqlite3_value_double(value));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                if (!text)
                    throw errors::provider(db);
                const auto size = std::size_t(sqlite3_value_bytes(value));
                double oa = 0;
                bool dateOnly = false;
                // Date columns keep their dates as numbers; text that is no date stays text.
                if (dateColumn[std::size_t(c)] && oadate::fromText(std::string_view(text, size), oa, &dateOnly))
                    rows.appendDate(oa, dateOnly);
                else
                    rows.appendText(text, size);
                break;
            }
            case SQLITE_BLOB: {
                const void* blob = sqlite3_value_blob(value);
                const auto size = std::size_t(sqlite3_value_bytes(value));
                if (!blob && size)
                    throw errors::provider(db);
                rows.appendBlob(blob, size);
                break;
            }
            default:
                rows.appendNull();
                break;
            }
        }
    }
    rows.finish();

    // An expression column has no declared type: its first value that is not NULL decides.
    for (int c = 0; c < n; ++c) {
        ColumnInfo& column = result.columns[std::size_t(c)];
        if (column.type != adEmpty)
            continue;
        RowStore::Kind kind = RowStore::Kind::Null;
        for (std::int64_t r = 0; r < rows.rowCount() && kind == RowStore::Kind::Null; ++r)
            kind = rows.kind(r, c);
        column.type = typeOfValue(kind);
    }
}

// Runs the statement. One that returns no rows runs to its end and gives no columns.
QueryResult runQuery(const Connection& connection, const QString& source,
                     const std::vector<platform::Variant>& parameters)
{
    sqlite3* db = connection.handle();
    const QByteArray sql = Statement::fromAccessDialect(source).toUtf8();
    int tail = 0;
    Statement statement(db, sql, 0, &tail);
    if (!statement)
        throw errors::provider(QStringLiteral("The statement is empty."));
    if (!nothingMoreFrom(db, sql, tail))
        throw errors::provider(QStringLiteral("Only one statement can be run at a time."));
    statement.bind(parameters);

    QueryResult result;
    result.writes = !sqlite3_stmt_readonly(statement.get());
    if (statement.columnCount() == 0) {
        while (statement.step()) {
        }
        return result;
    }
    result.hasRows = true;
    try {
        readRows(db, statement, result);
    } catch (const std::length_error&) {
        throw errors::provider(QStringLiteral("A value is too long to be held."));
    }
    return result;
}

} // namespace

std::shared_ptr<Recordset> Recordset::create()
{
    return std::shared_ptr<Recordset>(new Recordset());
}

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::Impl::clearRows()
{
    open = false;
    writes = false;
    columns.clear();
    rows.clear();
    position = 0;
}

void Recordset::Impl::run(const ConnectionPtr& on, const QString& text, const std::vector<platform::Variant>& values)
{
    if (!on || on->State() != adStateOpen)
        throw errors::noConnection();
    QueryResult result = runQuery(*on, text, values);
    if (!result.hasRows) {
        // A statement without rows leaves the recordset closed, with no fields.
        clearRows();
        return;
    }
    open = true;
    writes = result.writes;
    columns = std::move(result.columns);
    rows = std::move(result.rows);
    position = 0;
}

void Recordset::Impl::openWith(const QString& text, std::vector<platform::Variant> values, ConnectionPtr activeConnection,
                               std::int32_t cursor, std::int32_t lock, std::int32_t opts)
{
    if (open)
        throw errors::objectOpen();
    if (!activeConnection)
        activeConnection = connection;
    // The settings are taken only once the statement has run: a failed Open leaves the
    // recordset as it was.
    run(activeConnection, text, values);
    connection = std::move(activeConnection);
    if (cursor != adOpenUnspecified)
        cursorType = cursor;
    if (lock != adLockUnspecified)
        lockType = lock;
    options = opts;
    source = text;
    parameters = std::move(values);
}

void Recordset::Open(const QString& source, ConnectionPtr activeConnection, std::int32_t cursorType,
                     std::int32_t lockType, std::int32_t options)
{
    d->openWith(source, {}, std::move(activeConnection), cursorType, lockType, options);
}

void Recordset::Open(const CommandPtr& command, ConnectionPtr activeConnection, std::int32_t cursorType,
                     std::int32_t lockType, std::int32_t options)
{
    if (d->open)
        throw errors::objectOpen();
    if (!command)
        throw platform::Error::objectNotSet();
    d->openWith(command->CommandText(), command->Parameters(),
                activeConnection ? std::move(activeConnection) : command->ActiveConnection(), cursorType, lockType,
                options);
}

void Recordset::Requery(std::int32_t options)
{
    if (!d->open)
        throw errors::objectClosed();
    // Running it again would repeat the change (insert the row once more, say).
    if (d->writes)
        throw errors::requeryOfDataChange();
    // run() replaces the rows only once the statement has run: a failure keeps the old ones.
    d->run(d->connection, d->source, d->parameters);
    if (options != adOptionUnspecified)
        d->options = options;
}

void Recordset::Close()
{
    if (!d->open)
        throw errors::objectClosed();
    d->clearRows();
}

void Recordset::MoveFirst()
{
    if (!d->open)
        throw errors::objectClosed();
    if (d->rows.rowCount() == 0)
        throw errors::noCurrentRecord();
    d->position = 0;
}

void Recordset::MovePrevious()
{
    if (!d->open)
        throw errors::objectClosed();
    if (d->bof())
        throw errors::noCurrentRecord();
    --d->position;
}

void Recordset::MoveNext()
{
    if (!d->open)
        throw errors::objectClosed();
    if (d->eof())
        throw errors::noCurrentRecord();
    ++d->position;
}

void Recordset::MoveLast()
{
    if (!d->open)
        throw errors::objectClosed();
    if (d->rows.rowCount() == 0)
        throw errors::noCurrentRecord();
    d->position = d->rows.rowCount() - 1;
}

platform::Boolean Recordset::Bof() const
{
    if (!d->open)
        throw errors::objectClosed();
    return platform::toBoolean(d->bof());
}

platform::Boolean Recordset::Eof() const
{
    if (!d->open)
        throw errors::objectClosed();
    return platform::toBoolean(d->eof());
}

std::int32_t Recordset::RecordCount() const
{
    if (!d->open)
        throw errors::objectClosed();
    if (d->cursorType == adOpenKeyset || d->cursorType == adOpenStatic)
        return std::int32_t(d->rows.rowCount());
    return -1;
}

std::int32_t Recordset::State() const
{
    return d->open ? adStateOpen : adStateClosed;
}

ConnectionPtr Recordset::ActiveConnection() const
{
    return d->connection;
}

void Recordset::setActiveConnection(ConnectionPtr connection)
{
    if (d->open)
        throw errors::objectOpen();
    d->connection = std::move(connection);
}

std::int32_t Recordset::CursorType() const
{
    return d->cursorType;
}

void Recordset::setCursorType(std::int32_t cursorType)
{
    if (d->open)
        throw errors::objectOpen();
    d->cursorType = cursorType;
}

std::int32_t Recordset::LockType() const
{
    return d->lockType;
}

void Recordset::setLockType(std::int32_t lockType)
{
    if (d->open)
        throw errors::objectOpen();
    d->lockType = lockType;
}

QString Recordset::Source() const
{
    return d->source;
}

std::int64_t Recordset::rowCount() const
{
    return d->open ? d->rows.rowCount() : 0;
}

std::int64_t Recordset::currentRow() const
{
    return d->position;
}

void Recordset::setCurrentRow(std::int64_t row)
{
    if (!d->open)
        throw errors::objectClosed();
    if (row < -1 || row > d->rows.rowCount())
        throw errors::noCurrentRecord();
    d->position = row;
}

std::size_t Recordset::memoryUsage() const
{
    std::size_t bytes = sizeof(Impl) + d->rows.memoryUsage() + d->columns.capacity() * sizeof(ColumnInfo);
    for (const ColumnInfo& column : d->columns)
        bytes += std::size_t(column.name.capacity()) * sizeof(QChar);
    return bytes;
}

} // namespace ado

#include "connection.h"

#include "errors.h"
#include "statement.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace ado {

namespace {

// Short enough that a locked file fails at once, long enough to ride out a brief write.
constexpr int busyTimeoutMs = 100;

struct ConnectionSettings {
    QString dataSource;
    int openFlags = SQLITE_OPEN_READWRITE;
};

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

ConnectionSettings parseConnectionString(const QString& text)
{
    ConnectionSettings settings;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = part.left(eq).simplified().toLower();
        const QString value = unquoted(part.mid(eq + 1));
        if (key == u"data source" || key == u"datasource" || key == u"database" || key == u"dbq") {
            settings.dataSource = value;
        } else if (key == u"mode") {
            const QString mode = value.toLower();
            if (mode.contains(u"create"))
                settings.openFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            else if (mode == u"read" || mode == u"readonly")
                settings.openFlags = SQLITE_OPEN_READONLY;
            else
                settings.openFlags = SQLITE_OPEN_READWRITE;
        }
    }
    return settings;
}

} // namespace

struct Connection::Impl {
    sqlite3* db = nullptr;

    void close() noexcept
    {
        // close_v2 defers the close until any statement still alive is finalized.
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

std::shared_ptr<Connection> Connection::create()
{
    return std::shared_ptr<Connection>(new Connection());
}

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection()
{
    d->close();
}

void Connection::Open(const QString& connectionString)
{
    if (d->db)
        throw errors::objectOpen();
    const ConnectionSettings settings = parseConnectionString(connectionString);
    if (settings.dataSource.isEmpty())
        throw errors::provider(QStringLiteral("The connection names no database file (Data Source)."));
    const bool inMemory = settings.dataSource == u":memory:";
    if (!inMemory && !(settings.openFlags & SQLITE_OPEN_CREATE) && !QFileInfo::exists(settings.dataSource))
        throw errors::provider(QStringLiteral("The database file does not exist."));

    sqlite3* db = nullptr;
    const QByteArray path = settings.dataSource.toUtf8();
    int rc = sqlite3_open_v2(path.constData(), &db, settings.openFlags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_extended_result_codes(db, 0);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite reads the file lazily; read the schema now so that a file that is no
    // database, or one locked by another writer, fails here and not at the first query.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        platform::Error error = errors::provider(db);
        sqlite3_close_v2(db);
        throw error;
    }
    d->db = db;
}

void Connection::Close()
{
    if (!d->db)
        throw errors::objectClosed();
    d->close();
}

std::int32_t Connection::State() const
{
    return d->db ? adStateOpen : adStateClosed;
}

void Connection::Execute(const QString& sql)
{
    if (!d->db)
        throw errors::objectClosed();
    const QByteArray text = Statement::fromAccessDialect(sql).toUtf8();
    int offset = 0;
    while (offset < text.size()) {
        int tail = 0;
        Statement statement(d->db, text, offset, &tail);
        if (tail <= offset)
            break;
        offset = tail;
        if (!statement)
            continue;
        while (statement.step()) {
        }
    }
}

sqlite3* Connection::handle() const
{
    return d->db;
}

} // namespace ado

#include "connection.h"

#include "errors.h"
#include "statement.h"

#include <QFileInfo>
#include <QList>

#include <sqlite3.h>

#include <utility>

namespace ado {

namespace {

// As Qt's SQLite driver waits: a writer that holds the file for a few seconds is outlasted.
constexpr int defaultBusyTimeoutMs = 5000;

struct ConnectionSettings {
    QString dataSource;
    int openFlags = SQLITE_OPEN_READWRITE;
    int busyTimeoutMs = defaultBusyTimeoutMs;
};

platform::Error malformed(const QString& key, const QString& why)
{
    // Names the key only: a value may be a password.
    return errors::provider(QStringLiteral("The connection string is malformed at \"%1\": %2.").arg(key, why));
}

// The parts of a connection string as the data objects read it: "key=value" parts
// separated by ";"; blanks around keys and values do not count; a value may be quoted
// with " or ', a doubled quote inside standing for one, so that ";" can be part of it;
// "==" in a key stands for "=".
QList<std::pair<QString, QString>> connectionStringParts(const QString& text)
{
    QList<std::pair<QString, QString>> parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    while (i < n) {
        skipBlanks();
        if (i < n && text[i] == u';') {
            ++i;
            continue;
        }
        if (i >= n)
            break;

        QString key;
        for (; i < n; ++i) {
            if (text[i] == u'=') {
                if (i + 1 < n && text[i + 1] == u'=') {
                    key += u'=';
                    ++i;
                    continue;
                }
                break;
            }
            if (text[i] == u';')
                break;
            key += text[i];
        }
        key = key.simplified();
        if (i >= n || text[i] != u'=') {
            // A part without "=": most often the rest of an unquoted value that held ";".
            // Its own text is not shown; it may be part of a secret.
            if (parts.isEmpty())
                throw errors::provider(QStringLiteral("The connection string is malformed: its first part has no \"=\"."));
            throw malformed(parts.back().first,
                            QStringLiteral("the part after its value has no \"=\"; quote a value that holds \";\""));
        }
        if (key.isEmpty())
            throw errors::provider(QStringLiteral("The connection string is malformed: a value has no key."));
        ++i;  // past "="
        skipBlanks();

        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            if (!closed)
                throw malformed(key, QStringLiteral("its value has no closing quote"));
            skipBlanks();
            if (i < n && text[i] != u';')
                throw malformed(key, QStringLiteral("text follows its quoted value"));
        } else {
            const qsizetype end = text.indexOf(u';', i);
            value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            i = end < 0 ? n : end;
        }
        parts.append({key, value});
    }
    return parts;
}

ConnectionSettings parseConnectionString(const QString& text)
{
    ConnectionSettings settings;
    for (const auto& [name, value] : connectionStringParts(text)) {
        const QString key = name.toLower();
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
        } else if (key == u"busy timeout") {
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 0)
                throw malformed(name, QStringLiteral("its value is no number of milliseconds"));
            settings.busyTimeoutMs = ms;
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

QString Connection::quoted(const QString& value)
{
    QString out = value;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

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
        rc = sqlite3_busy_timeout(db, settings.busyTimeoutMs);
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

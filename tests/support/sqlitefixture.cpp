/*
 * Builds a throwaway SQLite file and reaches it two ways: through an ado connection, or through a
 * raw SQLite handle that is opened for one call and closed when it ends. Both find the file by
 * m_path, so the constructor has to set the path before it runs any SQL.
 */
#include "sqlitefixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

DbHandle openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked, since SQLite usually hands back a handle even when the
    // open fails and that handle must be closed too.
    DbHandle handle(db);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << "cannot open test database: " << sqlite3_errmsg(db);
    return handle;
}

} // namespace

SqliteFixture::SqliteFixture(const QString& sql)
{
    EXPECT_TRUE(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("test.db"));
    // Create the file even when there is no SQL, so that it opens without Mode=Create.
    exec(sql.isEmpty() ? QStringLiteral("PRAGMA user_version = 0;") : sql);
}

ado::ConnectionPtr SqliteFixture::connection()
{
    if (!m_connection)
        m_connection = openConnection();
    return m_connection;
}

ado::ConnectionPtr SqliteFixture::openConnection(const QString& extra) const
{
    auto connection = ado::Connection::create();
    QString text = connectionString();
    if (!extra.isEmpty())
        text += u';' + extra;
    connection->Open(text);
    return connection;
}

void SqliteFixture::exec(const QString& sql) const
{
    DbHandle db = openRaw(m_path);
    char* error = nullptr;
    if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "test SQL failed: " << (error ? error : "?") << "\n" << sql.toStdString();
        // The message was allocated by SQLite, so it goes back through sqlite3_free.
        sqlite3_free(error);
    }
}

QStringList SqliteFixture::rows(const QString& sql) const
{
    QStringList out;
    DbHandle db = openRaw(m_path);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "test query failed: " << sqlite3_errmsg(db.get()) << "\n" << sql.toStdString();
        return out;
    }
    // Declared after db, so the statement is finalized before its connection is closed.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // Tested first because sqlite3_column_text gives a null pointer for NULL. The row (1,
            // NULL) comes out as "1|NULL".
            if (sqlite3_column_type(raw, c) == SQLITE_NULL)
                values << QStringLiteral("NULL");
            else
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c)));
        }
        out << values.join(u'|');
    }
    // The loop ends on an error as well as at the last row; the rows read so far are still
    // returned.
    if (rc != SQLITE_DONE)
        ADD_FAILURE() << "test query failed: " << sqlite3_errmsg(db.get());
    return out;
}

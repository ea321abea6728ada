#pragma once

#include "ado/connection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A SQLite file in a temporary folder, made from a few lines of SQL, and an open
// ado::Connection to it. The folder and the file go when the fixture goes.
//
//   SqliteFixture db("CREATE TABLE t(id INTEGER, name TEXT); INSERT INTO t VALUES(1, 'a');");
//   rs->Open("SELECT * FROM t", db.connection());
class SqliteFixture {
public:
    // Runs `sql` (any number of statements) on a new file; fails the test on an error.
    explicit SqliteFixture(const QString& sql = {});

    const QString& path() const { return m_path; }
    QString connectionString() const { return QStringLiteral("Data Source=") + ado::Connection::quoted(m_path); }
    // The open connection, made on first use.
    ado::ConnectionPtr connection();
    // A new connection of its own, opened with `extra` appended to the connection string.
    ado::ConnectionPtr openConnection(const QString& extra = {}) const;

    // Runs SQL straight through SQLite, past the data objects.
    void exec(const QString& sql) const;
    // The rows of a query, straight through SQLite: each row its values joined by "|"
    // (NULL as "NULL").
    QStringList rows(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    ado::ConnectionPtr m_connection;
};

#include "ado/ado.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testing.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

namespace {

using ado::Connection;
using ado::Recordset;

constexpr const char* kTable = "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
                               "INSERT INTO t VALUES(1, 'one'), (2, 'two');";

// A second SQLite connection of its own, holding the file's write lock while it lives.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE; DELETE FROM t;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ExclusiveLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    sqlite3* m_db = nullptr;
};

TEST(Connection, OpensClosesAndReportsItsState)
{
    SqliteFixture db(kTable);
    auto connection = Connection::create();
    EXPECT_EQ(connection->State(), ado::adStateClosed);
    EXPECT_EQ(connection->handle(), nullptr);

    connection->Open(QStringLiteral("Provider=SQLite;Data Source=%1;Mode=ReadWrite").arg(db.path()));
    EXPECT_EQ(connection->State(), ado::adStateOpen);
    EXPECT_NE(connection->handle(), nullptr);
    EXPECT_EQ(errorNumber([&] { connection->Open(db.connectionString()); }), ado::errObjectOpen);

    connection->Close();
    EXPECT_EQ(connection->State(), ado::adStateClosed);
    EXPECT_EQ(errorNumber([&] { connection->Close(); }), ado::errObjectClosed);
    EXPECT_EQ(errorNumber([&] { connection->Execute(QStringLiteral("DELETE FROM t")); }), ado::errObjectClosed);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});

    // A recordset on a closed connection cannot run.
    auto rs = Recordset::create();
    EXPECT_EQ(errorNumber([&] { rs->Open(QStringLiteral("SELECT * FROM t"), connection); }), ado::errNoConnection);

    // Closed, it opens again.
    connection->Open(db.connectionString());
    EXPECT_EQ(connection->State(), ado::adStateOpen);
}

TEST(Connection, MissingFileOpensOnlyWhenCreateIsAllowed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.db"));
    auto connection = Connection::create();

    const auto missing = errorOf([&] { connection->Open(QStringLiteral("Data Source=") + path); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number(), ado::errProvider);
    EXPECT_EQ(missing->description(), QStringLiteral("The database file does not exist."));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(connection->State(), ado::adStateClosed);

    connection->Open(QStringLiteral("Data Source=") + path + QStringLiteral(";Mode=Create"));
    EXPECT_EQ(connection->State(), ado::adStateOpen);
    connection->Execute(QStringLiteral("CREATE TABLE x(a INTEGER); INSERT INTO x VALUES(7);"));
    connection->Close();
    EXPECT_TRUE(QFileInfo::exists(path));

    auto memory = Connection::create();
    memory->Open(QStringLiteral("Data Source=:memory:"));
    EXPECT_EQ(memory->State(), ado::adStateOpen);
}

TEST(Connection, ConnectionStringWithoutFileFails)
{
    auto connection = Connection::create();
    const auto e = errorOf([&] { connection->Open(QStringLiteral("Provider=SQLite;Mode=Create")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(connection->State(), ado::adStateClosed);
}

TEST(Connection, FileThatIsNoDatabaseFailsAndStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    QByteArray content;
    for (int i = 0; i < 200; ++i)
        content += "These are notes, not a database. ";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    auto connection = Connection::create();
    const QString connectionString = QStringLiteral("Data Source=") + path + QStringLiteral(";Mode=Create");
    const auto e = errorOf([&] { connection->Open(connectionString); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(e->description(), QStringLiteral("file is not a database"));
    EXPECT_FALSE(e->description().contains(path));
    EXPECT_EQ(connection->State(), ado::adStateClosed);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

TEST(Connection, LockedDatabaseFailsClearlyAndKeepsItsData)
{
    SqliteFixture db(kTable);
    auto connection = db.connection();
    {
        ExclusiveLock lock(db.path());

        auto rs = Recordset::create();
        const auto read = errorOf([&] { rs->Open(QStringLiteral("SELECT * FROM t"), connection); });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->number(), ado::errProvider);
        EXPECT_EQ(read->description(), QStringLiteral("database is locked"));
        EXPECT_EQ(rs->State(), ado::adStateClosed);

        const auto write = errorOf([&] { connection->Execute(QStringLiteral("INSERT INTO t VALUES(3, 'three')")); });
        ASSERT_TRUE(write);
        EXPECT_EQ(write->description(), QStringLiteral("database is locked"));

        auto other = Connection::create();
        const auto open = errorOf([&] { other->Open(db.connectionString()); });
        ASSERT_TRUE(open);
        EXPECT_EQ(open->description(), QStringLiteral("database is locked"));
        EXPECT_EQ(other->State(), ado::adStateClosed);
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT id, name FROM t ORDER BY id")),
              (QStringList{QStringLiteral("1|one"), QStringLiteral("2|two")}));

    // With the lock gone the same connection works again.
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM t"), connection, ado::adOpenKeyset);
    EXPECT_EQ(rs->RecordCount(), 2);
}

TEST(Connection, ReadOnlyDatabaseRefusesWritesAndKeepsItsData)
{
    SqliteFixture db(kTable);
    auto connection = db.openConnection(QStringLiteral("Mode=Read"));

    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM t"), connection, ado::adOpenKeyset);
    EXPECT_EQ(rs->RecordCount(), 2);

    for (const QString& sql : {QStringLiteral("DELETE * FROM t"), QStringLiteral("UPDATE t SET name = 'x'"),
                               QStringLiteral("INSERT INTO t VALUES(3, 'three')")}) {
        SCOPED_TRACE(sql.toStdString());
        auto write = Recordset::create();
        const auto e = errorOf([&] { write->Open(sql, connection, ado::adOpenKeyset); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), ado::errProvider);
        EXPECT_EQ(e->description(), QStringLiteral("attempt to write a readonly database"));
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT id, name FROM t ORDER BY id")),
              (QStringList{QStringLiteral("1|one"), QStringLiteral("2|two")}));
}

TEST(Connection, FileWithoutWritePermissionRefusesWrites)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    SqliteFixture db(kTable);
    ASSERT_TRUE(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadUser));
    auto connection = db.openConnection();
    const auto e = errorOf([&] { connection->Execute(QStringLiteral("DELETE FROM t")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), QStringLiteral("attempt to write a readonly database"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});
}

TEST(Connection, ExecuteRunsEveryStatementAndTheAccessDelete)
{
    SqliteFixture db(kTable);
    auto connection = db.connection();
    connection->Execute(QStringLiteral("INSERT INTO t VALUES(3, 'three'); INSERT INTO t VALUES(4, 'four');"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("4")});
    connection->Execute(QStringLiteral("DELETE * FROM t WHERE id > 2"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});

    const auto e = errorOf([&] { connection->Execute(QStringLiteral("DELETE FROM nowhere")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(e->description(), QStringLiteral("no such table: nowhere"));
}

} // namespace

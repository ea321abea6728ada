/*
 * Takes a Connection through opening, closing, failing and opening again, mostly on real files in
 * temporary places. Tests bring about a condition such as a lock, a read-only file or a malformed
 * connection string, then check the error's number or text, the connection's state and that the
 * stored data is unchanged. Locks come from plain sqlite3 handles, because SQLite only makes a
 * connection wait for locks that another one holds. errorOf hands back the error a call raised, or
 * nothing when it succeeded.
 */
#include "ado/ado.h"
#include "tests/support/sqlitefixture.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using ado::Connection;
using ado::Recordset;

// Two rows are the baseline that the later counts rely on. The table has to be called t, since
// ExclusiveLock deletes from it by name.
constexpr const char* kTable = "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT);"
                               "INSERT INTO t VALUES(1, 'one'), (2, 'two');";

// A second SQLite connection of its own, holding the file's write lock while it lives.
class ExclusiveLock {
public:
    // The path must name an existing database with a table t: without the create flag SQLite makes
    // no new file.
    explicit ExclusiveLock(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // EXCLUSIVE takes the lock at once instead of at the first write, and outside WAL mode it
        // shuts out readers too, which the read check below relies on. The pending delete would
        // show up as missing rows if it were ever committed. EXPECT is used because ASSERT returns
        // from the function, which a constructor does not allow.
        EXPECT_EQ(sqlite3_exec(m_db, "BEGIN EXCLUSIVE; DELETE FROM t;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~ExclusiveLock()
    {
        // Undoes the delete and gives up the lock, so both rows are there again once the scope
        // ends.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    // A copy would roll back and close the same handle a second time.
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
    // An open connection does not switch to another file by itself; it has to be closed first.
    EXPECT_EQ(errorNumber([&] { connection->Open(db.connectionString()); }), ado::errObjectOpen);

    connection->Close();
    EXPECT_EQ(connection->State(), ado::adStateClosed);
    // Closing twice is an error, not a no-op, so a caller that is unsure has to ask State first.
    EXPECT_EQ(errorNumber([&] { connection->Close(); }), ado::errObjectClosed);
    EXPECT_EQ(errorNumber([&] { connection->Execute(QStringLiteral("DELETE FROM t")); }), ado::errObjectClosed);
    // The DELETE on the closed connection never reached the file.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});

    // A recordset on a closed connection cannot run.
    auto rs = Recordset::create();
    // The number differs from that of Execute: a recordset reports that it has no usable
    // connection, not that an object is closed.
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

    // The string has no Mode, so this also shows that leaving it out does not permit a new file.
    const auto missing = errorOf([&] { connection->Open(QStringLiteral("Data Source=") + path); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->number(), ado::errProvider);
    EXPECT_EQ(missing->description(), QStringLiteral("The database file does not exist."));
    // The refused attempt must not leave an empty file behind, or the next Open would find one and
    // succeed.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(connection->State(), ado::adStateClosed);

    connection->Open(QStringLiteral("Data Source=") + path + QStringLiteral(";Mode=Create"));
    EXPECT_EQ(connection->State(), ado::adStateOpen);
    // Something is written before the file is looked for, because SQLite may put off making a new
    // file until it is needed.
    connection->Execute(QStringLiteral("CREATE TABLE x(a INTEGER); INSERT INTO x VALUES(7);"));
    connection->Close();
    EXPECT_TRUE(QFileInfo::exists(path));

    auto memory = Connection::create();
    // An in-memory database has no file that could be missing, so it opens without Mode=Create.
    memory->Open(QStringLiteral("Data Source=:memory:"));
    EXPECT_EQ(memory->State(), ado::adStateOpen);
}

TEST(Connection, ConnectionStringWithoutFileFails)
{
    auto connection = Connection::create();
    // Permission to create a file is no substitute for its name: without a Data Source the Open
    // fails whatever the Mode says.
    const auto e = errorOf([&] { connection->Open(QStringLiteral("Provider=SQLite;Mode=Create")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(connection->State(), ado::adStateClosed);
}

TEST(Connection, FileThatIsNoDatabaseFailsAndStaysAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.db"));
    // The text comes to 6600 bytes, far more than the 100 bytes of SQLite's file header, so the
    // file is refused for its content and not for being too short.
    QByteArray content;
    for (int i = 0; i < 200; ++i)
        content += "These are notes, not a database. ";
    {
        // The inner block closes the file, which writes out its buffer before SQLite reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    auto connection = Connection::create();
    // Mode=Create is the harder case, as it allows writing: even so, an existing foreign file must
    // not be replaced by a new database.
    const QString connectionString = QStringLiteral("Data Source=") + path + QStringLiteral(";Mode=Create");
    // sqlite3_open_v2 does not look at the content, so an error at this point means that Open
    // itself also reads from the file.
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
    // No wait: the lock stays for as long as this test holds it.
    auto connection = db.openConnection(QStringLiteral("Busy Timeout=0"));
    {
        // Lives until the end of this block; the checks after it need the lock gone and the delete
        // rolled back.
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
        // The timeout belongs to a connection, so this one needs its own zero, or it would wait
        // before failing. That Open fails at all follows from its reading the file.
        const auto open = errorOf([&] { other->Open(db.connectionString() + QStringLiteral(";Busy Timeout=0")); });
        ASSERT_TRUE(open);
        EXPECT_EQ(open->description(), QStringLiteral("database is locked"));
        EXPECT_EQ(other->State(), ado::adStateClosed);
    }
    // Shows two things at once: the lock's delete was undone and the refused row 3 did not slip
    // in. The fixture joins the columns of a row with a bar.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT id, name FROM t ORDER BY id")),
              (QStringList{QStringLiteral("1|one"), QStringLiteral("2|two")}));

    // With the lock gone the same connection works again.
    auto rs = Recordset::create();
    // A failed statement leaves the connection open and fit for use, so no reopening is needed.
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

    // The first statement is in the Access form. It fails for being a write and not for its
    // syntax, so the star is dealt with on a read-only connection too.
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
    // Root may write whatever the permission bits say, so the delete would succeed and the test
    // would fail for no fault of the code.
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    SqliteFixture db(kTable);
    // Taken away only after the fixture has made its table, and before the connection opens the
    // file.
    ASSERT_TRUE(QFile::setPermissions(db.path(), QFile::ReadOwner | QFile::ReadUser));
    auto connection = db.openConnection();
    // Opening succeeds because SQLite falls back to reading when a file cannot be written. The
    // missing permission thus shows at the first write, with the same message as under Mode=Read.
    const auto e = errorOf([&] { connection->Execute(QStringLiteral("DELETE FROM t")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), QStringLiteral("attempt to write a readonly database"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});
}

TEST(Connection, ExecuteRunsEveryStatementAndTheAccessDelete)
{
    SqliteFixture db(kTable);
    auto connection = db.connection();
    // The count of 4 proves that the second statement ran as well; stopping after the first would
    // give 3.
    connection->Execute(QStringLiteral("INSERT INTO t VALUES(3, 'three'); INSERT INTO t VALUES(4, 'four');"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("4")});
    // SQLite's own grammar has no star here, so it must be gone before the statement is prepared.
    // Rows 3 and 4 match and the first two stay.
    connection->Execute(QStringLiteral("DELETE * FROM t WHERE id > 2"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{QStringLiteral("2")});

    const auto e = errorOf([&] { connection->Execute(QStringLiteral("DELETE FROM nowhere")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), ado::errProvider);
    EXPECT_EQ(e->description(), QStringLiteral("no such table: nowhere"));
}

// A file made in `folder` holding one row that tells which file it is.
QString markedFile(const QString& folder, const QString& name, const char* mark)
{
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u'/' + name;
    sqlite3* db = nullptr;
    // Made through sqlite3 directly, so that the awkward paths do not pass through the connection
    // string parser that these tests are about.
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    // The mark goes between single quotes as it is, so it must not hold one itself.
    const QByteArray sql = QByteArray("CREATE TABLE mark(m TEXT); INSERT INTO mark VALUES('") + mark + "');";
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
    return path;
}

QString markOf(const ado::ConnectionPtr& connection)
{
    // Reads back which file a connection really opened. Any file without a mark table makes this
    // Open raise an error.
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT m FROM mark"), connection, ado::adOpenKeyset);
    return rs->fields()[0].Value().toText();
}

TEST(Connection, ConnectionStringValuesMayBeQuoted)
{
    QTemporaryDir dir;
    const QString semicolonFolder = dir.filePath(QStringLiteral("data;x"));
    const QString inFolder = markedFile(semicolonFolder, QStringLiteral("items.db"), "data;x");
    // The name holds both kinds of quote, so whichever kind encloses the path, one inside it must
    // be doubled.
    const QString quotes = markedFile(semicolonFolder, QStringLiteral("say \"hi\" it's.db"), "quotes");
    // The folder that an unquoted path would wrongly name.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));

    // Within double quotes only a double quote is written twice, within single quotes only a
    // single one: it's.db becomes it''s.db. The blanks case shows that keys ignore case, that
    // blanks around keys, values and separators do not count, and that empty parts between
    // semicolons are skipped.
    const struct {
        const char* label;
        QString connectionString;
        const char* mark;
    } cases[] = {
        {"double quotes", QStringLiteral("Data Source=\"%1\"").arg(inFolder), "data;x"},
        {"single quotes", QStringLiteral("Data Source='%1'").arg(inFolder), "data;x"},
        {"quoted()", QStringLiteral("Data Source=") + Connection::quoted(inFolder) + QStringLiteral(";Mode=ReadWrite"),
         "data;x"},
        {"doubled double quote", QStringLiteral("Data Source=") + Connection::quoted(quotes), "quotes"},
        {"doubled single quote",
         QStringLiteral("Data Source='%1'").arg(QString(quotes).replace(u'\'', QStringLiteral("''"))), "quotes"},
        {"blanks and case", QStringLiteral("  data SOURCE = \"%1\" ; mode = ReadWrite ; ;").arg(inFolder), "data;x"},
        {"other keys around", QStringLiteral("Provider=SQLite;Data Source=\"%1\";Busy Timeout=250").arg(inFolder),
         "data;x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto connection = Connection::create();
        connection->Open(c.connectionString);
        EXPECT_EQ(markOf(connection), QString::fromUtf8(c.mark));
    }
}

TEST(Connection, MalformedConnectionStringNamesTheKeyAndOpensNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data;x"));
    const QString path = markedFile(folder, QStringLiteral("items.db"), "data;x");
    // Where the path would end if it were cut at its semicolon. With Mode=Create a lenient parser
    // would make a database there.
    const QString wrongFile = dir.filePath(QStringLiteral("data"));

    // In the first case the value stops at the semicolon and leaves a part without an equals sign.
    // In the third the missing quote lets the value swallow Mode=Create too. Messages repeat a key
    // as the string spells it, hence the lower-case "busy timeout" in the last.
    const struct {
        QString connectionString;
        const char* message;
    } cases[] = {
        {QStringLiteral("Data Source=%1;Mode=Create").arg(path),
         "The connection string is malformed at \"Data Source\": the part after its value has no \"=\"; "
         "quote a value that holds \";\"."},
        {QStringLiteral("Data Source=\"%1").arg(path),
         "The connection string is malformed at \"Data Source\": its value has no closing quote."},
        {QStringLiteral("Data Source='%1;Mode=Create").arg(path),
         "The connection string is malformed at \"Data Source\": its value has no closing quote."},
        {QStringLiteral("Data Source=\"%1\"x").arg(path),
         "The connection string is malformed at \"Data Source\": text follows its quoted value."},
        {path, "The connection string is malformed: its first part has no \"=\"."},
        {QStringLiteral("=%1").arg(path), "The connection string is malformed: a value has no key."},
        {QStringLiteral("Data Source=\"%1\";Busy Timeout=soon").arg(path),
         "The connection string is malformed at \"Busy Timeout\": its value is no number of milliseconds."},
        {QStringLiteral("Data Source=\"%1\";busy timeout=-1").arg(path),
         "The connection string is malformed at \"busy timeout\": its value is no number of milliseconds."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connectionString.toStdString());
        auto connection = Connection::create();
        const auto e = errorOf([&] { connection->Open(c.connectionString); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), ado::errProvider);
        EXPECT_EQ(e->description(), QString::fromUtf8(c.message));
        EXPECT_FALSE(e->description().contains(dir.path())) << "no path in the message";
        EXPECT_EQ(connection->State(), ado::adStateClosed);
        EXPECT_FALSE(QFileInfo::exists(wrongFile)) << "nothing made where the unquoted path stops";
    }
}

// Another connection on its own thread holds the write lock for `ms`, then lets go.
class LockHeldFor {
public:
    // Returns only once the other thread has tried for its lock, so the statement that follows
    // meets it and does not race it.
    LockHeldFor(const QString& path, int ms)
    {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        // The path and the time are copied because the thread outlives this constructor. The
        // promise is a local taken by reference, and the thread does not use it after set_value.
        m_thread = std::thread([path, ms, &locked] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            locked.set_value();
            // The time runs from the moment the lock is taken, not from the start of the thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        });
        ready.wait();
    }
    // Waits for the rollback, so the file is free when the block ends. Destroying a thread that
    // was not joined would end the program.
    ~LockHeldFor() { m_thread.join(); }
    LockHeldFor(const LockHeldFor&) = delete;
    LockHeldFor& operator=(const LockHeldFor&) = delete;

private:
    std::thread m_thread;
};

TEST(Connection, BusyTimeoutWaitsForAWriterToFinish)
{
    // The times are far apart, so that a slow machine does not change the outcome: 600 ms is well
    // within 2000 and 5000, and 400 ms well past 50 and 0.
    const struct {
        const char* extra;  // appended to the connection string
        int holdMs;         // how long the other writer keeps the lock
        bool succeeds;
    } cases[] = {
        {"", 600, true},  // 5 seconds unless told
        {"Busy Timeout=2000", 600, true},
        {"Busy Timeout=50", 400, false},
        {"Busy Timeout=0", 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        SqliteFixture db(kTable);
        // Opened before the lock is taken, as Open reads the file and would meet the lock itself.
        // The database is new for every case, because row 3 can be inserted only once.
        auto connection = db.openConnection(QString::fromUtf8(c.extra));
        std::optional<platform::Error> e;
        {
            LockHeldFor lock(db.path(), c.holdMs);
            // The result is kept outside the block, whose end first waits for the other writer;
            // the row count below then meets no lock.
            e = errorOf([&] { connection->Execute(QStringLiteral("INSERT INTO t VALUES(3, 'three')")); });
        }
        EXPECT_EQ(!e, c.succeeds);
        if (e) {
            EXPECT_EQ(e->description(), QStringLiteral("database is locked"));
        }
        EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM t")), QStringList{c.succeeds ? "3" : "2"});
    }
}

} // namespace

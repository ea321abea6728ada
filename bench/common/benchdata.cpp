/*
 * Supplies the benchmarks with SQLite test files, a plain read loop to compare against, and time
 * and memory readings. Each file is built on the first request and reused until the program ends,
 * so runBenchmarks calls prepare ahead of the timed runs to keep that cost out of them. SQLite
 * results go through check, which aborts, so a failed call cannot pass for a fast one.
 */
#include "benchdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace bench {

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // Without a connection, only the general text for the code is available.
        std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        std::abort();
    }
}

const QString& database(const QString& name, std::int64_t rows, const Fill& fill)
{
    static QTemporaryDir dir;
    // The key leaves out the fill, so a name must stand for one kind of content. Map nodes stay
    // put as the map grows, which keeps the returned references valid.
    static std::map<std::pair<QString, std::int64_t>, QString> made;
    const auto key = std::make_pair(name, rows);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("%1-%2.db").arg(name).arg(rows));
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
          "create");
    fill(db, rows);
    // The close reports busy if the fill left a statement unfinalized.
    check(sqlite3_close(db), nullptr, "close");
    return made.emplace(key, path).first->second;
}

const QString& itemsDatabase(std::int64_t rows)
{
    return database(QStringLiteral("items"), rows, [](sqlite3* db, std::int64_t count) {
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_exec(db, "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, price REAL, qty INTEGER, day DATE)",
                           nullptr, nullptr, nullptr),
              db, "schema");
        // Row 5 becomes "item 0000005", 1.25, 5, 2000-01-06; days start over at row 9000. The
        // first SELECT is unconditional, so even a count of 0 yields one row.
        check(sqlite3_prepare_v2(db,
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
                                 " INSERT INTO items SELECT i, printf('item %07d', i), i * 0.25, i % 1000,"
                                 " date('2000-01-01', '+' || (i % 9000) || ' days') FROM n",
                                 -1, &insert, nullptr),
              db, "prepare");
        check(sqlite3_bind_int64(insert, 1, count), db, "bind");
        // An INSERT returns no rows, so this single step writes the whole table.
        check(sqlite3_step(insert), db, "fill");
        check(sqlite3_finalize(insert), db, "finalize");
    });
}

sqlite3* openReadOnly(const QString& path)
{
    sqlite3* db = nullptr;
    // ado::Connection opens without SQLite's mutex; the peer must not pay for one either.
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr), db,
          "open");
    return db;
}

std::int64_t readAllAsText(sqlite3* db, const char* select)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, select, -1, &s, nullptr), db, "prepare");
    std::int64_t sum = 0;
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            // The text is fetched before its length, because the fetch converts numbers to text.
            // An integer 42 adds 2 bytes plus 52 for '4'; a NULL adds nothing.
            const unsigned char* text = sqlite3_column_text(s, c);
            sum += sqlite3_column_bytes(s, c) + (text ? text[0] : 0);
        }
    }
    // The loop ends on any code but ROW; this tells the true end from an error.
    check(rc, db, "step");
    check(sqlite3_finalize(s), db, "finalize");
    return sum;
}

std::size_t heapInUse()
{
    // The fields of mallinfo2 are size_t, while those of the older mallinfo are int and wrap on
    // large heaps.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped, not in the arena
}

long long residentKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole field name match. From "VmRSS:  5120 kB" the trimmed rest is split
    // at the blank, giving 5120.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

bool resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    // Initialize takes the library's own flags out of argv, so whatever remains is unknown and
    // ends the run before any database is built.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

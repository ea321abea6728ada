// Opening a keyset recordset and walking it to the end, reading every value through
// Field::Value, against a plain sqlite3 prepare/step loop that reads the same values.
// The table has five columns: an integer key, a text of 12 characters, a real, an
// integer and a date text. Counters of BM_KeysetRecordset:
//   ratio          time of the recordset / time of the plain loop, run in turns
//   plain_ms       the plain loop's time in those turns
//   store_B/row    bytes the recordset's row store holds per row
//   heap_B/row     heap growth per row while the open recordset is held (malloc's count)

#include "ado/ado.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSelect = "SELECT * FROM items";

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::abort();
    }
}

// The database of `rows` rows, made once per size in a temporary folder.
const QString& databaseFor(std::int64_t rows)
{
    static QTemporaryDir dir;
    static std::map<std::int64_t, QString> made;
    auto it = made.find(rows);
    if (it != made.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("items-%1.db").arg(rows));
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db,
          "create");
    const QByteArray sql = QStringLiteral(
                               "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, price REAL, qty INTEGER, day DATE);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                               " INSERT INTO items SELECT i, printf('item %07d', i), i * 0.25, i % 1000,"
                               " date('2000-01-01', '+' || (i % 9000) || ' days') FROM n;")
                               .arg(rows)
                               .toUtf8();
    check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db, "fill");
    sqlite3_close(db);
    return made.emplace(rows, path).first->second;
}

// One pass of the plain loop: every value of every row, by its storage class.
std::int64_t plainPass(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr), db, "prepare");
    std::int64_t sum = 0;
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(s, c);
                break;
            case SQLITE_FLOAT:
                sum += std::int64_t(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(s, c);
                sum += sqlite3_column_bytes(s, c) + text[0];
                break;
            }
            default:
                break;
            }
        }
    }
    check(rc, db, "step");
    sqlite3_finalize(s);
    return sum;
}

sqlite3* openPlain(std::int64_t rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(databaseFor(rows).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    return db;
}

void BM_PlainLoop(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    sqlite3* db = openPlain(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPass(db));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped, not in the arena
}

struct RecordsetPass {
    double seconds = 0;
    std::size_t storeBytes = 0;
    std::size_t heapBytes = 0;
    std::int64_t rows = 0;
};

// Open, walk to the end reading every value, release. The memory figures are taken
// outside the timed part.
RecordsetPass recordsetPass(const ado::ConnectionPtr& connection)
{
    RecordsetPass pass;
    const std::size_t heapBefore = heapInUse();
    auto start = Clock::now();
    auto rs = ado::Recordset::create();
    rs->Open(QString::fromUtf8(kSelect), connection, ado::adOpenKeyset, ado::adLockPessimistic);
    pass.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    pass.heapBytes = heapInUse() - heapBefore;
    pass.storeBytes = rs->memoryUsage();

    start = Clock::now();
    const ado::Fields fields = rs->fields();
    const std::int32_t count = fields.Count();
    while (!rs->Eof()) {
        for (std::int32_t c = 0; c < count; ++c) {
            platform::Variant value = fields[c].Value();
            benchmark::DoNotOptimize(value);
        }
        ++pass.rows;
        rs->MoveNext();
    }
    rs.reset();
    pass.seconds += std::chrono::duration<double>(Clock::now() - start).count();
    return pass;
}

// The recordset and its peer take turns within each iteration, so that a change in the
// machine's load between them does not tilt the ratio.
void BM_KeysetRecordset(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    auto connection = ado::Connection::create();
    connection->Open(QStringLiteral("Data Source=") + databaseFor(rows) + QStringLiteral(";Mode=Read"));
    sqlite3* db = openPlain(rows);

    double recordsetSeconds = 0;
    double plainSeconds = 0;
    RecordsetPass last;
    bool plainFirst = true;
    for (auto _ : state) {
        double plain = 0;
        const auto timePlain = [&] {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(plainPass(db));
            plain = std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (plainFirst)
            timePlain();
        last = recordsetPass(connection);
        if (!plainFirst)
            timePlain();
        plainFirst = !plainFirst;
        if (last.rows != rows)
            state.SkipWithError("wrong row count");
        recordsetSeconds += last.seconds;
        plainSeconds += plain;
        state.SetIterationTime(last.seconds);
    }
    sqlite3_close(db);

    state.counters["ratio"] = recordsetSeconds / plainSeconds;
    state.counters["plain_ms"] = 1000.0 * plainSeconds / double(state.iterations());
    state.counters["store_B/row"] = double(last.storeBytes) / double(rows);
    state.counters["heap_B/row"] = double(last.heapBytes) / double(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_PlainLoop)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_KeysetRecordset)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Make the files before timing anything.
    databaseFor(100'000);
    databaseFor(1'000'000);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

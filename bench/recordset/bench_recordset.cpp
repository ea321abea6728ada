// Opening a keyset recordset and walking it to the end, reading every value through
// Field::Value, against a plain sqlite3 prepare/step loop that reads the same values.
// The table has five columns: an integer key, a text of 12 characters, a real, an
// integer and a date text. Counters of BM_KeysetRecordset:
//   ratio          time of the recordset / time of the plain loop, run in turns
//   plain_ms       the plain loop's time in those turns
//   store_B/row    bytes the recordset's row store holds per row
//   heap_B/row     heap growth per row while the open recordset is held (malloc's count)

#include "ado/ado.h"
#include "bench/common/benchdata.h"
#include "bench/common/turns.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using bench::Clock;
using bench::check;

constexpr const char* kSelect = "SELECT * FROM items";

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
    check(sqlite3_finalize(s), db, "finalize");
    return sum;
}

void BM_PlainLoop(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    sqlite3* db = bench::openReadOnly(bench::itemsDatabase(rows));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainPass(db));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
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
    const std::size_t heapBefore = bench::heapInUse();
    auto start = Clock::now();
    auto rs = ado::Recordset::create();
    rs->Open(QString::fromUtf8(kSelect), connection, ado::adOpenKeyset, ado::adLockPessimistic);
    pass.seconds += bench::secondsSince(start);
    pass.heapBytes = bench::heapInUse() - heapBefore;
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
    pass.seconds += bench::secondsSince(start);
    return pass;
}

void BM_KeysetRecordset(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    auto connection = ado::Connection::create();
    connection->Open(QStringLiteral("Data Source=") + bench::itemsDatabase(rows) + QStringLiteral(";Mode=Read"));
    sqlite3* db = bench::openReadOnly(bench::itemsDatabase(rows));

    const auto plain = [&] {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(plainPass(db));
        return bench::secondsSince(start);
    };
    bench::Turns turns;
    RecordsetPass last;
    for (auto _ : state) {
        state.SetIterationTime(turns.take(plain, [&] {
            last = recordsetPass(connection);
            return last.seconds;
        }));
        if (last.rows != rows)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);

    turns.report(state);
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
    return bench::runBenchmarks(argc, argv, [] {
        bench::itemsDatabase(100'000);
        bench::itemsDatabase(1'000'000);
    });
}

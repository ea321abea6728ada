// The record list (platform::ListView) at 100,000 and 1,000,000 rows of five columns,
// against a plain sqlite3 loop that steps through the same table and reads every value
// as text. The table: an integer key, a 12-character text, a real, an integer and a
// date text. Each measured pass and a plain pass take turns, so that a change in the
// machine's load tilts neither side. Counters:
//   ratio        time of the measured work / time of the plain loop
//   plain_ms     the plain loop, on average
//   list_ms      the measured work, on average
//   matches      rows the search selected
//   B/row        peak resident memory of the list per row (load, paint, two sorts, a
//                search), beyond the empty list on the screen and the open database
//   heap_B/row   the same as allocated bytes; it counts capacity never touched (not
//                counted under the sanitizers: 0)
//   model_B/row  what the model itself holds per row afterwards
//
// BM_LoadAndPaint fills through the bulk call from the statement's UTF-8 texts;
// BM_LoadAndPaintClassic through ListItems().Add and SubItems, one QString a cell.
// BM_HeaderSort sorts by a column from an order by another (arg 2: 1 the text, 4 the
// date, whose first 8 bytes tie across a month). BM_PatternSelect runs the search's pattern
// "[1-4]2*" over the trimmed first column of a list sorted by the text, so that its
// matches are scattered, selects them and repaints; ...Classic goes item by item.

#include "bench/common/benchdata.h"
#include "bench/common/paintwait.h"
#include "bench/common/turns.h"
#include "controls/listview.h"
#include "platform/like.h"

#include <QApplication>
#include <QHeaderView>
#include "controls/recordview.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>

// --- heap accounting --------------------------------------------------------------
// The program's own malloc family, counting live bytes and their peak while `counting`
// is on (BM_Memory alone, so the timings pay nothing for it), except under the
// sanitizers, which bring their own.
namespace {
std::atomic<bool> counting{false};
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};
inline void counted(void* p)
{
    if (!p || !counting.load(std::memory_order_relaxed))
        return;
    const auto size = static_cast<long long>(malloc_usable_size(p));
    const long long now = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    if (now > peakBytes.load(std::memory_order_relaxed))
        peakBytes.store(now, std::memory_order_relaxed);
}
inline void uncounted(void* p)
{
    if (p && counting.load(std::memory_order_relaxed))
        liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
} // namespace

#if !defined(__SANITIZE_ADDRESS__)
constexpr bool heapCounted = true;
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    counted(p);
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    counted(p);
    return p;
}
void* realloc(void* old, size_t n)
{
    uncounted(old);
    void* p = __libc_realloc(old, n);
    counted(p ? p : (n ? old : nullptr));
    return p;
}
void free(void* p)
{
    uncounted(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    counted(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, size_t alignment, size_t n)
{
    void* p = memalign(alignment, n);
    if (!p)
        return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
void* pvalloc(size_t n) { return memalign(4096, (n + 4095) / 4096 * 4096); }
}
#else
constexpr bool heapCounted = false;
#endif

namespace {

using bench::Clock;
using bench::check;
using bench::secondsSince;
using platform::ListView;

constexpr const char* kSelect = "SELECT id, name, price, qty, day FROM items";
const char* const kColumns[] = {"id", "name", "price", "qty", "day"};

// The table "items" of `rows` rows of random texts, prices, quantities and days, so that
// sorts and searches meet their rows in no particular order.
void fillScattered(sqlite3* db, std::int64_t rows)
{
    check(sqlite3_exec(db,
                       "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, price REAL, qty INTEGER, day TEXT);"
                       "BEGIN",
                       nullptr, nullptr, nullptr),
          db, "schema");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO items VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr), db, "prepare");
    std::mt19937 random(20240601);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    char name[13] = {};
    char day[11];
    for (std::int64_t i = 1; i <= rows; ++i) {
        for (int k = 0; k < 12; ++k)
            name[k] = letters[random() % 52];
        const unsigned d = random() % (12 * 28);
        std::snprintf(day, sizeof day, "20%02u-%02u-%02u", 20 + d / 336 % 5, 1 + d / 28 % 12, 1 + d % 28);
        check(sqlite3_bind_int64(insert, 1, i), db, "bind");
        check(sqlite3_bind_text(insert, 2, name, 12, SQLITE_TRANSIENT), db, "bind");
        check(sqlite3_bind_double(insert, 3, double(random() % 1000000) / 100.0), db, "bind");
        check(sqlite3_bind_int(insert, 4, int(random() % 1000)), db, "bind");
        check(sqlite3_bind_text(insert, 5, day, 10, SQLITE_TRANSIENT), db, "bind");
        check(sqlite3_step(insert), db, "insert");
        check(sqlite3_reset(insert), db, "reset");
    }
    check(sqlite3_finalize(insert), db, "finalize");
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

const QString& scatteredDatabase(std::int64_t rows)
{
    return bench::database(QStringLiteral("scattered"), rows, fillScattered);
}

sqlite3* openDatabase(std::int64_t rows)
{
    return bench::openReadOnly(scatteredDatabase(rows));
}

// The peer: every value of every row read as text.
double plainPass(sqlite3* db)
{
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bench::readAllAsText(db, kSelect));
    return secondsSince(start);
}

// A list the size of the query window's, shown on the offscreen screen.
std::unique_ptr<ListView> makeList()
{
    auto list = std::make_unique<ListView>();
    list->resize(681, 393);
    list->setView(ListView::Report);
    list->show();
    QCoreApplication::processEvents();
    return list;
}

// The list's next real paint, after the events that lead to it; a pass that paints
// nothing ends the run.
void paint(ListView& list)
{
    if (bench::processUntilPainted(list.view()->viewport()) == 0) {
        std::fprintf(stderr, "the list received no paint event\n");
        std::abort();
    }
}

void emptyList(ListView& list)
{
    list.ListItems().Clear();
    list.ColumnHeaders().Clear();
    QCoreApplication::processEvents();
}

// From the statement to the first paint.
double loadAndPaint(ListView& list, sqlite3* db, std::int64_t rows, bool classic)
{
    emptyList(list);
    const auto start = Clock::now();
    for (const char* c : kColumns)
        list.ColumnHeaders().Add(QString::fromLatin1(c));
    list.reserveRows(rows);  // the fill knows the record count
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr), db, "prepare");
    int rc;
    std::string_view cells[5];
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (classic) {
            const auto text = [&](int c) {
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                         sqlite3_column_bytes(s, c));
            };
            platform::ListItem item = list.ListItems().Add(text(0));
            for (int c = 1; c < 5; ++c)
                item.setSubItems(c, text(c));
        } else {
            for (int c = 0; c < 5; ++c)
                cells[c] = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                            std::size_t(sqlite3_column_bytes(s, c)));
            list.addRowUtf8(cells);
        }
    }
    check(rc, db, "step");
    sqlite3_finalize(s);
    list.sync();
    paint(list);
    return secondsSince(start);
}

// The query window's header click: Sorted, the order flipped on the same column, the key.
void headerClick(ListView& list, int column)
{
    list.setSorted(platform::True);
    if (list.SortKey() == column)
        list.setSortOrder(list.SortOrder() == 1 ? 0 : 1);
    list.setSortKey(std::int16_t(column));
}

double sortAndPaint(ListView& list, int column)
{
    const auto start = Clock::now();
    headerClick(list, column);
    list.sync();
    paint(list);
    return secondsSince(start);
}

const QString kPattern = QStringLiteral("[1-4]2");

std::size_t searchAndPaint(ListView& list, bool classic, double& elapsed)
{
    const auto start = Clock::now();
    const platform::LikePattern pattern(kPattern.trimmed() + QLatin1Char('*'));
    std::size_t matches = 0;
    if (classic) {
        platform::ListItemCollection& items = list.ListItems();
        const std::int32_t count = items.Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            platform::ListItem item = items.Item(i);
            const bool hit = pattern.matches(item.Text().trimmed());
            item.setSelected(platform::toBoolean(hit));
            matches += hit;
        }
        list.sync();
    } else {
        const auto found = list.findRows(0, [&](QStringView text) { return pattern.matches(text.trimmed()); });
        list.selectOnly(found);
        matches = found.size();
    }
    list.SetFocus();
    paint(list);
    elapsed = secondsSince(start);
    return matches;
}

void BM_PlainLoop(benchmark::State& state)
{
    sqlite3* db = openDatabase(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(plainPass(db));
    sqlite3_close(db);
}

void loadBenchmark(benchmark::State& state, bool classic)
{
    const std::int64_t rows = state.range(0);
    sqlite3* db = openDatabase(rows);
    plainPass(db);  // warm the page cache for both sides
    const auto peer = [db] { return plainPass(db); };
    auto list = makeList();
    bench::Turns turns;
    for (auto _ : state) {
        state.SetIterationTime(turns.take(peer, [&] { return loadAndPaint(*list, db, rows, classic); }));
        if (list->ListItems().Count() != rows)
            state.SkipWithError("wrong row count");
    }
    turns.report(state, "list");
    emptyList(*list);
    sqlite3_close(db);
}

void BM_LoadAndPaint(benchmark::State& state) { loadBenchmark(state, false); }
void BM_LoadAndPaintClassic(benchmark::State& state) { loadBenchmark(state, true); }

void BM_HeaderSort(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    const int column = int(state.range(1));
    sqlite3* db = openDatabase(rows);
    plainPass(db);
    const auto peer = [db] { return plainPass(db); };
    auto list = makeList();
    loadAndPaint(*list, db, rows, false);
    bench::Turns turns;
    for (auto _ : state) {
        state.PauseTiming();
        sortAndPaint(*list, 2);  // start from another order
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] { return sortAndPaint(*list, column); }));
    }
    turns.report(state, "list");
    emptyList(*list);
    sqlite3_close(db);
}

void searchBenchmark(benchmark::State& state, bool classic)
{
    const std::int64_t rows = state.range(0);
    sqlite3* db = openDatabase(rows);
    plainPass(db);
    const auto peer = [db] { return plainPass(db); };
    auto list = makeList();
    loadAndPaint(*list, db, rows, false);
    sortAndPaint(*list, 1);  // by the text: the keys' matches lie scattered
    bench::Turns turns;
    std::size_t matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        list->selectOnly({});
        list->view()->viewport()->update();  // also when nothing was selected
        paint(*list);
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] {
            double t = 0;
            matches = searchAndPaint(*list, classic, t);
            return t;
        }));
    }
    turns.report(state, "list");
    state.counters["matches"] = double(matches);
    emptyList(*list);
    sqlite3_close(db);
}

void BM_PatternSelect(benchmark::State& state) { searchBenchmark(state, false); }
void BM_PatternSelectClassic(benchmark::State& state) { searchBenchmark(state, true); }

void BM_Memory(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    sqlite3* db = openDatabase(rows);
    plainPass(db);
    const auto cycle = [&](ListView& list) {
        loadAndPaint(list, db, rows, false);
        sortAndPaint(list, 1);
        sortAndPaint(list, 4);
        double t;
        searchAndPaint(list, false, t);
    };
    {
        // Once through, so that what Qt sets up once (fonts, backing store) is there.
        auto warm = makeList();
        cycle(*warm);
    }
    for (auto _ : state) {
        // The empty list on the screen is the base: what it holds is no cost of rows.
        auto list = makeList();
        QCoreApplication::processEvents();
        malloc_trim(0);  // free pages would hide the list's growth
        bench::resetResidentPeak();
        const long long residentBase = bench::residentKiB("VmRSS");
        // Blocks made before and freed inside count down from here; the list's own are
        // made inside, so its peak stands above the base.
        liveBytes.store(0);
        peakBytes.store(0);
        counting.store(true);
        cycle(*list);
        counting.store(false);
        state.counters["B/row"] = 1024.0 * double(bench::residentKiB("VmHWM") - residentBase) / double(rows);
        state.counters["heap_B/row"] = heapCounted ? double(peakBytes.load()) / double(rows) : 0.0;
        state.counters["model_B/row"] = double(list->model()->memoryUsage()) / double(rows);
        list.reset();
        QCoreApplication::processEvents();
    }
    sqlite3_close(db);
}

} // namespace

// First, before the other runs leave the allocator's free lists behind.
BENCHMARK(BM_Memory)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoop)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_LoadAndPaint)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_LoadAndPaintClassic)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);
BENCHMARK(BM_HeaderSort)
    ->Args({100'000, 1})
    ->Args({100'000, 4})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_PatternSelect)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(BM_PatternSelectClassic)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, [] {
        scatteredDatabase(100'000);
        scatteredDatabase(1'000'000);
    });
}

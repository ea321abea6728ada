// The query window's record viewer at 100,000 and 1,000,000 rows of five columns,
// against a plain sqlite3 loop that steps through the same table and reads every value
// as text. The table: an integer key, a 12-character text, a real, an integer and a
// date text. Each measured pass and a plain pass take turns, so that a change in the
// machine's load tilts neither side. Counters:
//   ratio      time of the measured work / time of the plain loop (goals: fill 1.5,
//              sort 0.7, search 0.4)
//   plain_ms   the plain loop, on average
//   work_ms    the measured work, on average
//   matches    rows the search selected
//   B/row      (fill) peak memory the list added per row: the growth of the resident
//              set's high-water mark over the fill and first paint, the recordset
//              already open (goal 110)
//   heap_B/row  the growth of the live heap over the same span (malloc's count)
//   model_B/row what the list's model holds per row afterwards
//
// BM_FillLVControl: a new window on an open keyset recordset, loaded (RefreshMe, whose
// FillLVControl reads every value through Field::Value), up to its first paint.
// BM_HeaderSort: a header click on a window holding the rows, through the repaint; the
// clicks go round the five columns, so every click sorts by another column.
// BM_Search: LvFind with the answer "*77" (rows whose first column holds 77, scattered
// through the list), through the selection's repaint.

#include "querywindow/frmquerya.h"

#include "ado/ado.h"
#include "bench/common/benchdata.h"
#include "bench/common/turns.h"
#include "platform/desktop.h"
#include "platform/listview.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using bench::Clock;

constexpr const char* kSelect = "SELECT * FROM items";

// The peer: every value of every row read as text.
class PlainPeer {
public:
    explicit PlainPeer(std::int64_t rows) : m_db(bench::openReadOnly(bench::itemsDatabase(rows))) {}
    ~PlainPeer() { sqlite3_close(m_db); }
    PlainPeer(const PlainPeer&) = delete;
    PlainPeer& operator=(const PlainPeer&) = delete;
    double operator()() const
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(bench::readAllAsText(m_db, kSelect));
        return bench::secondsSince(start);
    }

private:
    sqlite3* m_db;
};

ado::ConnectionPtr connectionFor(std::int64_t rows)
{
    auto connection = ado::Connection::create();
    connection->Open(QStringLiteral("Data Source=") + bench::itemsDatabase(rows) + QStringLiteral(";Mode=Read"));
    return connection;
}

ado::RecordsetPtr openKeyset(const ado::ConnectionPtr& connection)
{
    auto rs = ado::Recordset::create();
    rs->Open(QString::fromUtf8(kSelect), connection, ado::adOpenKeyset, ado::adLockPessimistic);
    return rs;
}

// The search's input box answers at once; any other box would mean a failure.
class BenchDesktop : public platform::Desktop {
public:
    BenchDesktop() { m_previous = Desktop::install(this); }
    ~BenchDesktop() override { Desktop::install(m_previous); }
    QString answer;
    int boxes = 0;
    platform::MsgResult messageBox(const platform::MessageBoxRequest& request) override
    {
        ++boxes;
        std::fprintf(stderr, "unexpected box %s: %s\n", qPrintable(request.title), qPrintable(request.text));
        return platform::MsgResult::OK;
    }
    QString inputBox(const platform::InputBoxRequest&) override { return answer; }
    void beep() override {}
    void popupMenu(platform::Menu&, const QPoint&) override {}
    void runModal(platform::Form&) override {}

private:
    Desktop* m_previous = nullptr;
};

std::unique_ptr<frmQueryA> newWindow(const ado::ConnectionPtr& connection, const ado::RecordsetPtr& rs)
{
    auto window = std::make_unique<frmQueryA>();
    window->moDBToMapToLV = connection;
    window->moRSToMapToLV = rs;
    window->msTEToMapToLV = QStringLiteral("items");
    window->msQueryWindowTitle = QStringLiteral("items");
    return window;
}

// Brings the list up to date and paints what it shows, as the first frame would.
void paint(frmQueryA& window)
{
    window.ctlRSLV()->sync();
    window.ctlRSLV()->treeView()->header()->viewport()->repaint();
    window.ctlRSLV()->treeView()->viewport()->repaint();
}

void report(benchmark::State& state, const bench::Turns& turns)
{
    turns.report(state, "work");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FillLVControl(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    const PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    const ado::RecordsetPtr rs = openKeyset(connection);

    bench::Turns turns;
    double peakPerRow = -1, heapPerRow = 0, modelPerRow = 0;
    for (auto _ : state) {
        state.SetIterationTime(turns.take(peer, [&] {
            // Freed memory goes back to the system first, so that the fill's peak shows in full.
            malloc_trim(0);
            const bool peakKnown = bench::resetResidentPeak();
            const long long peakBefore = bench::residentKiB("VmHWM");
            const std::size_t heapBefore = bench::heapInUse();
            const auto start = Clock::now();
            auto window = newWindow(connection, rs);
            window->Show();
            paint(*window);
            const double seconds = bench::secondsSince(start);
            const long long peakAfter = bench::residentKiB("VmHWM");
            heapPerRow = std::max(heapPerRow, (double(bench::heapInUse()) - double(heapBefore)) / double(rows));
            if (window->ctlRSLV()->ListItems().Count() != rows || rs->Eof() == platform::False)
                state.SkipWithError("the list does not hold every row");
            if (peakKnown && peakBefore >= 0)
                peakPerRow = std::max(peakPerRow, 1024.0 * double(peakAfter - peakBefore) / double(rows));
            modelPerRow = double(window->ctlRSLV()->model()->memoryUsage()) / double(rows);
            state.PauseTiming();
            window.reset();
            state.ResumeTiming();
            return seconds;
        }));
    }
    if (desktop.boxes)
        state.SkipWithError("error boxes during the fill");
    report(state, turns);
    state.counters["B/row"] = peakPerRow;
    state.counters["heap_B/row"] = heapPerRow;
    state.counters["model_B/row"] = modelPerRow;
}

void BM_HeaderSort(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    const PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    auto window = newWindow(connection, openKeyset(connection));
    window->Show();
    paint(*window);
    QHeaderView* header = window->ctlRSLV()->treeView()->header();

    bench::Turns turns;
    int column = 0;
    for (auto _ : state) {
        state.SetIterationTime(turns.take(peer, [&] {
            column = (column + 1) % 5;
            const auto start = Clock::now();
            emit header->sectionClicked(column);
            paint(*window);
            const double seconds = bench::secondsSince(start);
            if (window->ctlRSLV()->SortKey() != column)
                state.SkipWithError("the click did not sort");
            return seconds;
        }));
    }
    report(state, turns);
}

void BM_Search(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    desktop.answer = QStringLiteral("*77");
    const PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    auto window = newWindow(connection, openKeyset(connection));
    window->Show();
    paint(*window);

    bench::Turns turns;
    qsizetype matches = 0;
    for (auto _ : state) {
        state.SetIterationTime(turns.take(peer, [&] {
            const auto start = Clock::now();
            window->LvFind();
            paint(*window);
            const double seconds = bench::secondsSince(start);
            matches = window->ctlRSLV()->model()->selectedCount();
            return seconds;
        }));
    }
    report(state, turns);
    state.counters["matches"] = double(matches);
}

BENCHMARK(BM_FillLVControl)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_HeaderSort)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_Search)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv, [] {
        bench::itemsDatabase(100'000);
        bench::itemsDatabase(1'000'000);
    });
}

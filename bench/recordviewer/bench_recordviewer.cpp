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
#include "platform/desktop.h"
#include "platform/listview.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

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

// The peer: every value of every row read as text.
std::int64_t plainPass(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr), db, "prepare");
    std::int64_t sum = 0;
    const int n = sqlite3_column_count(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            sum += sqlite3_column_bytes(s, c) + (text ? text[0] : 0);
        }
    }
    check(rc, db, "step");
    sqlite3_finalize(s);
    return sum;
}

class PlainPeer {
public:
    explicit PlainPeer(std::int64_t rows)
    {
        check(sqlite3_open_v2(databaseFor(rows).toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr), m_db,
              "open");
    }
    ~PlainPeer() { sqlite3_close(m_db); }
    double timed()
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(plainPass(m_db));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    sqlite3* m_db = nullptr;
};

ado::ConnectionPtr connectionFor(std::int64_t rows)
{
    auto connection = ado::Connection::create();
    connection->Open(QStringLiteral("Data Source=") + databaseFor(rows) + QStringLiteral(";Mode=Read"));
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

// The resident set's high-water mark, reset on request (Linux: 5 to clear_refs).
long long residentPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
// Freed memory goes back to the system first, so that the fill's peak shows in full.
bool resetResidentPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void reportRatio(benchmark::State& state, double work, double plain)
{
    const double n = double(state.iterations());
    state.counters["ratio"] = work / plain;
    state.counters["plain_ms"] = 1000.0 * plain / n;
    state.counters["work_ms"] = 1000.0 * work / n;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FillLVControl(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    const ado::RecordsetPtr rs = openKeyset(connection);

    double work = 0, plain = 0, peakPerRow = -1, heapPerRow = 0, modelPerRow = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst)
            plain += peer.timed();
        const bool peakKnown = resetResidentPeak();
        const long long peakBefore = residentPeakKiB();
        const std::size_t heapBefore = heapInUse();
        const auto start = Clock::now();
        auto window = newWindow(connection, rs);
        window->Show();
        paint(*window);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const long long peakAfter = residentPeakKiB();
        heapPerRow = std::max(heapPerRow, (double(heapInUse()) - double(heapBefore)) / double(rows));
        if (window->ctlRSLV()->ListItems().Count() != rows || rs->Eof() == platform::False)
            state.SkipWithError("the list does not hold every row");
        if (peakKnown && peakBefore >= 0)
            peakPerRow = std::max(peakPerRow, 1024.0 * double(peakAfter - peakBefore) / double(rows));
        modelPerRow = double(window->ctlRSLV()->model()->memoryUsage()) / double(rows);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
        if (!plainFirst)
            plain += peer.timed();
        plainFirst = !plainFirst;
        work += seconds;
        state.SetIterationTime(seconds);
    }
    if (desktop.boxes)
        state.SkipWithError("error boxes during the fill");
    reportRatio(state, work, plain);
    state.counters["B/row"] = peakPerRow;
    state.counters["heap_B/row"] = heapPerRow;
    state.counters["model_B/row"] = modelPerRow;
}

void BM_HeaderSort(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    auto window = newWindow(connection, openKeyset(connection));
    window->Show();
    paint(*window);
    QHeaderView* header = window->ctlRSLV()->treeView()->header();

    double work = 0, plain = 0;
    int column = 0;
    bool plainFirst = true;
    for (auto _ : state) {
        if (plainFirst)
            plain += peer.timed();
        column = (column + 1) % 5;
        const auto start = Clock::now();
        emit header->sectionClicked(column);
        paint(*window);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (window->ctlRSLV()->SortKey() != column)
            state.SkipWithError("the click did not sort");
        if (!plainFirst)
            plain += peer.timed();
        plainFirst = !plainFirst;
        work += seconds;
        state.SetIterationTime(seconds);
    }
    reportRatio(state, work, plain);
}

void BM_Search(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    desktop.answer = QStringLiteral("*77");
    PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    auto window = newWindow(connection, openKeyset(connection));
    window->Show();
    paint(*window);

    double work = 0, plain = 0;
    bool plainFirst = true;
    qsizetype matches = 0;
    for (auto _ : state) {
        if (plainFirst)
            plain += peer.timed();
        const auto start = Clock::now();
        window->LvFind();
        paint(*window);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        matches = window->ctlRSLV()->model()->selectedCount();
        if (!plainFirst)
            plain += peer.timed();
        plainFirst = !plainFirst;
        work += seconds;
        state.SetIterationTime(seconds);
    }
    reportRatio(state, work, plain);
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

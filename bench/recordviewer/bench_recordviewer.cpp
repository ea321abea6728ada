// The query window's record viewer at 100,000, 1,000,000 and 5,000,000 rows of five
// columns (an integer key, a 12-character text, a real, an integer and a date), against
// the plain sqlite3 loop that steps through the same table and reads every value as text,
// opened as ado::Connection opens (read-only, no mutex). In the same run, the peers a Qt
// user would pick (up to 1M rows): QSqlQueryModel + QSortFilterProxyModel + QTableView,
// and QStandardItemModel + QTableView filled from a QSqlQuery.
//
// Every measured pass ends at a real paint: events are processed until the list's
// viewport has received a paint event, and a pass that painted nothing fails the run.
// Each measured pass and a plain pass take turns, so that a change in the machine's load
// tilts neither side. Counters:
//   ratio      time of the measured work / time of the plain loop
//   plain_ms   the plain loop, on average; work_ms the measured work
//   B/row      peak memory per row: growth of the resident set's high-water mark over
//              the pass (BM_Fill: the recordset and the window together); the fills run
//              one unmeasured pass first, so that what a process loads once is left out
//   matches    rows the search selected
//
// BM_Fill:      statement to first paint: a keyset recordset opened, a window on it, shown.
// BM_Window:    the same window on a recordset already open.
// BM_HeaderSort/rows/column: a header click on a window holding the rows, through its
//               repaint, from an order by another column.
// BM_Search:    LvFind with the answer "*77" (rows whose first column holds 77), through the
//               repaint of the list with its new selection.
// BM_Scroll:    after that search, one scroll step (three lines, a wheel notch) and one
//               full repaint of the list; scroll_ms and repaint_ms are their times.
// BM_Qt...:     the query model peer doing the same: fill (every row fetched, as the
//               window shows the record count), sort through the proxy, search by a
//               wildcard over the trimmed first column selecting the matches in the view.
// BM_QtItems...: the item model peer doing the same, sorting through the model.

#include "querywindow/frmquerya.h"

#include "ado/ado.h"
#include "bench/common/benchdata.h"
#include "bench/common/paintwait.h"
#include "bench/common/turns.h"
#include "controls/listview.h"
#include "controls/recordview.h"
#include "platform/desktop.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using bench::Clock;

constexpr const char* kSelect = "SELECT * FROM items";
constexpr std::int64_t kQtPeerLimit = 1'000'000;

// The peer: every value of every row read as text.
class PlainPeer {
public:
    explicit PlainPeer(std::int64_t rows) : m_db(bench::openReadOnly(bench::itemsDatabase(rows))) { (*this)(); }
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

QAbstractItemView* listView(frmQueryA& window) { return window.ctlRSLV()->view(); }

// Waits for the paint of `view`; a pass without one fails the run.
bool painted(benchmark::State& state, QAbstractItemView* view)
{
    if (bench::processUntilPainted(view->viewport()) > 0)
        return true;
    state.SkipWithError("the list received no paint event");
    return false;
}

// Peak resident growth over a span, per row.
class PeakMeter {
public:
    PeakMeter()
    {
        malloc_trim(0);  // freed memory goes back first, so that the span's peak shows in full
        m_known = bench::resetResidentPeak();
        m_before = bench::residentKiB("VmRSS");
    }
    double perRow(std::int64_t rows) const
    {
        const long long after = bench::residentKiB("VmHWM");
        if (!m_known || m_before < 0 || after < 0)
            return -1;
        return 1024.0 * double(after - m_before) / double(rows);
    }

private:
    bool m_known = false;
    long long m_before = -1;
};

void report(benchmark::State& state, const bench::Turns& turns)
{
    turns.report(state, "work");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Times `pass`, a fill that records its peak in `peakPerRow`, in turns with the plain
// loop. A process's first window maps its libraries' and fonts' pages and fills the
// connection's page cache, and keeps them: one pass runs before the measured ones, as
// the plain loop has one.
template <class Pass>
void timeFills(benchmark::State& state, const PlainPeer& peer, Pass& pass, double& peakPerRow)
{
    pass();
    peakPerRow = -1;
    bench::Turns turns;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        state.SetIterationTime(turns.take(peer, pass));
    }
    report(state, turns);
    state.counters["B/row"] = peakPerRow;
}

// --- korvane ----------------------------------------------------------------------

void fillBenchmark(benchmark::State& state, bool openInside)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    const PlainPeer peer(rows);
    const ado::ConnectionPtr connection = connectionFor(rows);
    ado::RecordsetPtr open = openInside ? nullptr : openKeyset(connection);

    double peakPerRow = -1;
    auto pass = [&] {
        const PeakMeter meter;
        const auto start = Clock::now();
        const ado::RecordsetPtr rs = openInside ? openKeyset(connection) : open;
        auto window = newWindow(connection, rs);
        window->Show();
        const bool ok = painted(state, listView(*window));
        const double seconds = bench::secondsSince(start);
        peakPerRow = std::max(peakPerRow, meter.perRow(rows));
        if (ok && (window->ctlRSLV()->ListItems().Count() != rows || rs->Eof() == platform::False))
            state.SkipWithError("the list does not hold every row");
        window.reset();
        if (!openInside)
            open->MoveFirst();
        return seconds;
    };
    timeFills(state, peer, pass, peakPerRow);
    if (desktop.boxes)
        state.SkipWithError("error boxes during the fill");
}

void BM_Fill(benchmark::State& state) { fillBenchmark(state, true); }
void BM_Window(benchmark::State& state) { fillBenchmark(state, false); }

struct OpenWindow {
    explicit OpenWindow(std::int64_t rows) : connection(connectionFor(rows)), window(newWindow(connection, openKeyset(connection)))
    {
        window->Show();
        bench::processUntilPainted(listView(*window)->viewport());
    }
    ado::ConnectionPtr connection;
    std::unique_ptr<frmQueryA> window;
};

void BM_HeaderSort(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    const int column = int(state.range(1));
    BenchDesktop desktop;
    const PlainPeer peer(rows);
    OpenWindow open(rows);
    QAbstractItemView* view = listView(*open.window);
    QHeaderView* header = open.window->ctlRSLV()->header();

    bench::Turns turns;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        state.PauseTiming();
        emit header->sectionClicked((column + 1) % 5);  // start from another order
        if (!painted(state, view))
            break;
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] {
            const auto start = Clock::now();
            emit header->sectionClicked(column);
            painted(state, view);
            return bench::secondsSince(start);
        }));
        if (open.window->ctlRSLV()->SortKey() != column)
            state.SkipWithError("the click did not sort");
    }
    report(state, turns);
}

void BM_Search(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    desktop.answer = QStringLiteral("*77");
    const PlainPeer peer(rows);
    OpenWindow open(rows);
    QAbstractItemView* view = listView(*open.window);

    bench::Turns turns;
    qsizetype matches = 0;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        state.PauseTiming();
        open.window->ctlRSLV()->selectOnly({});
        view->viewport()->update();  // also when nothing was selected
        if (!painted(state, view))
            break;
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] {
            const auto start = Clock::now();
            open.window->LvFind();
            // The matches may all lie below the first screen: the frame is drawn anyway.
            view->viewport()->update();
            painted(state, view);
            return bench::secondsSince(start);
        }));
        matches = open.window->ctlRSLV()->model()->selectedCount();
    }
    report(state, turns);
    state.counters["matches"] = double(matches);
}

void BM_Scroll(benchmark::State& state)
{
    const std::int64_t rows = state.range(0);
    BenchDesktop desktop;
    desktop.answer = QStringLiteral("*77");
    OpenWindow open(rows);
    QAbstractItemView* view = listView(*open.window);
    open.window->LvFind();
    painted(state, view);

    double scroll = 0, repaint = 0;
    int rounds = 0;
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        auto start = Clock::now();
        for (int i = 0; i < 3; ++i)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        painted(state, view);
        const double s = bench::secondsSince(start);
        start = Clock::now();
        view->viewport()->update();
        painted(state, view);
        const double r = bench::secondsSince(start);
        scroll += s;
        repaint += r;
        ++rounds;
        state.SetIterationTime(s + r);
    }
    state.counters["scroll_ms"] = 1000.0 * scroll / rounds;
    state.counters["repaint_ms"] = 1000.0 * repaint / rounds;
    state.counters["matches"] = double(open.window->ctlRSLV()->model()->selectedCount());
}

// --- the Qt peer --------------------------------------------------------------------

enum class QtKind { QueryModel, ItemModel };

class QtPeer {
public:
    QtPeer(std::int64_t rows, QtKind kind) : m_kind(kind)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        m_db.setDatabaseName(bench::itemsDatabase(rows));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!m_db.open())
            std::fprintf(stderr, "the Qt peer cannot open its database\n");
    }
    ~QtPeer()
    {
        clear();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("peer"));
    }
    QtPeer(const QtPeer&) = delete;
    QtPeer& operator=(const QtPeer&) = delete;

    bool ok() const { return m_db.isOpen(); }
    QTableView* view() const { return m_view.get(); }
    int rowCount() const { return m_shown ? m_shown->rowCount() : 0; }

    void clear()
    {
        m_view.reset();
        m_shown = nullptr;
        m_proxy.reset();
        m_model.reset();
        m_items.reset();
    }

    void fill()
    {
        clear();
        if (m_kind == QtKind::QueryModel) {
            m_model = std::make_unique<QSqlQueryModel>();
            m_model->setQuery(QSqlQuery(QString::fromUtf8(kSelect), m_db));
            while (m_model->canFetchMore())
                m_model->fetchMore();
            m_proxy = std::make_unique<QSortFilterProxyModel>();
            m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
            m_proxy->setSourceModel(m_model.get());
            m_shown = m_proxy.get();
        } else {
            QSqlQuery query(m_db);
            query.setForwardOnly(true);
            query.exec(QString::fromUtf8(kSelect));
            const int columns = query.record().count();
            m_items = std::make_unique<QStandardItemModel>(0, columns);
            QList<QStandardItem*> row;
            while (query.next()) {
                row.clear();
                for (int c = 0; c < columns; ++c)
                    row.append(new QStandardItem(query.value(c).toString()));
                m_items->appendRow(row);
            }
            m_shown = m_items.get();
        }
        m_view = std::make_unique<QTableView>();
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setModel(m_shown);
        m_view->resize(681, 393);
        m_view->show();
    }

    void sort(int column, Qt::SortOrder order) { m_view->sortByColumn(column, order); }

    int search(const QString& typed)
    {
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
            typed.trimmed() + QLatin1Char('*'), QRegularExpression::UnanchoredWildcardConversion));
        const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()));
        QItemSelection selection;
        const int rows = m_shown->rowCount();
        const int last = m_shown->columnCount() - 1;
        int found = 0;
        for (int r = 0; r < rows; ++r) {
            if (!anchored.match(m_shown->index(r, 0).data().toString().trimmed()).hasMatch())
                continue;
            const int first = r;
            while (r + 1 < rows && anchored.match(m_shown->index(r + 1, 0).data().toString().trimmed()).hasMatch())
                ++r;
            found += r - first + 1;
            selection.append(QItemSelectionRange(m_shown->index(first, 0), m_shown->index(r, last)));
        }
        m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        m_view->setFocus();
        return found;
    }

private:
    QtKind m_kind;
    QSqlDatabase m_db;
    std::unique_ptr<QSqlQueryModel> m_model;
    std::unique_ptr<QSortFilterProxyModel> m_proxy;
    std::unique_ptr<QStandardItemModel> m_items;
    QAbstractItemModel* m_shown = nullptr;
    std::unique_ptr<QTableView> m_view;
};

void qtFill(benchmark::State& state, QtKind kind)
{
    const std::int64_t rows = state.range(0);
    const PlainPeer peer(rows);
    QtPeer qt(rows, kind);
    if (!qt.ok()) {
        state.SkipWithError("no QSQLITE driver");
        return;
    }
    double peakPerRow = -1;
    auto pass = [&] {
        qt.clear();  // the last fill's memory is not this one's
        const PeakMeter meter;
        const auto start = Clock::now();
        qt.fill();
        painted(state, qt.view());
        const double seconds = bench::secondsSince(start);
        peakPerRow = std::max(peakPerRow, meter.perRow(rows));
        if (qt.rowCount() != rows)
            state.SkipWithError("the peer does not hold every row");
        return seconds;
    };
    timeFills(state, peer, pass, peakPerRow);
}

// The peer filled and painted once, for the passes that work on a full list; false, with
// the reason given to `state`, when Qt has no SQLite driver or the list never painted.
bool filledAndPainted(benchmark::State& state, QtPeer& qt)
{
    if (!qt.ok()) {
        state.SkipWithError("no QSQLITE driver");
        return false;
    }
    qt.fill();
    return painted(state, qt.view());
}

void qtHeaderSort(benchmark::State& state, QtKind kind)
{
    const std::int64_t rows = state.range(0);
    const int column = int(state.range(1));
    const PlainPeer peer(rows);
    QtPeer qt(rows, kind);
    if (!filledAndPainted(state, qt))
        return;
    bench::Turns turns;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        state.PauseTiming();
        qt.sort((column + 1) % 5, Qt::AscendingOrder);
        if (!painted(state, qt.view()))
            break;
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] {
            const auto start = Clock::now();
            qt.sort(column, Qt::AscendingOrder);
            painted(state, qt.view());
            return bench::secondsSince(start);
        }));
    }
    report(state, turns);
}

void qtSearch(benchmark::State& state, QtKind kind)
{
    const std::int64_t rows = state.range(0);
    const PlainPeer peer(rows);
    QtPeer qt(rows, kind);
    if (!filledAndPainted(state, qt))
        return;
    bench::Turns turns;
    int matches = 0;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        state.PauseTiming();
        qt.view()->clearSelection();
        qt.view()->viewport()->update();
        if (!painted(state, qt.view()))
            break;
        state.ResumeTiming();
        state.SetIterationTime(turns.take(peer, [&] {
            const auto start = Clock::now();
            matches = qt.search(QStringLiteral("*77"));
            qt.view()->viewport()->update();
            painted(state, qt.view());
            return bench::secondsSince(start);
        }));
    }
    report(state, turns);
    state.counters["matches"] = double(matches);
}

void BM_QtFill(benchmark::State& state) { qtFill(state, QtKind::QueryModel); }
void BM_QtItemsFill(benchmark::State& state) { qtFill(state, QtKind::ItemModel); }
void BM_QtHeaderSort(benchmark::State& state) { qtHeaderSort(state, QtKind::QueryModel); }
void BM_QtItemsHeaderSort(benchmark::State& state) { qtHeaderSort(state, QtKind::ItemModel); }
void BM_QtSearch(benchmark::State& state) { qtSearch(state, QtKind::QueryModel); }
void BM_QtItemsSearch(benchmark::State& state) { qtSearch(state, QtKind::ItemModel); }

void sizes(benchmark::internal::Benchmark* b, std::int64_t limit, int rounds)
{
    for (std::int64_t rows : {100'000, 1'000'000, 5'000'000}) {
        if (rows <= limit)
            b->Arg(rows);
    }
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds);
}

void sortSizes(benchmark::internal::Benchmark* b, std::int64_t limit, std::initializer_list<int> columns, int rounds)
{
    for (std::int64_t rows : {100'000, 1'000'000, 5'000'000}) {
        for (int column : columns) {
            if (rows <= limit)
                b->Args({rows, column});
        }
    }
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(rounds);
}

BENCHMARK(BM_Fill)->Apply([](auto* b) { sizes(b, 5'000'000, 5); });
BENCHMARK(BM_Window)->Apply([](auto* b) { sizes(b, 5'000'000, 5); });
BENCHMARK(BM_QtFill)->Apply([](auto* b) { sizes(b, kQtPeerLimit, 3); });
BENCHMARK(BM_QtItemsFill)->Apply([](auto* b) { sizes(b, kQtPeerLimit, 1); });
BENCHMARK(BM_HeaderSort)->Apply([](auto* b) { sortSizes(b, 5'000'000, {0, 1, 2, 3, 4}, 5); });
BENCHMARK(BM_QtHeaderSort)->Apply([](auto* b) { sortSizes(b, kQtPeerLimit, {1}, 1); });
BENCHMARK(BM_QtItemsHeaderSort)->Apply([](auto* b) { sortSizes(b, kQtPeerLimit, {1}, 1); });
BENCHMARK(BM_Search)->Apply([](auto* b) { sizes(b, 5'000'000, 5); });
BENCHMARK(BM_QtSearch)->Apply([](auto* b) { sizes(b, kQtPeerLimit, 1); });
BENCHMARK(BM_QtItemsSearch)->Apply([](auto* b) { sizes(b, kQtPeerLimit, 1); });
BENCHMARK(BM_Scroll)->Apply([](auto* b) { sizes(b, 5'000'000, 20); });

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each table is made when a benchmark first needs it, outside the timed part.
    return bench::runBenchmarks(argc, argv, [] {});
}

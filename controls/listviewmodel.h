#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The rows of a report-view list, built for a million of them.
//
// Every cell's text lives in one UTF-8 store (chunks, so growing never copies it);
// a row is one record there, found through a 32-bit offset. A QString is made only in
// data() and in the readers below. An unset cell and an empty one are the same: both
// read as "".
//
// Rows have two numbers: the storage row (Row: the order of appending, stable across
// sorts, what ListItem handles keep) and the position (the view's row, after sorting).
//
// Appended rows reach the views only at commitRows(), as one insertion, so a fill of
// any size costs one rowsInserted. count() includes them before that; rowCount() not.
//
// Text order (sortBy): case-insensitive, by character code after case folding, so
// digits come before letters and "abc" before "ABD"; rows with equal texts keep the
// order in which they were appended, in both directions.
//
// Limits: 4 GiB of text and MaxRows rows; beyond them appending throws
// platform::Error 7 "Out of memory".
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using Row = std::uint32_t;
    static constexpr qsizetype MaxRows = (qsizetype(1) << 28) - 1;

    explicit ListViewModel(QObject* parent = nullptr);
    ~ListViewModel() override;

    // Column headers. Adding or clearing them is announced to views at once.
    int headerCount() const { return int(m_headers.size()); }
    int addHeader(const QString& text);  // returns the new zero-based column
    QString headerText(int column) const { return m_headers.value(column); }
    void setHeaderText(int column, const QString& text);
    void clearHeaders();

    // Rows, by storage row.
    qsizetype count() const { return qsizetype(m_rowOffset.size()); }
    // Room for `rows` more rows, so a fill of known size never regrows its arrays.
    void reserve(qsizetype rows);
    Row appendRow(QStringView firstColumn);
    Row appendRow(std::span<const QStringView> cells);
    // Cells given as UTF-8 (invalid sequences become U+FFFD).
    Row appendRowUtf8(std::span<const std::string_view> cells);
    // A chunk of the text store, mapped from the system by itself: freed, it goes back at
    // once, whichever thread filled it.
    struct Block {
        struct Unmap {
            std::size_t size = 0;
            void operator()(char* p) const;
        };
        std::unique_ptr<char, Unmap> memory;
        static Block map(std::size_t size);
        char* data() const { return memory.get(); }
        std::size_t size() const { return memory.get_deleter().size; }
    };

    // A worker's share of appendRowsUtf8: its records go to chunks of its own, which
    // join the store, in order, once every worker has ended.
    class RowSink {
    public:
        RowSink() = default;
        RowSink(RowSink&&) noexcept = default;
        RowSink& operator=(RowSink&&) noexcept = default;
        // The share's next row, cells as appendRowUtf8 takes them. Throws 7 "Out of
        // memory" beyond the share's rows or 4 GiB of text.
        void add(std::span<const std::string_view> cells);

    private:
        friend class ListViewModel;
        char* allocate(std::size_t size, std::uint32_t& offset);
        void trim();

        std::uint32_t* m_next = nullptr;  // the share's entries of m_rowOffset, local addresses
        std::uint32_t* m_end = nullptr;
        std::vector<Block> m_chunks;
        std::uint64_t m_writeOffset = 0;  // local: the share's chunks one after another
        std::uint64_t m_writeEnd = 0;
    };
    // Appends up to `count` rows built on several threads at once. [0, count) is cut into
    // consecutive shares; build(first, last, sink) runs on one worker per share and adds
    // rows first, first + 1, ... to its sink. A share that adds fewer rows than it was
    // given ends the append there: the shares after it are dropped, so the rows appended
    // are always the first ones, in order. `build` must only read what other threads may
    // read at the same time. Returns the rows appended; they reach views at commitRows().
    using RowBuilder = std::function<void(qsizetype first, qsizetype last, RowSink& sink)>;
    qsizetype appendRowsUtf8(qsizetype count, const RowBuilder& build);
    // Any column, set or not; columns beyond the headers are kept but not shown.
    void setCell(Row row, int column, QStringView text);
    QString cell(Row row, int column) const;
    // The stored UTF-8 bytes, valid until the next change of the model.
    std::string_view cellUtf8(Row row, int column) const;
    // The text decoded into `buffer` (reused, so a scan over every row allocates once).
    QStringView cellView(Row row, int column, QString& buffer) const;
    // Removes every row (announced at once); headers stay.
    void clearRows();
    // Changes at every clearRows(): lets handles notice that their row is gone.
    std::uint32_t generation() const { return m_generation; }

    qsizetype pendingRows() const { return count() - m_exposed; }
    // Announces the rows appended since the last commit; with sorting on, places them
    // in order (a fill into an empty list is sorted before views see it).
    void commitRows();

    // Positions: the view's rows, zero-based, over the committed rows.
    Row rowAt(qsizetype position) const { return m_order.empty() ? Row(position) : m_order[position]; }
    // A hint that the row at `position` is read soon: a walk over the list in its order
    // jumps through the store, and the hint lets those reads overlap.
    void prefetch(qsizetype position) const
    {
        if (position + 32 < m_exposed)
            prefetchAddress(&m_rowOffset[rowAt(position + 32)]);
        if (position + 16 < m_exposed)
            prefetchAddress(at(m_rowOffset[rowAt(position + 16)]));
    }
    // Whether positions are still storage rows (nothing was ever sorted).
    bool inAppendOrder() const { return m_order.empty(); }
    // The position of a committed row, or -1. The first call after a change of order
    // builds an inverse index (4 bytes a row); later calls are constant time.
    qsizetype positionOf(Row row) const;

    // Sorting. With sorting on, setSorting and every commit of new rows re-sort (a
    // layout change that keeps persistent indexes). Turning it off keeps the order.
    bool isSorted() const { return m_sorted; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Records the settings; the sort itself runs at the next commitRows().
    void setSorting(bool on, int column, Qt::SortOrder order);
    // Whether the next commitRows() changes the order of rows that views already show.
    bool reorderPending() const;

    // Selection flags, by storage row: the selection itself (RowSelectionModel changes
    // them for the view, which draws them).
    bool isSelected(Row row) const { return (m_selected[row >> 6] >> (row & 63)) & 1; }
    void setSelected(Row row, bool on);
    void clearSelected();
    qsizetype selectedCount() const { return m_selectedCount; }

    // Bytes held for the rows: text store, offsets, order and flags.
    std::size_t memoryUsage() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // setSorting(true, column, order), then commitRows().
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct SortEntry;

    char* at(std::uint32_t offset) const { return m_slotBase[offset >> SlotBits] + (offset & SlotMask); }
    // GCC 12 drops __builtin_prefetch inside such small inline members; the instruction stays.
    static void prefetchAddress(const void* p)
    {
#if defined(__x86_64__) || defined(__i386__)
        asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
        __builtin_prefetch(p);
#endif
    }
    // A size rounded up to whole slots, one at least.
    static std::size_t wholeSlots(std::size_t size);
    // The store's address of the next chunk added.
    std::uint64_t nextAddress() const;
    // Maps `chunk` into the slots after the last; returns its address.
    std::uint64_t addChunk(Block chunk);
    char* allocate(std::size_t size, std::uint32_t& offset);
    std::size_t recordSize(Row row) const;
    Row newRow(std::uint32_t offset);
    void writeRecord(Row row, const std::string& record);
    void applySort();
    SortEntry sortEntry(Row row, std::size_t depth, std::string& scratch) const;
    void cellChanged(Row row, int column);

    static constexpr unsigned SlotBits = 16;
    static constexpr std::uint32_t SlotMask = (1u << SlotBits) - 1;

    QStringList m_headers;

    // Text store: chunks mapped into one 32-bit address space of 64 KiB slots.
    std::vector<Block> m_chunks;
    std::vector<char*> m_slotBase;
    std::uint64_t m_writeOffset = 0;
    std::uint64_t m_writeEnd = 0;
    std::size_t m_storeBytes = 0;

    std::vector<std::uint32_t> m_rowOffset;   // record of each storage row
    std::vector<Row> m_order;                 // position -> row; empty while unsorted
    mutable std::vector<std::uint32_t> m_inverse;  // row -> position, built on demand
    std::vector<std::uint64_t> m_selected;    // one bit per storage row
    qsizetype m_selectedCount = 0;
    qsizetype m_exposed = 0;
    std::uint32_t m_generation = 0;
    static constexpr Row NoRow = 0xFFFFFFFFu;
    Row m_tailRow = NoRow;  // the row whose record ends the store: edited in place

    bool m_sorted = false;
    bool m_sortPending = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace platform

#include "listviewmodel.h"

#include "platform/error.h"
#include "platform/valuetext.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include <sys/mman.h>

namespace platform {

namespace {

constexpr std::size_t MinChunk = std::size_t(1) << 16;
constexpr std::size_t MaxChunk = std::size_t(1) << 18;
constexpr std::uint64_t AddressSpace = std::uint64_t(1) << 32;
// A sort key holds 15 bytes of text and, in its last byte, the sort state: the number of
// bytes left when the text ends within the key (0 to 15), else Continuing. Dates
// ("2020-01-31") and short codes fit whole, so they sort in one pass.
constexpr std::size_t KeyBytes = 15;
constexpr std::uint64_t Continuing = 16;

// Records are LEB128 counts and lengths followed by the bytes:
// [cells] [length 0] [bytes 0] [length 1] [bytes 1] ...
inline std::size_t varintSize(std::size_t v)
{
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline char* putVarint(char* p, std::size_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7f) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

inline const char* getVarint(const char* p, std::size_t& v)
{
    auto b = static_cast<unsigned char>(*p++);
    v = b & 0x7f;
    unsigned shift = 7;
    while (b & 0x80) {
        b = static_cast<unsigned char>(*p++);
        v |= std::size_t(b & 0x7f) << shift;
        shift += 7;
    }
    return p;
}

inline std::size_t utf8Length(QStringView s)
{
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    std::size_t len = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            len += 1;
        } else if (c < 0x800) {
            len += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            len += 4;
            ++i;
        } else {
            len += 3;  // a lone surrogate becomes U+FFFD
        }
    }
    return len;
}

inline char* putUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | (c >> 6));
        *p++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xF0 | (c >> 18));
        *p++ = char(0x80 | ((c >> 12) & 0x3F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    return p;
}

inline char* encodeUtf8(QStringView s, char* p)
{
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
        } else if (!QChar::isSurrogate(c)) {
            p = putUtf8(p, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            p = putUtf8(p, QChar::surrogateToUcs4(c, u[i + 1]));
            ++i;
        } else {
            p = putUtf8(p, QChar::ReplacementCharacter);
        }
    }
    return p;
}

// Stored text is valid UTF-8; the bounds only guard against a damaged record.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned c = *p++;
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    if (end - p < extra) {
        p = end;
        return QChar::ReplacementCharacter;
    }
    char32_t v = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k)
        v = (v << 6) | (*p++ & 0x3F);
    return v;
}

// Valid UTF-8 as it stands; anything else through Qt's decoder, which puts U+FFFD for
// each bad sequence.
inline std::string_view sanitized(std::string_view s, std::string& holder)
{
    if (QByteArrayView(s.data(), qsizetype(s.size())).isValidUtf8())
        return s;
    holder = valuetext::fromUtf8(s.data(), qsizetype(s.size())).toStdString();
    return holder;
}

// Workers for `n` items, one for each `share` of them, up to 8 and the cores there are:
// below one share, starting a thread costs more than it saves.
unsigned workersFor(std::size_t n, std::size_t share = 131072)
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<std::size_t>(n / share, 1, std::min(cores, 8u)));
}

// Runs work(worker) on `workers` threads, this one included; the first exception a
// worker throws is thrown here once all have ended.
template <class Work>
void runWorkers(unsigned workers, const Work& work)
{
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto guarded = [&](unsigned w) {
        try {
            work(w);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(guarded, w);
    guarded(0);
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

// The size of the record of these cells, or 0 when one of them is not valid UTF-8.
inline std::size_t utf8RecordSize(std::span<const std::string_view> cells)
{
    std::size_t size = varintSize(cells.size());
    bool valid = true;
    for (const auto& c : cells) {
        size += varintSize(c.size()) + c.size();
        valid = valid && QByteArrayView(c.data(), qsizetype(c.size())).isValidUtf8();
    }
    return valid ? size : 0;
}

inline void putUtf8Record(char* p, std::span<const std::string_view> cells)
{
    p = putVarint(p, cells.size());
    for (const auto& c : cells) {
        p = putVarint(p, c.size());
        if (!c.empty())
            std::memcpy(p, c.data(), c.size());
        p += c.size();
    }
}

// Writes the record of these cells at allocate(size); a cell that is not valid UTF-8 is
// written with every bad sequence replaced.
template <class Allocate>
void placeUtf8Record(std::span<const std::string_view> cells, const Allocate& allocate)
{
    if (const std::size_t size = utf8RecordSize(cells)) {
        putUtf8Record(allocate(size), cells);
        return;
    }
    std::vector<std::string> holders(cells.size());
    std::vector<std::string_view> clean(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        clean[i] = sanitized(cells[i], holders[i]);
    placeUtf8Record(clean, allocate);
}

} // namespace

// Packed to 20 bytes: a sort holds one per row.
struct __attribute__((packed, aligned(4))) ListViewModel::SortEntry {
    std::uint64_t high;  // key bytes 0 to 7, big-endian
    std::uint64_t low;   // key bytes 8 to 14, then the sort state
    Row row;
};
static_assert(sizeof(ListViewModel::Row) == 4);

ListViewModel::Block ListViewModel::Block::map(std::size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw Error::outOfMemory();
    return {std::unique_ptr<char, Unmap>(static_cast<char*>(p), Unmap{size})};
}

void ListViewModel::Block::Unmap::operator()(char* p) const { munmap(p, size); }

ListViewModel::ListViewModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ListViewModel::~ListViewModel() = default;

int ListViewModel::addHeader(const QString& text)
{
    const int column = headerCount();
    beginInsertColumns({}, column, column);
    m_headers.append(text);
    endInsertColumns();
    return column;
}

void ListViewModel::setHeaderText(int column, const QString& text)
{
    if (column < 0 || column >= headerCount())
        return;
    m_headers[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListViewModel::clearHeaders()
{
    if (m_headers.isEmpty())
        return;
    beginRemoveColumns({}, 0, headerCount() - 1);
    m_headers.clear();
    endRemoveColumns();
}

void ListViewModel::reserve(qsizetype rows)
{
    if (rows <= 0)
        return;
    const auto total = std::size_t(std::min(count() + rows, MaxRows));
    m_rowOffset.reserve(total);
    m_selected.reserve((total + 63) / 64);
    if (!m_order.empty())
        m_order.reserve(total);
}

std::size_t ListViewModel::wholeSlots(std::size_t size)
{
    const std::size_t slot = std::size_t(1) << SlotBits;
    return std::max(slot, (size + slot - 1) / slot * slot);
}

std::uint64_t ListViewModel::nextAddress() const
{
    return std::uint64_t(m_slotBase.size()) << SlotBits;
}

std::uint64_t ListViewModel::addChunk(Block chunk)
{
    const std::uint64_t start = nextAddress();
    for (std::size_t s = 0; s < chunk.size(); s += std::size_t(1) << SlotBits)
        m_slotBase.push_back(chunk.data() + s);
    m_storeBytes += chunk.size();
    m_chunks.push_back(std::move(chunk));
    return start;
}

char* ListViewModel::allocate(std::size_t size, std::uint32_t& offset)
{
    if (m_writeOffset + size > m_writeEnd) {
        const std::size_t chunk =
            std::max(std::min(MaxChunk, MinChunk << std::min<std::size_t>(m_chunks.size(), 8)), wholeSlots(size));
        if (nextAddress() + chunk > AddressSpace)
            throw Error::outOfMemory();
        m_writeOffset = addChunk(Block::map(chunk));
        m_writeEnd = m_writeOffset + chunk;
    }
    offset = std::uint32_t(m_writeOffset);
    m_writeOffset += size;
    return at(offset);
}

ListViewModel::Row ListViewModel::newRow(std::uint32_t offset)
{
    const auto row = Row(m_rowOffset.size());
    m_rowOffset.push_back(offset);
    m_tailRow = row;
    if ((row & 63) == 0)
        m_selected.push_back(0);
    return row;
}

ListViewModel::Row ListViewModel::appendRow(QStringView firstColumn)
{
    return appendRow(std::span<const QStringView>(&firstColumn, 1));
}

ListViewModel::Row ListViewModel::appendRow(std::span<const QStringView> cells)
{
    if (count() >= MaxRows)
        throw Error::outOfMemory();
    constexpr std::size_t Inline = 32;
    std::size_t lengthsInline[Inline];
    std::vector<std::size_t> lengthsHeap;
    std::size_t* lengths = lengthsInline;
    if (cells.size() > Inline) {
        lengthsHeap.resize(cells.size());
        lengths = lengthsHeap.data();
    }
    std::size_t size = varintSize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        lengths[i] = utf8Length(cells[i]);
        size += varintSize(lengths[i]) + lengths[i];
    }
    std::uint32_t offset;
    char* p = allocate(size, offset);
    p = putVarint(p, cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        p = putVarint(p, lengths[i]);
        p = encodeUtf8(cells[i], p);
    }
    return newRow(offset);
}

ListViewModel::Row ListViewModel::appendRowUtf8(std::span<const std::string_view> cells)
{
    if (count() >= MaxRows)
        throw Error::outOfMemory();
    std::uint32_t offset;
    placeUtf8Record(cells, [&](std::size_t size) { return allocate(size, offset); });
    return newRow(offset);
}

char* ListViewModel::RowSink::allocate(std::size_t size, std::uint32_t& offset)
{
    if (m_writeOffset + size > m_writeEnd) {
        const std::size_t chunk = std::max(MaxChunk, wholeSlots(size));
        if (m_writeEnd + chunk > AddressSpace)
            throw Error::outOfMemory();
        m_chunks.push_back(Block::map(chunk));
        m_writeOffset = m_writeEnd;
        m_writeEnd += chunk;
    }
    offset = std::uint32_t(m_writeOffset);
    const Block& last = m_chunks.back();
    char* p = last.data() + (m_writeOffset - (m_writeEnd - last.size()));
    m_writeOffset += size;
    return p;
}

void ListViewModel::RowSink::add(std::span<const std::string_view> cells)
{
    if (m_next == m_end)
        throw Error::outOfMemory();
    std::uint32_t offset;
    placeUtf8Record(cells, [&](std::size_t size) { return allocate(size, offset); });
    *m_next++ = offset;
}

// The last chunk keeps whole slots only up to what it holds.
void ListViewModel::RowSink::trim()
{
    if (m_chunks.empty())
        return;
    const std::size_t size = m_chunks.back().size();
    const std::size_t used = std::size_t(m_writeOffset - (m_writeEnd - size));
    const std::size_t kept = wholeSlots(used);
    if (kept >= size)
        return;
    Block smaller = Block::map(kept);
    std::memcpy(smaller.data(), m_chunks.back().data(), used);
    m_chunks.back() = std::move(smaller);
    m_writeEnd -= size - kept;
}

qsizetype ListViewModel::appendRowsUtf8(qsizetype count, const RowBuilder& build)
{
    // Rows beyond the limit are left to the caller, whose appendRowUtf8 refuses them.
    count = std::min(count, MaxRows - this->count());
    if (count <= 0)
        return 0;
    const std::size_t base = m_rowOffset.size();
    m_rowOffset.resize(base + std::size_t(count));
    // Formatting a row costs more than keying it for a sort: smaller shares pay.
    const unsigned workers = workersFor(std::size_t(count), 32768);
    std::vector<RowSink> sinks(workers);
    std::vector<qsizetype> firsts(workers + 1);
    for (unsigned w = 0; w <= workers; ++w)
        firsts[w] = qsizetype(std::uint64_t(count) * w / workers);
    for (unsigned w = 0; w < workers; ++w) {
        sinks[w].m_next = m_rowOffset.data() + base + std::size_t(firsts[w]);
        sinks[w].m_end = m_rowOffset.data() + base + std::size_t(firsts[w + 1]);
    }
    try {
        runWorkers(workers, [&](unsigned w) {
            build(firsts[w], firsts[w + 1], sinks[w]);
            sinks[w].trim();
        });
    } catch (...) {
        m_rowOffset.resize(base);
        throw;
    }

    // The shares join the store in order, each mapped to the slots after the last.
    std::size_t appended = 0;
    for (unsigned w = 0; w < workers; ++w) {
        RowSink& sink = sinks[w];
        const std::uint64_t start = nextAddress();
        if (start + sink.m_writeEnd > AddressSpace)
            break;
        for (Block& chunk : sink.m_chunks)
            addChunk(std::move(chunk));
        std::uint32_t* offsets = m_rowOffset.data() + base + std::size_t(firsts[w]);
        const auto added = std::size_t(sink.m_next - offsets);
        for (std::size_t i = 0; i < added; ++i)
            offsets[i] += std::uint32_t(start);
        if (added > 0) {
            m_writeOffset = start + sink.m_writeOffset;
            m_writeEnd = start + sink.m_writeEnd;
            m_tailRow = Row(base + std::size_t(firsts[w]) + added - 1);
        }
        appended = std::size_t(firsts[w]) + added;
        if (sink.m_next < sink.m_end)
            break;
    }
    m_rowOffset.resize(base + appended);
    m_selected.resize((m_rowOffset.size() + 63) / 64, 0);
    return qsizetype(appended);
}

std::string_view ListViewModel::cellUtf8(Row row, int column) const
{
    if (row >= m_rowOffset.size() || column < 0)
        return {};
    const char* p = at(m_rowOffset[row]);
    std::size_t cells;
    p = getVarint(p, cells);
    if (std::size_t(column) >= cells)
        return {};
    std::size_t len;
    for (int i = 0; i < column; ++i) {
        p = getVarint(p, len);
        p += len;
    }
    p = getVarint(p, len);
    return {p, len};
}

std::size_t ListViewModel::recordSize(Row row) const
{
    const char* start = at(m_rowOffset[row]);
    std::size_t cells;
    const char* p = getVarint(start, cells);
    for (std::size_t i = 0; i < cells; ++i) {
        std::size_t len;
        p = getVarint(p, len);
        p += len;
    }
    return std::size_t(p - start);
}

QString ListViewModel::cell(Row row, int column) const
{
    const auto s = cellUtf8(row, column);
    return valuetext::fromUtf8(s.data(), qsizetype(s.size()));
}

QStringView ListViewModel::cellView(Row row, int column, QString& buffer) const
{
    const auto s = cellUtf8(row, column);
    if (buffer.size() < qsizetype(s.size()))
        buffer.resize(qsizetype(s.size()));
    char16_t* out = reinterpret_cast<char16_t*>(buffer.data());
    char16_t* o = out;
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const auto end = p + s.size();
    while (p < end) {
        if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
        const char32_t c = nextUtf8(p, end);
        if (QChar::requiresSurrogates(c)) {
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
        } else {
            *o++ = char16_t(c);
        }
    }
    return QStringView(out, o - out);
}

void ListViewModel::writeRecord(Row row, const std::string& record)
{
    if (row == m_tailRow)
        m_writeOffset = m_rowOffset[row];  // the last record written: rewrite it in place
    std::uint32_t offset;
    char* p = allocate(record.size(), offset);
    std::memcpy(p, record.data(), record.size());
    m_rowOffset[row] = offset;
    m_tailRow = row;
}

void ListViewModel::setCell(Row row, int column, QStringView text)
{
    if (row >= m_rowOffset.size() || column < 0)
        return;
    const std::uint32_t offset = m_rowOffset[row];
    const char* start = at(offset);
    std::size_t cells;
    getVarint(start, cells);
    const std::size_t len = utf8Length(text);

    // A fill sets the cells of its newest row left to right: append in place.
    if (std::size_t(column) >= cells && column < 127 && row == m_tailRow) {
        const std::size_t extra = (std::size_t(column) - cells) + varintSize(len) + len;
        if (m_writeOffset + extra <= m_writeEnd) {
            char* p = at(std::uint32_t(m_writeOffset));
            std::memset(p, 0, std::size_t(column) - cells);
            p += std::size_t(column) - cells;
            p = putVarint(p, len);
            encodeUtf8(text, p);
            *at(offset) = char(column + 1);
            m_writeOffset += extra;
            cellChanged(row, column);
            return;
        }
    }

    const std::size_t newCells = std::max(cells, std::size_t(column) + 1);
    std::string record;
    record.resize(recordSize(row) + varintSize(newCells) + varintSize(len) + len + newCells);
    char* w = putVarint(record.data(), newCells);
    const char* p = start + varintSize(cells);
    for (std::size_t i = 0; i < newCells; ++i) {
        std::size_t cellLen = 0;
        const char* cellBytes = nullptr;
        if (i < cells) {
            p = getVarint(p, cellLen);
            cellBytes = p;
            p += cellLen;
        }
        if (i == std::size_t(column)) {
            w = putVarint(w, len);
            w = encodeUtf8(text, w);
        } else {
            w = putVarint(w, cellLen);
            if (cellLen)
                std::memcpy(w, cellBytes, cellLen);
            w += cellLen;
        }
    }
    record.resize(std::size_t(w - record.data()));
    writeRecord(row, record);
    cellChanged(row, column);
}

void ListViewModel::cellChanged(Row row, int column)
{
    if (qsizetype(row) >= m_exposed || column >= headerCount())
        return;
    const QModelIndex i = index(int(positionOf(row)), column);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ListViewModel::clearRows()
{
    const bool announce = m_exposed > 0;
    if (announce)
        beginRemoveRows({}, 0, int(m_exposed - 1));
    // Give the memory back: a requery refills from nothing.
    std::vector<Block>().swap(m_chunks);
    std::vector<char*>().swap(m_slotBase);
    std::vector<std::uint32_t>().swap(m_rowOffset);
    std::vector<Row>().swap(m_order);
    std::vector<std::uint32_t>().swap(m_inverse);
    std::vector<std::uint64_t>().swap(m_selected);
    m_writeOffset = m_writeEnd = 0;
    m_storeBytes = 0;
    m_tailRow = NoRow;
    m_selectedCount = 0;
    m_exposed = 0;
    m_sortPending = false;
    ++m_generation;
    if (announce)
        endRemoveRows();
}

qsizetype ListViewModel::positionOf(Row row) const
{
    if (qsizetype(row) >= m_exposed)
        return -1;
    if (m_order.empty())
        return qsizetype(row);
    if (m_inverse.empty()) {
        m_inverse.resize(m_order.size());
        for (std::size_t p = 0; p < m_order.size(); ++p)
            m_inverse[m_order[p]] = std::uint32_t(p);
    }
    return qsizetype(m_inverse[row]);
}

void ListViewModel::setSorting(bool on, int column, Qt::SortOrder order)
{
    m_sorted = on;
    m_sortColumn = std::max(column, 0);
    m_sortOrder = order;
    m_sortPending = on;
}

bool ListViewModel::reorderPending() const
{
    return m_exposed > 0 && ((m_sortPending && m_exposed > 1) || (m_sorted && pendingRows() > 0));
}

void ListViewModel::commitRows()
{
    const qsizetype total = count();
    if (total > m_exposed) {
        if (!m_order.empty()) {
            if (m_order.capacity() < std::size_t(total))
                m_order.reserve(std::max(std::size_t(total), m_order.capacity() * 3 / 2));
            for (qsizetype r = qsizetype(m_order.size()); r < total; ++r)
                m_order.push_back(Row(r));
        }
        std::vector<std::uint32_t>().swap(m_inverse);
        if (m_sorted) {
            if (m_exposed == 0) {
                // Nothing is shown yet: sort first, then announce the rows in order.
                m_exposed = total;
                applySort();
                m_exposed = 0;
                m_sortPending = false;
            } else {
                m_sortPending = true;
            }
        }
        beginInsertRows({}, int(m_exposed), int(total - 1));
        m_exposed = total;
        endInsertRows();
    }
    if (m_sortPending) {
        m_sortPending = false;
        if (m_exposed > 1) {
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
            const QModelIndexList from = persistentIndexList();
            std::vector<Row> rows(std::size_t(from.size()));
            for (qsizetype i = 0; i < from.size(); ++i)
                rows[std::size_t(i)] = rowAt(from[i].row());
            applySort();
            if (!from.isEmpty()) {
                // Few persistent indexes (the current item, the hovered one): find their
                // new positions with one pass over the order, through a bitmap.
                std::vector<std::uint64_t> wanted((std::size_t(m_exposed) + 63) / 64);
                for (Row r : rows)
                    wanted[r >> 6] |= std::uint64_t(1) << (r & 63);
                QHash<Row, int> newPosition;
                for (qsizetype p = 0; p < m_exposed; ++p) {
                    const Row r = rowAt(p);
                    if ((wanted[r >> 6] >> (r & 63)) & 1)
                        newPosition.insert(r, int(p));
                }
                QModelIndexList to;
                to.reserve(from.size());
                for (qsizetype i = 0; i < from.size(); ++i)
                    to.append(index(newPosition.value(rows[std::size_t(i)]), from[i].column()));
                changePersistentIndexList(from, to);
            }
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        }
    }
}

// The KeyBytes bytes of the case-folded UTF-8 text of the sort column that start at
// byte `depth`, big-endian, zero-padded, followed by the sort state. Equal keys mean
// equal texts, except for Continuing, which compares further at depth + KeyBytes.
ListViewModel::SortEntry ListViewModel::sortEntry(Row row, std::size_t depth, std::string& scratch) const
{
    const std::string_view s = cellUtf8(row, m_sortColumn);
    const std::size_t limit = std::min(s.size(), depth + KeyBytes);
    bool ascii = true;
    for (std::size_t i = 0; i < limit; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    const unsigned char* bytes;
    std::size_t total;
    if (ascii) {
        // Below 0x80 the folded text has the same bytes, lower-cased.
        bytes = reinterpret_cast<const unsigned char*>(s.data());
        total = s.size();
    } else {
        scratch.clear();
        auto p = reinterpret_cast<const unsigned char*>(s.data());
        const auto end = p + s.size();
        char buf[4];
        while (p < end && scratch.size() <= depth + KeyBytes) {
            const char32_t c = QChar::toCaseFolded(nextUtf8(p, end));
            scratch.append(buf, std::size_t(putUtf8(buf, c) - buf));
        }
        bytes = reinterpret_cast<const unsigned char*>(scratch.data());
        total = scratch.size();
    }
    const std::size_t left = total > depth ? std::min(KeyBytes, total - depth) : 0;
    unsigned char key[16] = {};
    if (left)
        std::memcpy(key, bytes + depth, left);
    for (unsigned char& b : key)  // a fixed count, so that it runs as vector code
        b = static_cast<unsigned char>(b + (unsigned(b - 'A') < 26u ? 'a' - 'A' : 0));
    key[KeyBytes] = static_cast<unsigned char>(total <= depth + KeyBytes ? left : Continuing);
    std::uint64_t high, low;
    std::memcpy(&high, key, 8);
    std::memcpy(&low, key + 8, 8);
    high = __builtin_bswap64(high);
    low = __builtin_bswap64(low);
    return {high, low, row};
}

namespace {

// Byte d of an entry's full order: 16 key bytes, then the storage row's 4 bytes,
// big-endian, which break ties between equal texts.
template <class Entry>
inline unsigned keyByte(const Entry& e, unsigned d)
{
    if (d >= 16)
        return unsigned(e.row >> (8 * (19 - d))) & 0xFF;
    const std::uint64_t half = d < 8 ? e.high : e.low;
    return unsigned(half >> (56 - 8 * (d & 7))) & 0xFF;
}

// The first byte at or after d in which the entries of [first, last) differ, or 20.
template <class Entry>
unsigned firstDifference(const Entry* first, const Entry* last, unsigned d)
{
    std::uint64_t high = 0, low = 0;
    std::uint32_t row = 0;
    for (const Entry* e = first + 1; e != last; ++e) {
        high |= e->high ^ first->high;
        low |= e->low ^ first->low;
        row |= e->row ^ first->row;
    }
    const unsigned from = high ? unsigned(__builtin_clzll(high)) / 8
        : low                  ? 8 + unsigned(__builtin_clzll(low)) / 8
        : row                  ? 16 + unsigned(__builtin_clz(row)) / 8
                               : 20;
    return std::max(from, d);
}

// One level of a most significant byte first sort, in place (American flag sort): the
// entries of [first, last) go into buckets by byte d, skipping the bytes they all share.
// Returns the byte that split them (20: all entries are equal); fills start and count.
template <class Entry>
unsigned partition(Entry* first, Entry* last, unsigned d, bool descending, Entry** start, std::size_t* count)
{
    while (d < 20) {
        std::fill(count, count + 256, std::size_t(0));
        for (auto* e = first; e != last; ++e)
            ++count[keyByte(*e, d)];
        if (count[keyByte(*first, d)] == std::size_t(last - first)) {
            // A common prefix, the padding of short texts: one pass finds the next byte.
            d = firstDifference(first, last, d + 1);
            continue;
        }
        const bool down = descending && d < 16;  // rows always ascend
        Entry* next[256];
        Entry* at = first;
        for (unsigned k = 0; k < 256; ++k) {
            const unsigned b = down ? 255 - k : k;
            start[b] = next[b] = at;
            at += count[b];
        }
        for (unsigned k = 0; k < 256; ++k) {
            const unsigned b = down ? 255 - k : k;
            Entry* end = start[b] + count[b];
            while (next[b] != end) {
                Entry e = *next[b];
                unsigned kb = keyByte(e, d);
                while (kb != b) {
                    std::swap(e, *next[kb]++);
                    kb = keyByte(e, d);
                }
                *next[b]++ = e;
            }
        }
        return d;
    }
    return 20;
}

// The full order (key, then storage row), so that the time grows with the rows however
// many texts tie; small buckets go to std::sort with the same order.
template <class Entry, class Less>
void radixSort(Entry* first, Entry* last, unsigned d, bool descending, const Less& less)
{
    if (last - first <= 64) {
        if (last - first > 1 && d < 20)
            std::sort(first, last, less);
        return;
    }
    Entry* start[256];
    std::size_t count[256];
    d = partition(first, last, d, descending, start, count);
    if (d >= 20)
        return;
    for (unsigned b = 0; b < 256; ++b) {
        if (count[b] > 1)
            radixSort(start[b], start[b] + count[b], d + 1, descending, less);
    }
}

// The top levels split here until every bucket is a small share of the whole; the
// buckets, largest first, are then sorted on all workers.
template <class Entry, class Less>
void parallelRadixSort(Entry* first, Entry* last, bool descending, const Less& less)
{
    const std::size_t n = std::size_t(last - first);
    const unsigned workers = workersFor(n);
    if (workers <= 1) {
        radixSort(first, last, 0, descending, less);
        return;
    }
    struct Task {
        Entry* first;
        Entry* last;
        unsigned d;
        std::size_t size() const { return std::size_t(last - first); }
    };
    std::vector<Task> tasks{{first, last, 0}};
    const std::size_t share = n / (4 * workers);
    for (;;) {
        const auto big = std::max_element(tasks.begin(), tasks.end(),
                                          [](const Task& a, const Task& b) { return a.size() < b.size(); });
        if (big->size() <= share || big->size() <= 64)
            break;
        const Task task = *big;
        tasks.erase(big);
        Entry* start[256];
        std::size_t count[256];
        const unsigned d = partition(task.first, task.last, task.d, descending, start, count);
        if (d >= 20)
            continue;
        for (unsigned b = 0; b < 256; ++b) {
            if (count[b] > 1)
                tasks.push_back({start[b], start[b] + count[b], d + 1});
        }
        if (tasks.empty())
            return;
    }
    std::sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.size() > b.size(); });
    std::atomic<std::size_t> next{0};
    runWorkers(workers, [&](unsigned) {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < tasks.size();)
            radixSort(tasks[i].first, tasks[i].last, tasks[i].d, descending, less);
    });
}

} // namespace

// A sort by 16-byte keys, level by level: the rows that tie on a key and go on get the
// next KeyBytes bytes as their key and are sorted among themselves. The storage row
// breaks ties, so equal texts keep the order they were appended in. The first keys are
// read in storage order, front to back through the text store. A list of a few hundred
// thousand rows keys and sorts on several threads (the model is only read meanwhile).
//
// Memory: the entries (20 bytes a row) are the sort's only large buffer. The old order
// is dropped first and the new one is packed into the front of the entries' buffer,
// which then shrinks in place, so the peak stays at 20 bytes a row above the list.
void ListViewModel::applySort()
{
    const auto n = std::size_t(m_exposed);
    if (n == 0)
        return;
    Q_ASSERT(n == std::size_t(count()));
    static_assert(sizeof(SortEntry) == 20);
    std::vector<std::uint32_t>().swap(m_inverse);
    std::vector<Row>().swap(m_order);
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<void, Free> buffer(std::malloc(n * sizeof(SortEntry)));
    if (!buffer)
        throw Error::outOfMemory();
    auto* entries = static_cast<SortEntry*>(buffer.get());
    {
        // Each worker keys a stretch of rows, front to back through the text store.
        const unsigned workers = workersFor(n);
        runWorkers(workers, [&](unsigned w) {
            std::string scratch;
            const std::size_t end = n * (w + 1) / workers;
            for (auto row = Row(n * w / workers); row < end; ++row)
                entries[row] = sortEntry(row, 0, scratch);
        });
    }
    std::string scratch;

    const bool descending = m_sortOrder == Qt::DescendingOrder;
    const auto ascendingLess = [](const SortEntry& a, const SortEntry& b) {
        const std::uint64_t ha = a.high, hb = b.high;
        if (ha != hb)
            return ha < hb;
        const std::uint64_t la = a.low, lb = b.low;
        return la != lb ? la < lb : a.row < b.row;
    };
    const auto descendingLess = [](const SortEntry& a, const SortEntry& b) {
        const std::uint64_t ha = a.high, hb = b.high;
        if (ha != hb)
            return ha > hb;
        const std::uint64_t la = a.low, lb = b.low;
        return la != lb ? la > lb : a.row < b.row;
    };

    struct Run {
        std::uint32_t first;
        std::uint32_t last;
    };
    std::vector<Run> runs{{0, std::uint32_t(n)}};
    std::size_t depth = 0;
    while (!runs.empty()) {
        std::vector<Run> next;
        for (const Run& run : runs) {
            if (descending)
                parallelRadixSort(entries + run.first, entries + run.last, true, descendingLess);
            else
                parallelRadixSort(entries + run.first, entries + run.last, false, ascendingLess);
            for (std::uint32_t i = run.first; i < run.last;) {
                std::uint32_t j = i + 1;
                const std::uint64_t high = entries[i].high, low = entries[i].low;
                while (j < run.last && entries[j].high == high && entries[j].low == low)
                    ++j;
                if (j - i > 1 && (low & 0xFF) == Continuing)
                    next.push_back({i, j});
                i = j;
            }
        }
        depth += KeyBytes;
        // The tied rows lie anywhere in the store: read ahead of the walk.
        for (const Run& run : next) {
            for (std::uint32_t e = run.first; e < run.last; ++e) {
                if (e + 32 < run.last)
                    prefetchAddress(&m_rowOffset[entries[e + 32].row]);
                if (e + 16 < run.last)
                    prefetchAddress(at(m_rowOffset[entries[e + 16].row]));
                entries[e] = sortEntry(entries[e].row, depth, scratch);
            }
        }
        runs = std::move(next);
    }

    // Row p goes to bytes [4p, 4p + 4), which no entry still to be read occupies.
    auto* bytes = static_cast<char*>(buffer.get());
    for (std::size_t p = 0; p < n; ++p) {
        Row row;
        std::memcpy(&row, bytes + p * sizeof(SortEntry) + offsetof(SortEntry, row), sizeof row);
        std::memcpy(bytes + p * sizeof(Row), &row, sizeof row);
    }
    if (void* shrunk = std::realloc(buffer.get(), n * sizeof(Row))) {
        buffer.release();
        buffer.reset(shrunk);
    }
    const auto* rows = static_cast<const Row*>(buffer.get());
    m_order.assign(rows, rows + n);
}

void ListViewModel::setSelected(Row row, bool on)
{
    if (row >= m_rowOffset.size())
        return;
    std::uint64_t& word = m_selected[row >> 6];
    const std::uint64_t bit = std::uint64_t(1) << (row & 63);
    if (bool(word & bit) == on)
        return;
    word ^= bit;
    m_selectedCount += on ? 1 : -1;
}

void ListViewModel::clearSelected()
{
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
}

std::size_t ListViewModel::memoryUsage() const
{
    return m_storeBytes + m_slotBase.capacity() * sizeof(char*) + m_chunks.capacity() * sizeof(void*)
        + m_rowOffset.capacity() * sizeof(std::uint32_t) + m_order.capacity() * sizeof(Row)
        + m_inverse.capacity() * sizeof(std::uint32_t) + m_selected.capacity() * sizeof(std::uint64_t);
}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_exposed);
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : headerCount();
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_exposed)
        return {};
    return cell(rowAt(index.row()), index.column());
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headerCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ListViewModel::sort(int column, Qt::SortOrder order)
{
    setSorting(true, column, order);
    commitRows();
}

} // namespace platform

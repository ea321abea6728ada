/*
 * Stores values in two sets of chunks: fixed-size cells with their kinds, and the bytes of texts
 * and blobs, which cells refer to by chunk index and offset. Appending writes through raw pointers
 * into the newest cell chunk and opens another when it is full, at which point the full one has
 * its kinds compacted. finish() sets the row count and trims the last chunks, so it has to follow
 * the last append and come before rows are read by count.
 */
#include "rowstore.h"

#include <limits>
#include <stdexcept>

namespace ado {

namespace {

// Small enough to come from the heap's arena (no fresh pages from the system per
// chunk), large enough that a million rows need few of them.
constexpr std::size_t cellsPerChunk = 8192;
constexpr std::size_t bytesPerChunk = 64 * 1024;
// A longer value gets a chunk of its own, so that it leaves no large gap behind.
constexpr std::size_t ownChunkFrom = bytesPerChunk / 4;

} // namespace

// Picks the largest power of two of rows whose cells fit the chunk limit, so that cell() finds a
// row by shift and mask. Five columns give 1024 rows (5120 cells), as 2048 would need 10240. Above
// 4096 columns a chunk holds one row.
RowStore::RowStore(int columns) : m_columns(columns)
{
    if (columns <= 0)
        return;
    while ((std::size_t(2) << m_rowShift) * std::size_t(columns) <= cellsPerChunk)
        ++m_rowShift;
    m_rowMask = (std::uint64_t(1) << m_rowShift) - 1;
}

void RowStore::compactKinds(Chunk& chunk, std::size_t cells) const
{
    if (chunk.uniform)
        return;
    const auto columns = std::size_t(m_columns);
    const std::uint8_t* kinds = chunk.kinds.get();
    // Comparing each kind with the one a row above is enough: if all pairs match, every row equals
    // the first. A single NULL among integers keeps the full array.
    for (std::size_t i = columns; i < cells; ++i) {
        if (kinds[i] != kinds[i - columns])
            return;
    }
    auto perColumn = std::make_unique_for_overwrite<std::uint8_t[]>(columns);
    std::memcpy(perColumn.get(), kinds, columns);
    chunk.kinds = std::move(perColumn);
    chunk.uniform = true;
}

void RowStore::addChunk()
{
    if (!m_chunks.empty())
        compactKinds(m_chunks.back(), (std::size_t(1) << m_rowShift) * std::size_t(m_columns));
    const std::size_t cells = (std::size_t(1) << m_rowShift) * std::size_t(m_columns);
    Chunk chunk{std::make_unique_for_overwrite<std::uint64_t[]>(cells),
                std::make_unique_for_overwrite<std::uint8_t[]>(cells), false};
    // The pointers stay valid after the move below, because moving a unique_ptr leaves its array
    // in place.
    m_cellOut = chunk.cells.get();
    m_kindOut = chunk.kinds.get();
    m_cellsLeft = cells;
    m_chunks.push_back(std::move(chunk));
}

std::uint64_t RowStore::appendBytes(const void* data, std::size_t size)
{
    // With sizes limited to 32 bits, the length takes at most five groups of seven bits, which is
    // what the buffer holds. A size of 300 is written as 0xAC 0x02.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("value too long");
    unsigned char length[5];
    std::size_t lengthBytes = 0;
    for (std::size_t v = size;; v >>= 7) {
        length[lengthBytes++] = static_cast<unsigned char>((v & 0x7f) | (v >= 0x80 ? 0x80 : 0));
        if (v < 0x80)
            break;
    }
    const std::size_t need = lengthBytes + size;

    std::size_t index;
    // The shared chunk stays current, so shorter values that follow go on filling it.
    if (need >= ownChunkFrom) {
        index = m_bytes.size();
        m_bytes.push_back({std::make_unique_for_overwrite<char[]>(need), need, 0});
    } else {
        if (m_currentBytes == SIZE_MAX || m_bytes[m_currentBytes].size - m_bytes[m_currentBytes].used < need) {
            // The store shrinks its last chunk when it is finished; keep this one full size.
            m_currentBytes = m_bytes.size();
            m_bytes.push_back({std::make_unique_for_overwrite<char[]>(bytesPerChunk), bytesPerChunk, 0});
        }
        index = m_currentBytes;
    }
    ByteChunk& chunk = m_bytes[index];
    char* out = chunk.data.get() + chunk.used;
    std::memcpy(out, length, lengthBytes);
    // An empty blob may come with a null pointer, which memcpy must not be given.
    if (size)
        std::memcpy(out + lengthBytes, data, size);
    // Taken before used grows, so it points at the length prefix. Chunk 2 at offset 100 gives
    // 0x200000064.
    const std::uint64_t ref = (std::uint64_t(index) << 32) | std::uint64_t(chunk.used);
    chunk.used += need;
    return ref;
}

// The view points into the chunk itself. finish() may move the last shared chunk, which ends such
// views but not the references in the cells.
std::string_view RowStore::bytesOf(const Cell& c) const
{
    auto at = reinterpret_cast<const unsigned char*>(m_bytes[std::size_t(c.bits >> 32)].data.get()
                                                     + (c.bits & 0xffffffffu));
    std::size_t length = *at & 0x7f;
    // The condition tests the current byte and steps past it, so at ends on the first data byte.
    // For 0xAC 0x02, 44 | (2 << 7) gives 300.
    for (unsigned shift = 7; *at++ & 0x80; shift += 7)
        length |= std::size_t(*at & 0x7f) << shift;
    return std::string_view(reinterpret_cast<const char*>(at), length);
}

void RowStore::finish()
{
    m_rows = m_columns ? m_cellCount / m_columns : 0;
    // A last chunk that is exactly full was not compacted yet, as addChunk does that only when
    // another chunk follows.
    if (!m_chunks.empty() && !m_cellsLeft && !m_chunks.back().uniform)
        compactKinds(m_chunks.back(), (std::size_t(1) << m_rowShift) * std::size_t(m_columns));
    if (!m_chunks.empty() && m_cellsLeft) {
        // The last chunk keeps only the rows it holds.
        const std::size_t cells = (std::size_t(1) << m_rowShift) * std::size_t(m_columns) - m_cellsLeft;
        Chunk& last = m_chunks.back();
        Chunk exact{std::make_unique_for_overwrite<std::uint64_t[]>(cells),
                    std::make_unique_for_overwrite<std::uint8_t[]>(cells), false};
        std::memcpy(exact.cells.get(), last.cells.get(), cells * sizeof(std::uint64_t));
        std::memcpy(exact.kinds.get(), last.kinds.get(), cells);
        last = std::move(exact);
        compactKinds(last, cells);
        m_cellOut = nullptr;
        m_kindOut = nullptr;
        m_cellsLeft = 0;
    }
    // Only the shared chunk can have spare room at its end worth trimming here, since long values
    // got chunks of exact size. Copying from the start keeps all offsets valid.
    if (m_currentBytes != SIZE_MAX) {
        ByteChunk& chunk = m_bytes[m_currentBytes];
        if (chunk.used < chunk.size) {
            auto exact = std::make_unique_for_overwrite<char[]>(chunk.used);
            std::memcpy(exact.get(), chunk.data.get(), chunk.used);
            chunk.data = std::move(exact);
            chunk.size = chunk.used;
        }
        m_currentBytes = SIZE_MAX;
    }
    m_chunks.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

std::size_t RowStore::memoryUsage() const
{
    std::size_t bytes = m_chunks.capacity() * sizeof(Chunk) + m_bytes.capacity() * sizeof(ByteChunk);
    const std::size_t fullChunk = (std::size_t(1) << m_rowShift) * std::size_t(m_columns);
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        // With 5 columns and 6000 finished rows, five chunks hold 5120 cells each and the last
        // 30000 - 25600 = 4400.
        const bool last = i + 1 == m_chunks.size();
        // A finished last chunk holds only its rows; one being filled is full size.
        const std::size_t cells = last && !m_cellsLeft ? std::size_t(m_cellCount) - i * fullChunk : fullChunk;
        bytes += cells * sizeof(std::uint64_t) + (m_chunks[i].uniform ? std::size_t(m_columns) : cells);
    }
    for (const ByteChunk& chunk : m_bytes)
        bytes += chunk.size;
    return bytes;
}

} // namespace ado

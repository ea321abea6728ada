#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace ado {

// The rows of a recordset, held compactly: one 8-byte cell and one kind byte per value,
// row after row in chunks of a few thousand cells, and the bytes of every text and blob
// in byte chunks (the length as LEB128, then the bytes). A full chunk whose columns each
// hold one kind of value keeps one kind byte per column instead of one per value. No object per cell, no copy as the
// store grows; callers build their values when they read them.
class RowStore {
public:
    // A date keeps whether its text held a time of day: DateOnly was read from a date alone.
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Date, DateOnly };

    RowStore() = default;
    explicit RowStore(int columns);
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    int columnCount() const { return m_columns; }
    // The rows put in up to the last finish().
    std::int64_t rowCount() const { return m_rows; }

    // Values go in row by row, column by column; finish() after the last row.
    void appendNull() { push(Kind::Null, 0); }
    void appendInteger(std::int64_t value) { push(Kind::Integer, std::uint64_t(value)); }
    void appendReal(double value) { push(Kind::Real, bitsOf(value)); }
    void appendDate(double oaDate, bool dateOnly = false)
    {
        push(dateOnly ? Kind::DateOnly : Kind::Date, bitsOf(oaDate));
    }
    void appendText(const char* data, std::size_t size) { push(Kind::Text, appendBytes(data, size)); }
    void appendBlob(const void* data, std::size_t size) { push(Kind::Blob, appendBytes(data, size)); }
    // Counts the rows put in and gives back what the last chunks left unused.
    void finish();
    void clear() { *this = RowStore(); }

    // One stored value: its kind and its cell (integer, double bits or a byte reference).
    struct Cell {
        Kind kind;
        std::uint64_t bits;
    };
    Cell cell(std::int64_t row, int column) const
    {
        const auto r = std::uint64_t(row);
        const Chunk& chunk = m_chunks[r >> m_rowShift];
        const std::size_t i = std::size_t(r & m_rowMask) * std::size_t(m_columns) + std::size_t(column);
        return {Kind(chunk.kinds[chunk.uniform ? std::size_t(column) : i]), chunk.cells[i]};
    }
    Kind kind(std::int64_t row, int column) const { return cell(row, column).kind; }
    static std::int64_t integerOf(const Cell& c) { return std::int64_t(c.bits); }
    static double realOf(const Cell& c) { return doubleOf(c.bits); }
    // Text (UTF-8) or blob bytes.
    std::string_view bytesOf(const Cell& c) const;

    // Bytes of heap memory the store holds.
    std::size_t memoryUsage() const;

private:
    struct Chunk {
        std::unique_ptr<std::uint64_t[]> cells;
        std::unique_ptr<std::uint8_t[]> kinds;  // per value, or per column when uniform
        bool uniform = false;
    };
    struct ByteChunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    void push(Kind kind, std::uint64_t bits)
    {
        if (m_cellsLeft == 0)
            addChunk();
        *m_cellOut++ = bits;
        *m_kindOut++ = std::uint8_t(kind);
        --m_cellsLeft;
        ++m_cellCount;
    }
    void addChunk();
    // Keeps one kind a column for a chunk whose columns each hold one kind.
    void compactKinds(Chunk& chunk, std::size_t cells) const;
    std::uint64_t appendBytes(const void* data, std::size_t size);
    static std::uint64_t bitsOf(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    static double doubleOf(std::uint64_t bits)
    {
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    int m_columns = 0;
    unsigned m_rowShift = 0;        // a chunk holds 2^m_rowShift rows
    std::uint64_t m_rowMask = 0;
    std::int64_t m_rows = 0;
    std::int64_t m_cellCount = 0;
    std::vector<Chunk> m_chunks;
    std::uint64_t* m_cellOut = nullptr;
    std::uint8_t* m_kindOut = nullptr;
    std::size_t m_cellsLeft = 0;
    std::vector<ByteChunk> m_bytes;  // a byte reference is (chunk index << 32) | offset
    std::size_t m_currentBytes = SIZE_MAX;
};

} // namespace ado

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ado {

// The rows of a recordset, held compactly: one 8-byte cell and one kind byte per value,
// row after row, and the bytes of every text and blob in one buffer (a 32-bit length,
// then the bytes). No object per cell; callers build their values when they read them.
class RowStore {
public:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob, Date };

    RowStore() = default;
    explicit RowStore(int columns) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    std::int64_t rowCount() const { return m_columns ? std::int64_t(m_kinds.size()) / m_columns : 0; }

    // Values go in row by row, column by column.
    void appendNull() { push(Kind::Null, 0); }
    void appendInteger(std::int64_t value) { push(Kind::Integer, std::uint64_t(value)); }
    void appendReal(double value) { push(Kind::Real, bitsOf(value)); }
    void appendDate(double oaDate) { push(Kind::Date, bitsOf(oaDate)); }
    void appendText(const char* data, std::size_t size) { push(Kind::Text, appendBytes(data, size)); }
    void appendBlob(const void* data, std::size_t size) { push(Kind::Blob, appendBytes(data, size)); }

    // Gives back memory that growth left over; call when the last row is in.
    void squeeze();
    void clear();

    Kind kind(std::int64_t row, int column) const { return Kind(m_kinds[index(row, column)]); }
    std::int64_t integer(std::int64_t row, int column) const { return std::int64_t(m_cells[index(row, column)]); }
    double real(std::int64_t row, int column) const { return doubleOf(m_cells[index(row, column)]); }
    // Text (UTF-8) or blob bytes.
    std::string_view bytes(std::int64_t row, int column) const;

    // Bytes of heap memory the store holds.
    std::size_t memoryUsage() const;

private:
    std::size_t index(std::int64_t row, int column) const { return std::size_t(row) * std::size_t(m_columns) + std::size_t(column); }
    void push(Kind kind, std::uint64_t cell)
    {
        m_kinds.push_back(std::uint8_t(kind));
        m_cells.push_back(cell);
    }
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
    std::vector<std::uint64_t> m_cells;  // integer, double bits, or the offset of a text in m_bytes
    std::vector<std::uint8_t> m_kinds;
    std::vector<char> m_bytes;
};

} // namespace ado

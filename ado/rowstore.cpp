#include "rowstore.h"

#include <limits>
#include <stdexcept>

namespace ado {

std::uint64_t RowStore::appendBytes(const void* data, std::size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("value too long");
    const std::uint64_t offset = m_bytes.size();
    const auto length = std::uint32_t(size);
    const auto* lengthBytes = reinterpret_cast<const char*>(&length);
    m_bytes.insert(m_bytes.end(), lengthBytes, lengthBytes + sizeof length);
    const auto* in = static_cast<const char*>(data);
    m_bytes.insert(m_bytes.end(), in, in + size);
    return offset;
}

std::string_view RowStore::bytes(std::int64_t row, int column) const
{
    const std::uint64_t offset = m_cells[index(row, column)];
    std::uint32_t length;
    std::memcpy(&length, m_bytes.data() + offset, sizeof length);
    return std::string_view(m_bytes.data() + offset + sizeof length, length);
}

void RowStore::squeeze()
{
    m_cells.shrink_to_fit();
    m_kinds.shrink_to_fit();
    m_bytes.shrink_to_fit();
}

void RowStore::clear()
{
    m_cells = {};
    m_kinds = {};
    m_bytes = {};
}

std::size_t RowStore::memoryUsage() const
{
    return m_cells.capacity() * sizeof(std::uint64_t) + m_kinds.capacity() + m_bytes.capacity();
}

} // namespace ado

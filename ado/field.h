#pragma once

#include "connection.h"
#include "enums.h"

#include "platform/variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace ado {

class Recordset;

// One column of the current row. A light handle: it reads through its recordset,
// so a Field taken earlier gives the value of the row that is current now.
class Field {
public:
    Field(const Recordset* recordset, std::int32_t index) : m_rs(recordset), m_index(index) {}

    QString Name() const;
    std::int32_t Type() const;     // DataType code
    // The value of the current row; 3021 at BOF or EOF, 3704 on a closed recordset.
    platform::Variant Value() const;

    // The value of the current row as a list shows it, without building a Variant:
    // Empty when Value().equalsEmpty() (nothing is written), else Text, with the UTF-8 of
    // Value().toText() appended to `out`, byte for byte. Raw bytes, which cannot be
    // compared with Empty, append their text and give Incomparable. Throws what Value()
    // and toText() throw (6 "Overflow" for a date beyond the calendar).
    enum class TextForm { Text, Empty, Incomparable };
    TextForm appendText(std::string& out) const;
    // The same for row `row` (0-based, as Recordset::currentRow counts), wherever the
    // cursor is: 3021 outside the rows. It only reads, so several threads may write the
    // texts of one recordset at once while nothing changes it.
    TextForm appendTextAt(std::int64_t row, std::string& out) const;

private:
    const Recordset* m_rs;
    std::int32_t m_index;
};

// The columns of a recordset. A closed recordset has none: Count is 0 and every Item 3265.
class Fields {
public:
    explicit Fields(const Recordset* recordset) : m_rs(recordset) {}

    std::int32_t Count() const;
    Field Item(std::int32_t index) const;        // 3265 outside 0 .. Count-1
    Field Item(const QString& name) const;       // 3265 when no field has that name (case ignored)
    Field operator[](std::int32_t index) const { return Item(index); }

    class iterator {
    public:
        iterator(const Recordset* rs, std::int32_t i) : m_rs(rs), m_i(i) {}
        Field operator*() const { return Field(m_rs, m_i); }
        iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const iterator& o) const { return m_i != o.m_i; }
    private:
        const Recordset* m_rs;
        std::int32_t m_i;
    };
    iterator begin() const { return iterator(m_rs, 0); }
    iterator end() const { return iterator(m_rs, Count()); }

private:
    const Recordset* m_rs;
};

// The field type code of a declared column type ("INTEGER", "VARCHAR(20)", ...);
// an undeclared type (an expression) gives adEmpty and the caller takes the value's type.
std::int32_t typeFromDeclared(const QString& declaredType);

// Whether a field of type code `type` holds text (CHAR, NCHAR, TEXT/VARCHAR, MEMO).
bool isTextType(std::int32_t type);

// The field type of `column` in `table` as a recordset on "SELECT column FROM table"
// would give it, read from that statement's preparation: nothing is run. adEmpty when
// the column has no declared type. Fails as that statement would (3709 without an open
// connection, the provider's error for a table or column that does not exist).
std::int32_t declaredColumnType(const ConnectionPtr& connection, const QString& table, const QString& column);

} // namespace ado

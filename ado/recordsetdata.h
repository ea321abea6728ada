#pragma once

// The inside of a Recordset, shared by recordset.cpp and field.cpp only.

#include "recordset.h"
#include "rowstore.h"

#include <vector>

namespace ado {

struct ColumnInfo {
    QString name;
    std::int32_t type = adEmpty;  // the field type code the caller sees
};

// The field type of an expression column, from the kind of value it holds.
std::int32_t typeOfValue(RowStore::Kind kind);

// The value of one stored cell, as a column of type `type` gives it.
platform::Variant makeValue(const RowStore& rows, std::int64_t row, int column, std::int32_t type);
// The text of that value, as Field::appendText gives it.
Field::TextForm appendValueText(const RowStore& rows, std::int64_t row, int column, std::int32_t type,
                                std::string& out);

struct Recordset::Impl {
    ConnectionPtr connection;
    std::int32_t cursorType = adOpenForwardOnly;
    std::int32_t lockType = adLockReadOnly;
    std::int32_t options = adOptionUnspecified;
    QString source;
    std::vector<platform::Variant> parameters;

    bool open = false;
    bool writes = false;  // the open rows came from a statement that changed data
    std::vector<ColumnInfo> columns;
    RowStore rows;
    std::int64_t position = 0;  // -1 before the first row, rowCount after the last

    // The column at `index`: 3704 while closed, 3265 outside the columns.
    const ColumnInfo& column(std::int32_t index) const;
    // Runs `text` with `values` on `on` and holds its rows; a statement without rows
    // leaves the recordset closed. On failure nothing changes.
    void run(const ConnectionPtr& on, const QString& text, const std::vector<platform::Variant>& values);
    // Open: runs the statement, then takes the given settings (an unspecified one keeps
    // the current setting). On failure nothing changes.
    void openWith(const QString& text, std::vector<platform::Variant> values, ConnectionPtr activeConnection,
                  std::int32_t cursor, std::int32_t lock, std::int32_t opts);
    void clearRows();

    bool bof() const { return position < 0 || rows.rowCount() == 0; }
    bool eof() const { return position >= rows.rowCount(); }
};

} // namespace ado

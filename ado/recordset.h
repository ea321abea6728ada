#pragma once

#include "command.h"
#include "connection.h"
#include "enums.h"
#include "field.h"

#include "platform/types.h"
#include "platform/variant.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ado {

// A recordset over a statement. Every cursor type reads all rows at open into a
// compact row store; keyset (1) and static (3) report their RecordCount, forward-only
// (0, the default) and dynamic (2) report -1. A statement that returns no rows runs and
// leaves the recordset closed, with no fields.
//
// Errors: 3704 for an operation on a closed recordset, 3705 for Open on an open one,
// 3021 for MoveFirst/MoveLast on an empty one, MoveNext at EOF, MovePrevious at BOF and a
// value read at BOF/EOF; database errors carry SQLite's message.
class Recordset : public std::enable_shared_from_this<Recordset> {
public:
    static std::shared_ptr<Recordset> create();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // An argument left unspecified (nullptr connection, -1) takes the recordset's own
    // current setting. The statement is run in the Access dialect the library emits:
    // "DELETE * FROM" runs as "DELETE FROM"; nothing else is rewritten.
    void Open(const QString& source, ConnectionPtr activeConnection = nullptr,
              std::int32_t cursorType = adOpenUnspecified, std::int32_t lockType = adLockUnspecified,
              std::int32_t options = adOptionUnspecified);
    // Opens a command: its text, its parameters, and its connection unless one is given.
    void Open(const CommandPtr& command, ConnectionPtr activeConnection = nullptr,
              std::int32_t cursorType = adOpenUnspecified, std::int32_t lockType = adLockUnspecified,
              std::int32_t options = adOptionUnspecified);
    // Runs the same statement again with the same settings; the cursor goes to the first row.
    // A recordset whose statement changes data (INSERT ... RETURNING) refuses with 3219
    // and runs nothing.
    void Requery(std::int32_t options = adOptionUnspecified);
    void Close();

    void MoveFirst();
    void MovePrevious();
    void MoveNext();
    void MoveLast();

    platform::Boolean Bof() const;
    platform::Boolean Eof() const;
    std::int32_t RecordCount() const;
    std::int32_t State() const;
    Fields fields() const { return Fields(this); }

    ConnectionPtr ActiveConnection() const;
    void setActiveConnection(ConnectionPtr connection);
    std::int32_t CursorType() const;
    void setCursorType(std::int32_t cursorType);
    std::int32_t LockType() const;
    void setLockType(std::int32_t lockType);
    QString Source() const;

    // Raw access for fast readers (the record viewer): the current row index
    // (0-based; -1 at BOF, rowCount at EOF) and the number of rows held.
    std::int64_t rowCount() const;
    std::int64_t currentRow() const;
    // Moves the cursor to that index, -1 and rowCount included; 3704 while closed, 3021
    // beyond them.
    void setCurrentRow(std::int64_t row);
    // Bytes of memory the rows and fields hold.
    std::size_t memoryUsage() const;

private:
    friend class Field;
    friend class Fields;
    struct Impl;
    Recordset();
    std::unique_ptr<Impl> d;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace ado

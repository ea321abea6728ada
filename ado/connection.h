#pragma once

#include "enums.h"

#include <QString>

#include <memory>

struct sqlite3;

namespace ado {

// A connection to one SQLite database file. The connection string names the file:
// "Data Source=path" (also "Provider=...;Data Source=path;Mode=ReadOnly|ReadWrite|Create;
// Busy Timeout=ms"). Parts are "key=value", separated by ";"; a value may be quoted with
// " or ' (a doubled quote inside stands for one), so a path may hold ";". A malformed
// part fails Open with an error that names its key. A file that does not exist opens
// only with "Mode=Create" (or the name ":memory:"). Errors never show the connection
// string. A locked file is waited for up to Busy Timeout ms (5000 unless given) before an
// operation fails. A connection and everything opened on it belong to one thread.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> create();
    // `value` quoted for a connection string: "value", its double quotes doubled.
    static QString quoted(const QString& value);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Open(const QString& connectionString);
    void Close();
    std::int32_t State() const;  // adStateOpen / adStateClosed

    // Runs a statement that returns no rows.
    void Execute(const QString& sql);

    // The SQLite handle; nullptr while closed.
    sqlite3* handle() const;

private:
    Connection();
    struct Impl;
    std::unique_ptr<Impl> d;
};

using ConnectionPtr = std::shared_ptr<Connection>;

} // namespace ado

#pragma once

#include "platform/variant.h"

#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// Owns one prepared SQLite statement; move-only, finalizes in its destructor.
class Statement {
public:
    Statement() = default;
    // Prepares the first statement of `sql` (UTF-8), throwing the provider error on failure.
    // `tail` receives what follows that statement. An empty text gives an empty Statement.
    Statement(sqlite3* db, const QByteArray& sql, int offset = 0, int* tail = nullptr);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    int columnCount() const;

    // Binds the values in order to the positional parameters; a value is bound as a
    // number or as text, never spliced into the text. Every parameter must get a value.
    void bind(const std::vector<platform::Variant>& values);

    // One step: true when a row is ready, false when the statement has run to its end.
    // A failure resets the statement and throws the provider error.
    bool step();

    // The Access dialect that the library emits, in SQLite's words: "DELETE * FROM"
    // becomes "DELETE FROM". Nothing else is rewritten.
    static QString fromAccessDialect(const QString& sql);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace ado

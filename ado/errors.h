#pragma once

#include "platform/error.h"

#include <QString>

struct sqlite3;

namespace ado {

// The errors that the data objects raise, with their numbers and descriptions.
namespace errors {

platform::Error noCurrentRecord();   // 3021
platform::Error objectClosed();      // 3704
platform::Error objectOpen();        // 3705
platform::Error itemNotFound();      // 3265
platform::Error noConnection();      // 3709
platform::Error requeryOfDataChange(); // 3219, Requery of a statement that changes data
// A provider error with SQLite's own message for the last failure on `db`.
platform::Error provider(sqlite3* db);
platform::Error provider(const QString& message);

} // namespace errors
} // namespace ado

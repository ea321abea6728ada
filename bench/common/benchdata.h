#pragma once

#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

struct sqlite3;

namespace bench {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start);

// Ends the program with SQLite's message unless `rc` is OK, ROW or DONE.
void check(int rc, sqlite3* db, const char* what);

// A database file made once per name and size in a temporary folder: `fill` creates
// and fills its tables on the open, empty file.
using Fill = std::function<void(sqlite3* db, std::int64_t rows)>;
const QString& database(const QString& name, std::int64_t rows, const Fill& fill);
// The table "items" of `rows` rows in key order: an integer key, a 12-character text
// ("item 0000001"), a real, an integer and a date text.
const QString& itemsDatabase(std::int64_t rows);
// Opened with the flags of ado::Connection in read mode (read-only, no mutex).
sqlite3* openReadOnly(const QString& path);

// The plain loop: steps through `select` and reads every value of every row as text.
// Returns a sum of what it read, for benchmark::DoNotOptimize.
std::int64_t readAllAsText(sqlite3* db, const char* select);

// Bytes the heap has handed out and not taken back (malloc's count).
std::size_t heapInUse();
// A line of /proc/self/status in KiB ("VmRSS" now, "VmHWM" the peak since the last
// reset); -1 when it cannot be read.
long long residentKiB(const char* field);
// Starts the high-water mark afresh (Linux: 5 to clear_refs); false when it cannot.
bool resetResidentPeak();

// Initializes Google Benchmark, runs `prepare` (what must exist before anything is
// timed), then every registered benchmark. The value for main to return.
int runBenchmarks(int argc, char** argv, const std::function<void()>& prepare);

} // namespace bench

#pragma once

#include <string_view>

namespace ado::oadate {

// Reads the date texts SQLite files hold: "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]"
// (a "T" may stand for the blank) and a time alone, "HH:MM[:SS]". Gives the date as
// days since 30 December 1899 with the time of day as fraction; false when the text
// is no valid date. `dateOnly`, when given, tells whether the text held a date and no time.
bool fromText(std::string_view text, double& oaDate, bool* dateOnly = nullptr);

// The same for a calendar date and a time of day in seconds.
double fromCivil(int year, int month, int day, double secondsOfDay);

} // namespace ado::oadate

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The environment's default text of each kind of value, in one place: Variant::toText
// builds on these, and a caller that writes texts into a buffer of its own (the record
// list) gets the same digits from them. Each writer puts ASCII at `out`, which must hold
// MaxNumberText bytes, and returns the end of what it wrote.
namespace platform::valuetext {

inline constexpr std::size_t MaxNumberText = 64;

// Decimal digits, "-" first for a negative value: what an Integer, Long or LongLong shows.
char* writeInteger(char* out, std::int64_t value);
// Fifteen significant digits, trailing zeros dropped, exponent form outside 1E-5 .. 1E15.
char* writeDouble(char* out, double value);
// A Currency (scaled by 10,000): up to four decimals, trailing zeros dropped.
char* writeCurrency(char* out, std::int64_t scaledBy10000);
// "yyyy-MM-dd", "hh:mm:ss" or both (the time left out at midnight, the date on day 0);
// throws 6 "Overflow" for a date beyond the calendar.
char* writeDate(char* out, double oaDate);

// An OA date as its calendar day (days from 30 December 1899) and its time of day in
// milliseconds, to the nearest second; 6 "Overflow" beyond the calendar.
void splitOaDate(double oaDate, std::int64_t& days, std::int64_t& msecs);

QString integerText(std::int64_t value);
QString doubleText(double value);

// UTF-8 decoded whole: unlike QString::fromUtf8, a leading byte-order mark is kept, so a
// stored text reads back with every character it holds. A size of -1: up to the first NUL.
QString fromUtf8(const char* data, qsizetype size);

} // namespace platform::valuetext

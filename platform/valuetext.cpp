#include "valuetext.h"

#include "error.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstring>

namespace platform::valuetext {

namespace {

constexpr std::int64_t CurrencyScale = 10000;

// Writes `value` (>= 0) in decimal, zero-padded to `width` digits.
char* putDigits(char* p, std::uint64_t value, int width)
{
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        *p++ = '0';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// The magnitude of a signed value; the most negative one too.
std::uint64_t magnitudeOf(std::int64_t value)
{
    return value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
}

// The calendar day of an OA day number: by arithmetic from year 1 on (days from
// 1 January 1970 to civil, proleptic Gregorian), by QDate before, which has no year 0.
void civilDate(std::int64_t oaDays, int& year, int& month, int& day)
{
    constexpr std::int64_t Year1 = -693593;  // the OA day of 0001-01-01
    if (oaDays < Year1) {
        QDate(1899, 12, 30).addDays(oaDays).getDate(&year, &month, &day);
        return;
    }
    const std::int64_t z = oaDays - 25569 + 719468;  // 25569: the OA day of 1970-01-01
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

char* writeInteger(char* out, std::int64_t value)
{
    if (value < 0)
        *out++ = '-';
    return putDigits(out, magnitudeOf(value), 1);
}

char* writeDouble(char* out, double value)
{
    if (value == 0.0) {
        *out++ = '0';  // also for -0
        return out;
    }
    // A value that is the nearest double to a decimal of at most 15 digits with at most
    // four of them after the point (prices, quarters) prints as that decimal: fifteen
    // significant digits hold it whole, and it is at least 1E-4, so no exponent. Much
    // faster than the general conversion, which a column of a million prices feels.
    const double scaled = value * double(CurrencyScale);
    if (std::fabs(scaled) < 1e15) {
        const double units = std::nearbyint(scaled);
        if (units / double(CurrencyScale) == value)
            return writeCurrency(out, std::int64_t(units));
    }
    const auto res = std::to_chars(out, out + MaxNumberText, value, std::chars_format::general, 15);
    if (char* e = static_cast<char*>(std::memchr(out, 'e', std::size_t(res.ptr - out))))
        *e = 'E';
    return res.ptr;
}

char* writeCurrency(char* out, std::int64_t scaled)
{
    if (scaled < 0)
        *out++ = '-';
    const std::uint64_t magnitude = magnitudeOf(scaled);
    out = putDigits(out, magnitude / CurrencyScale, 1);
    std::uint64_t fraction = magnitude % CurrencyScale;
    if (fraction != 0) {
        int width = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        *out++ = '.';
        out = putDigits(out, fraction, width);
    }
    return out;
}

void splitOaDate(double oa, std::int64_t& days, std::int64_t& msecs)
{
    if (!std::isfinite(oa) || std::fabs(oa) > 3.0e6)
        throw Error::overflow();
    double whole = std::trunc(oa);
    // The fraction counts away from the epoch for negative dates, as the environment stores them.
    const double fraction = std::fabs(oa - whole);
    std::int64_t seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds = 0;
        whole += oa < 0 ? -1.0 : 1.0;
    }
    days = std::int64_t(whole);
    msecs = seconds * 1000;
}

// Written by hand: a list of a million dates spends most of its fill in QDate::toString otherwise.
char* writeDate(char* p, double oa)
{
    std::int64_t days = 0, msecs = 0;
    splitOaDate(oa, days, msecs);
    if (days != 0) {
        int year = 0, month = 0, day = 0;
        civilDate(days, year, month, day);
        if (year < 0) {
            *p++ = '-';
            year = -year;
        }
        p = putDigits(p, std::uint64_t(year), 4);
        *p++ = '-';
        p = putDigits(p, std::uint64_t(month), 2);
        *p++ = '-';
        p = putDigits(p, std::uint64_t(day), 2);
    }
    if (days == 0 || msecs != 0) {
        if (days != 0)
            *p++ = ' ';
        const auto seconds = std::uint64_t(msecs / 1000);
        p = putDigits(p, seconds / 3600, 2);
        *p++ = ':';
        p = putDigits(p, seconds / 60 % 60, 2);
        *p++ = ':';
        p = putDigits(p, seconds % 60, 2);
    }
    return p;
}

QString integerText(std::int64_t value)
{
    char buf[MaxNumberText];
    return QString::fromLatin1(buf, writeInteger(buf, value) - buf);
}

QString doubleText(double value)
{
    char buf[MaxNumberText];
    return QString::fromLatin1(buf, writeDouble(buf, value) - buf);
}

QString fromUtf8(const char* data, qsizetype size)
{
    if (!data)
        return QString();
    if (size < 0)
        size = qsizetype(std::strlen(data));
    QString text = QString::fromUtf8(data, size);
    // Qt's decoder drops one leading byte-order mark and keeps any that follow it.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        text.prepend(QChar(0xFEFF));
    return text;
}

} // namespace platform::valuetext

/*
 * Turns date and time text into a day number whose fraction is the time of day. fromText moves a
 * small cursor over the text, checks the ranges of month, day and clock, and passes the parts to
 * fromCivil, which counts days from 1970 and shifts them to the 1899 base. On failure the caller's
 * outputs stay untouched.
 */
#include "oadate.h"

#include <cstdint>

namespace ado::oadate {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the year before, so a leap day comes last in its
    // year and shifts no later month.
    y -= m <= 2;
    // Rounds down for negative years: January of year 0 gives y = -1 and era -1, which keeps yoe
    // within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

constexpr std::int64_t unixEpochAsOa = 25569;  // 1970-01-01 counted from 1899-12-30

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // Between minDigits and maxDigits decimal digits.
    bool number(int minDigits, int maxDigits, int& out)
    {
        int n = 0;
        out = 0;
        while (n < maxDigits && !atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            out = out * 10 + (m_text[m_pos] - '0');
            ++m_pos;
            ++n;
        }
        return n >= minDigits;
    }
    // The digits after a decimal point, as a fraction.
    double fraction()
    {
        double scale = 0.1;
        double out = 0;
        while (!atEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            out += (m_text[m_pos] - '0') * scale;
            scale /= 10;
            ++m_pos;
        }
        return out;
    }
    void skipBlanks()
    {
        while (!atEnd() && m_text[m_pos] == ' ')
            ++m_pos;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool readTime(Reader& r, double& seconds)
{
    int h = 0;
    int mi = 0;
    int s = 0;
    double frac = 0;
    if (!r.number(1, 2, h) || !r.accept(':') || !r.number(2, 2, mi))
        return false;
    if (r.accept(':')) {
        if (!r.number(2, 2, s))
            return false;
        // A point counts only after seconds. In "12:30.5" the ".5" stays unread, and fromText then
        // refuses the text.
        if (r.accept('.'))
            frac = r.fraction();
    }
    if (h > 23 || mi > 59 || s > 59)
        return false;
    seconds = h * 3600.0 + mi * 60.0 + s + frac;
    return true;
}

} // namespace

double fromCivil(int year, int month, int day, double secondsOfDay)
{
    const auto days = double(daysFromCivil(year, unsigned(month), unsigned(day)) + unixEpochAsOa);
    // 1899-12-29 06:00 has days -1 and time 0.25, which gives -1.25.
    const double time = secondsOfDay / 86400.0;
    // Before the epoch the day counts down while the time of day still counts up.
    return days < 0 ? days - time : days + time;
}

bool fromText(std::string_view text, double& oaDate, bool* dateOnly)
{
    Reader r(text);
    r.skipBlanks();
    int year = 0;
    int month = 0;
    int day = 0;
    double seconds = 0;
    {
        // Looks ahead on a copy, so r stays at the start for either form. "2024-01-05" yields 20
        // and then a '2' instead of a colon, and is read as a date below.
        Reader probe = r;
        if (probe.number(1, 2, year) && probe.peek() == ':') {
            // A time alone.
            if (!readTime(r, seconds))
                return false;
            r.skipBlanks();
            if (!r.atEnd())
                return false;
            oaDate = seconds / 86400.0;
            if (dateOnly)
                *dateOnly = false;
            return true;
        }
    }
    if (!r.number(4, 4, year) || !r.accept('-') || !r.number(1, 2, month) || !r.accept('-') || !r.number(1, 2, day))
        return false;
    // The month must be checked first, since daysInMonth uses it as a table index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    bool timed = false;
    if (r.accept('T') || r.accept(' ')) {
        r.skipBlanks();
        // Blanks alone after the date do not make a time: "2024-01-05 " still counts as date only.
        timed = !r.atEnd();
        if (timed && !readTime(r, seconds))
            return false;
    }
    r.skipBlanks();
    if (!r.atEnd())
        return false;
    oaDate = fromCivil(year, month, day, seconds);
    if (dateOnly)
        *dateOnly = !timed;
    return true;
}

} // namespace ado::oadate

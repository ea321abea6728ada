#include "variant.h"

#include "error.h"

#include <QDate>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace platform {

namespace {

constexpr std::int64_t CurrencyScale = 10000;
constexpr qint64 MsecsPerDay = 86400000;

QDate oaEpoch() { return QDate(1899, 12, 30); }

bool isSpace(QChar c) { return c.isSpace(); }

// The environment rounds to even at exactly one half (banker's rounding).
double roundHalfEven(double value) { return std::nearbyint(value); }

std::int64_t currencyRoundedToUnits(std::int64_t scaled)
{
    std::int64_t whole = scaled / CurrencyScale;
    const std::int64_t rest = scaled % CurrencyScale;
    const std::int64_t half = CurrencyScale / 2;
    if (rest > half || (rest == half && (whole & 1)))
        ++whole;
    else if (rest < -half || (rest == -half && (whole & 1)))
        --whole;
    return whole;
}

template <class Int>
Int checkedRound(double value)
{
    const double r = roundHalfEven(value);
    if (!(r >= double(std::numeric_limits<Int>::min()) && r <= double(std::numeric_limits<Int>::max())))
        throw Error::overflow();
    return Int(r);
}

template <class Int>
Int checkedRange(std::int64_t value)
{
    if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        throw Error::overflow();
    return Int(value);
}

QString doubleText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");  // also for -0
    // Fifteen significant digits, trailing zeros dropped, exponent form outside
    // 1E-5 .. 1E15: what the environment prints for a Double.
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buf.data(), int(res.ptr - buf.data()));
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    return text;
}

QString currencyText(std::int64_t scaled)
{
    const bool negative = scaled < 0;
    // The magnitude fits: the most negative scaled value has no currency meaning.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(scaled) : std::uint64_t(scaled);
    QString text = QString::number(magnitude / CurrencyScale);
    std::uint64_t fraction = magnitude % CurrencyScale;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// An OA date as its calendar day and its time of day, to the nearest second. The
// fraction counts away from the epoch for negative dates, as the environment stores them.
void splitOaDate(double oa, qint64& days, qint64& msecs)
{
    if (!std::isfinite(oa) || std::fabs(oa) > 3.0e6)
        throw Error::overflow();
    double whole = std::trunc(oa);
    double fraction = std::fabs(oa - whole);
    qint64 seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        seconds = 0;
        whole += oa < 0 ? -1.0 : 1.0;
    }
    days = qint64(whole);
    msecs = seconds * 1000;
}

QDateTime oaToDateTime(double oa)
{
    qint64 days = 0, msecs = 0;
    splitOaDate(oa, days, msecs);
    return QDateTime(oaEpoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

// Writes `value` (>= 0) in decimal, zero-padded to `width` digits.
char* putDigits(char* p, qint64 value, int width)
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

// "yyyy-MM-dd", "hh:mm:ss" or both, written by hand: a list of a million dates spends
// most of its fill in QDate::toString otherwise.
QString dateText(double oa)
{
    qint64 days = 0, msecs = 0;
    splitOaDate(oa, days, msecs);
    char buf[48];
    char* p = buf;
    if (days != 0) {
        int year = 0, month = 0, day = 0;
        oaEpoch().addDays(days).getDate(&year, &month, &day);
        if (year < 0) {
            *p++ = '-';
            year = -year;
        }
        p = putDigits(p, year, 4);
        *p++ = '-';
        p = putDigits(p, month, 2);
        *p++ = '-';
        p = putDigits(p, day, 2);
    }
    if (days == 0 || msecs != 0) {
        if (days != 0)
            *p++ = ' ';
        const qint64 seconds = msecs / 1000;
        p = putDigits(p, seconds / 3600, 2);
        *p++ = ':';
        p = putDigits(p, seconds / 60 % 60, 2);
        *p++ = ':';
        p = putDigits(p, seconds % 60, 2);
    }
    return QString::fromLatin1(buf, qsizetype(p - buf));
}

bool parseDateText(const QString& text, double& oa)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"};
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid()) {
            oa = Variant::date(dt).oaDate();
            return true;
        }
    }
    for (const char* format : {"hh:mm:ss", "hh:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid()) {
            oa = double(time.msecsSinceStartOfDay()) / double(MsecsPerDay);
            return true;
        }
    }
    return false;
}

bool parseRadix(const QString& digits, int radix, double& out)
{
    if (digits.isEmpty())
        return false;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.unicode() - '0'
                    : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')) ? c.toUpper().unicode() - 'A' + 10
                    : 99;
        if (d >= radix)
            return false;
        value = value * std::uint64_t(radix) + std::uint64_t(d);
        if (value > 0xffffffffu)
            return false;
    }
    // &H and &O forms are 32-bit patterns: &HFFFFFFFF is -1.
    out = double(std::int32_t(std::uint32_t(value)));
    return true;
}

} // namespace

Variant::Variant(int value) : Variant(Type::Long, std::int64_t(value)) {}
Variant::Variant(double value) : Variant(Type::Double, value) {}
Variant::Variant(const QString& value) : Variant(Type::String, value) {}
Variant::Variant(const char* value) : Variant(Type::String, QString::fromUtf8(value)) {}
Variant::Variant(QObject* object) : Variant(Type::Object, QPointer<QObject>(object)) {}

Variant Variant::null() { return Variant(Type::Null, {}); }
Variant Variant::missing() { return Variant(Type::Missing, {}); }
Variant Variant::integer(std::int16_t value) { return Variant(Type::Integer, std::int64_t(value)); }
Variant Variant::longValue(std::int32_t value) { return Variant(Type::Long, std::int64_t(value)); }
Variant Variant::currency(std::int64_t scaledBy10000) { return Variant(Type::Currency, scaledBy10000); }
Variant Variant::date(double oaDate) { return Variant(Type::Date, oaDate); }

Variant Variant::date(const QDateTime& dateTime)
{
    const qint64 days = oaEpoch().daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    return date(days >= 0 ? double(days) + fraction : double(days) - fraction);
}

Variant Variant::boolean(Boolean value) { return Variant(Type::Boolean, std::int64_t(value)); }
Variant Variant::bytes(const QByteArray& value) { return Variant(Type::Bytes, value); }

bool Variant::isNumber() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Long:
    case Type::Double:
    case Type::Currency:
        return true;
    default:
        return false;
    }
}

QString Variant::toText() const
{
    switch (m_type) {
    case Type::Empty:
        return QString();
    case Type::Integer:
    case Type::Long:
        return QString::number(std::get<std::int64_t>(m_value));
    case Type::Double:
        return doubleText(std::get<double>(m_value));
    case Type::Currency:
        return currencyText(std::get<std::int64_t>(m_value));
    case Type::Date:
        return dateText(std::get<double>(m_value));
    case Type::String:
        return std::get<QString>(m_value);
    case Type::Boolean:
        return std::get<std::int64_t>(m_value) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Bytes:
        return QString::fromLatin1(std::get<QByteArray>(m_value));
    case Type::Null:
    case Type::Missing:
    case Type::Object:
        break;
    }
    throw Error::typeMismatch();
}

double Variant::toDouble() const
{
    switch (m_type) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        throw Error::invalidUseOfNull();
    case Type::Integer:
    case Type::Long:
    case Type::Boolean:
        return double(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return double(std::get<std::int64_t>(m_value)) / double(CurrencyScale);
    case Type::Double:
    case Type::Date:
        return std::get<double>(m_value);
    case Type::String: {
        double d = 0.0;
        if (parseNumber(std::get<QString>(m_value), d))
            return d;
        break;
    }
    case Type::Missing:
    case Type::Bytes:
    case Type::Object:
        break;
    }
    throw Error::typeMismatch();
}

std::int32_t Variant::toLong() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Long:
    case Type::Boolean:
        return checkedRange<std::int32_t>(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return checkedRange<std::int32_t>(currencyRoundedToUnits(std::get<std::int64_t>(m_value)));
    default:
        return checkedRound<std::int32_t>(toDouble());
    }
}

std::int16_t Variant::toInteger() const
{
    // Rounded as CLng rounds; a value outside Long is outside Integer too.
    return checkedRange<std::int16_t>(toLong());
}

Boolean Variant::toBoolean() const
{
    switch (m_type) {
    case Type::Empty:
        return False;
    case Type::Null:
        throw Error::invalidUseOfNull();
    case Type::Boolean:
        // Kept as stored: a 1 stays 1.
        return Boolean(std::get<std::int64_t>(m_value));
    case Type::Integer:
    case Type::Long:
    case Type::Currency:
        return platform::toBoolean(std::get<std::int64_t>(m_value) != 0);
    case Type::Double:
    case Type::Date:
        return platform::toBoolean(std::get<double>(m_value) != 0.0);
    case Type::String: {
        const QString text = std::get<QString>(m_value).trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return True;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return False;
        double d = 0.0;
        if (parseNumber(text, d))
            return platform::toBoolean(d != 0.0);
        break;
    }
    case Type::Missing:
    case Type::Bytes:
    case Type::Object:
        break;
    }
    throw Error::typeMismatch();
}

QDateTime Variant::toDateTime() const
{
    switch (m_type) {
    case Type::Null:
        throw Error::invalidUseOfNull();
    case Type::String: {
        double oa = 0.0;
        if (parseDateText(std::get<QString>(m_value), oa))
            return oaToDateTime(oa);
        return oaToDateTime(toDouble());
    }
    case Type::Missing:
    case Type::Bytes:
    case Type::Object:
        throw Error::typeMismatch();
    default:
        return oaToDateTime(toDouble());
    }
}

double Variant::oaDate() const
{
    if (m_type != Type::Date)
        throw Error::typeMismatch();
    return std::get<double>(m_value);
}

QObject* Variant::toObject() const
{
    if (m_type != Type::Object)
        throw Error::typeMismatch();
    return std::get<QPointer<QObject>>(m_value).data();
}

QByteArray Variant::toBytes() const
{
    if (m_type != Type::Bytes)
        throw Error::typeMismatch();
    return std::get<QByteArray>(m_value);
}

bool Variant::isNumeric() const
{
    switch (m_type) {
    case Type::Empty:
    case Type::Integer:
    case Type::Long:
    case Type::Double:
    case Type::Currency:
    case Type::Boolean:
        return true;
    case Type::String: {
        double d = 0.0;
        return parseNumber(std::get<QString>(m_value), d);
    }
    default:
        return false;
    }
}

bool Variant::equalsEmpty() const
{
    switch (m_type) {
    case Type::Empty:
    case Type::Null:
        return true;
    case Type::Integer:
    case Type::Long:
    case Type::Currency:
    case Type::Boolean:
        return std::get<std::int64_t>(m_value) == 0;
    case Type::Double:
    case Type::Date:
        return std::get<double>(m_value) == 0.0;
    case Type::String:
        return std::get<QString>(m_value).isEmpty();
    case Type::Missing:
    case Type::Bytes:
    case Type::Object:
        break;
    }
    throw Error::typeMismatch();
}

bool Variant::operator==(const Variant& other) const
{
    return m_type == other.m_type && m_value == other.m_value;
}

bool Variant::parseNumber(const QString& text, double& out)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    if (begin == end)
        return false;
    const QString t = text.mid(begin, end - begin);

    if (t.startsWith(QLatin1Char('&'))) {
        if (t.size() > 1 && (t[1] == QLatin1Char('H') || t[1] == QLatin1Char('h')))
            return parseRadix(t.mid(2), 16, out);
        if (t.size() > 1 && (t[1] == QLatin1Char('O') || t[1] == QLatin1Char('o')))
            return parseRadix(t.mid(2), 8, out);
        return parseRadix(t.mid(1), 8, out);
    }

    // [sign] digits [. digits] [(E|D) [sign] digits], at least one mantissa digit.
    std::string ascii;
    ascii.reserve(std::size_t(t.size()));
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    int mantissaDigits = 0;
    int magnitude = 0;        // decimal position of the first significant digit
    bool significant = false;
    bool fraction = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++mantissaDigits;
            if (c != QLatin1Char('0'))
                significant = true;
            if (!fraction && significant)
                ++magnitude;
            else if (fraction && !significant)
                --magnitude;
            ascii.push_back(char(c.unicode()));
        } else if (c == QLatin1Char('.') && !fraction) {
            fraction = true;
            ascii.push_back('.');
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    long exponent = 0;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e') || t[i] == QLatin1Char('D') || t[i] == QLatin1Char('d'))) {
        ++i;
        ascii.push_back('e');
        bool expNegative = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            expNegative = t[i] == QLatin1Char('-');
            ascii.push_back(char(t[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            ++expDigits;
            ascii.push_back(char(t[i].unicode()));
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i].unicode() - '0');
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ptr != ascii.data() + ascii.size())
        return false;
    if (res.ec == std::errc::result_out_of_range) {
        if (!significant || magnitude + exponent <= 0)
            value = 0.0;  // too small to hold: reads as zero
        else
            return false; // too large for a Double
    } else if (res.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    out = negative ? -value : value;
    if (out == 0.0)
        out = 0.0;
    return true;
}

} // namespace platform

#include "variant.h"

#include "error.h"
#include "valuetext.h"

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

// Works on the integer so that no floating-point rounding creeps in. A remainder takes the sign of
// its dividend, hence the two mirrored branches, and a tie moves only when the whole part is odd:
// 25000 (2.5) gives 2, 35000 gives 4, -35000 gives -4.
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
    // Written as a negated in-range test because an ordered comparison with NaN is false, so NaN
    // ends in Overflow too instead of an undefined cast.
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

// Day and time of day are taken apart first because the fraction counts forward within the day
// even for negative dates: -1.25 is 29 December 1899 at 06:00, not 18:00 on the 28th. Overflow
// comes from splitOaDate.
QDateTime oaToDateTime(double oa)
{
    std::int64_t days = 0, msecs = 0;
    valuetext::splitOaDate(oa, days, msecs);
    return QDateTime(oaEpoch().addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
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

bool parseRadix(QStringView digits, int radix, std::int32_t& out)
{
    if (digits.isEmpty())
        return false;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        // isDigit also accepts digits of other scripts; their codes lie far above '0', so d lands
        // beyond the radix and the text is refused.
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
    out = std::int32_t(std::uint32_t(value));
    return true;
}

// A numeric text taken apart: [sign] digits [. digits] [(E|D) [sign] digits] with at
// least one mantissa digit, blanks around it allowed; or an &H / &O pattern.
struct ScannedNumber {
    bool radixForm = false;
    std::int32_t radixValue = 0;
    bool negative = false;
    std::string mantissa;         // the mantissa's digits, the point left out
    qsizetype integerDigits = 0;  // how many of them stand before the point
    long long exponent = 0;       // clamped far beyond any Double's range
};

// Fills out by appending and counting, without resetting it, so each call needs a fresh
// ScannedNumber; after false its fields may be half filled. For -12.50E3 it yields negative,
// mantissa 1250, integerDigits 2 and exponent 3.
bool scanNumber(const QString& text, ScannedNumber& out)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    if (begin == end)
        return false;
    const QStringView t = QStringView(text).mid(begin, end - begin);

    if (t.startsWith(QLatin1Char('&'))) {
        out.radixForm = true;
        if (t.size() > 1 && (t[1] == QLatin1Char('H') || t[1] == QLatin1Char('h')))
            return parseRadix(t.mid(2), 16, out.radixValue);
        if (t.size() > 1 && (t[1] == QLatin1Char('O') || t[1] == QLatin1Char('o')))
            return parseRadix(t.mid(2), 8, out.radixValue);
        return parseRadix(t.mid(1), 8, out.radixValue);
    }

    qsizetype i = 0;
    const qsizetype n = t.size();
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')) {
        out.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    out.mantissa.reserve(std::size_t(n));
    bool fraction = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.mantissa.push_back(char(c.unicode()));
            if (!fraction)
                ++out.integerDigits;
        } else if (c == QLatin1Char('.') && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (out.mantissa.empty())
        return false;
    if (i < n && (t[i] == QLatin1Char('E') || t[i] == QLatin1Char('e') || t[i] == QLatin1Char('D') || t[i] == QLatin1Char('d'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
            expNegative = t[i] == QLatin1Char('-');
            ++i;
        }
        int expDigits = 0;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            ++expDigits;
            // Past the clamp further digits are still consumed but no longer added, so exponent
            // stays below 1E10 and cannot overflow.
            if (out.exponent < 1000000000)
                out.exponent = out.exponent * 10 + (t[i].unicode() - '0');
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            out.exponent = -out.exponent;
    }
    return i == n;
}

// Respells the parts in a form from_chars reads, with e for the exponent whether the text had E or
// D: 12.5D3 becomes 12.5e3. The sign is left out and put back at the end. out is written only on
// success.
bool toDouble(const ScannedNumber& s, double& out)
{
    if (s.radixForm) {
        out = double(s.radixValue);
        return true;
    }
    std::string ascii;
    ascii.reserve(s.mantissa.size() + 24);
    ascii.append(s.mantissa, 0, std::size_t(s.integerDigits));
    ascii.push_back('.');
    ascii.append(s.mantissa, std::size_t(s.integerDigits));
    ascii.push_back('e');
    ascii.append(std::to_string(s.exponent));

    double value = 0.0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ptr != ascii.data() + ascii.size())
        return false;
    // from_chars gives the same code for too large and too small and leaves value alone, so the
    // size is judged from the digits. 0.001E-400 has integerDigits 1, first 3 and exponent -400,
    // giving -402 and thus zero; 1E400 gives 401 and fails.
    if (res.ec == std::errc::result_out_of_range) {
        // Decimal position of the first significant digit.
        const std::size_t first = s.mantissa.find_first_not_of('0');
        if (first == std::string::npos || s.integerDigits - qsizetype(first) + s.exponent <= 0)
            value = 0.0;  // too small to hold: reads as zero
        else
            return false; // too large for a Double
    } else if (res.ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    out = s.negative ? -value : value;
    // Negative zero compares equal to 0.0, so this replaces it by plain zero and -0 leaves no sign
    // behind.
    if (out == 0.0)
        out = 0.0;
    return true;
}

} // namespace

Variant::Variant(int value) : Variant(Type::Long, std::int64_t(value)) {}
Variant::Variant(double value) : Variant(Type::Double, value) {}
Variant::Variant(const QString& value) : Variant(Type::String, value) {}
Variant::Variant(const char* value) : Variant(Type::String, QString::fromUtf8(value)) {}
// Holds the object without owning it; the QPointer turns null when the object is destroyed, and
// toObject then returns nullptr.
Variant::Variant(QObject* object) : Variant(Type::Object, QPointer<QObject>(object)) {}

Variant Variant::null() { return Variant(Type::Null, {}); }
Variant Variant::missing() { return Variant(Type::Missing, {}); }
Variant Variant::integer(std::int16_t value) { return Variant(Type::Integer, std::int64_t(value)); }
Variant Variant::longValue(std::int32_t value) { return Variant(Type::Long, std::int64_t(value)); }
Variant Variant::longLong(std::int64_t value) { return Variant(Type::LongLong, value); }

Variant Variant::wholeNumber(std::int64_t value)
{
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return longValue(std::int32_t(value));
    return longLong(value);
}

Variant Variant::currency(std::int64_t scaledBy10000) { return Variant(Type::Currency, scaledBy10000); }

Variant Variant::date(double oaDate, DateForm form)
{
    Variant v(Type::Date, oaDate);
    v.m_dateForm = form;
    return v;
}

// Before the epoch the fraction is subtracted, as splitOaDate expects: 29 December 1899 at 06:00
// is day -1 with 0.25, stored as -1.25. Adding it would give -0.75, which reads back as day 0 at
// 18:00.
Variant Variant::date(const QDateTime& dateTime)
{
    const qint64 days = oaEpoch().daysTo(dateTime.date());
    const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    return date(days >= 0 ? double(days) + fraction : double(days) - fraction);
}

Variant Variant::boolean(Boolean value) { return Variant(Type::Boolean, std::int64_t(value)); }
Variant Variant::bytes(const QByteArray& value) { return Variant(Type::Bytes, value); }
Variant Variant::sharedObject(std::shared_ptr<QObject> object) { return Variant(Type::Object, std::move(object)); }

// Goes by the stored type alone: Boolean, Date and numeric text do not count, whereas isNumeric
// also accepts Empty, Boolean and text that parses.
bool Variant::isNumber() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Long:
    case Type::LongLong:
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
    case Type::LongLong:
        return valuetext::integerText(std::get<std::int64_t>(m_value));
    case Type::Double:
        return valuetext::doubleText(std::get<double>(m_value));
    case Type::Currency:
    case Type::Date: {
        char buf[valuetext::MaxNumberText];
        const char* end = m_type == Type::Currency ? valuetext::writeCurrency(buf, std::get<std::int64_t>(m_value))
                                                   : valuetext::writeDate(buf, std::get<double>(m_value));
        return QString::fromLatin1(buf, qsizetype(end - buf));
    }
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
    case Type::LongLong:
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
    case Type::LongLong:
    case Type::Boolean:
        return checkedRange<std::int32_t>(std::get<std::int64_t>(m_value));
    case Type::Currency:
        return checkedRange<std::int32_t>(currencyRoundedToUnits(std::get<std::int64_t>(m_value)));
    default:
        return checkedRound<std::int32_t>(toDouble());
    }
}

std::int64_t Variant::toLongLong() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Long:
    case Type::LongLong:
    case Type::Boolean:
        return std::get<std::int64_t>(m_value);
    case Type::Currency:
        return currencyRoundedToUnits(std::get<std::int64_t>(m_value));
    case Type::String: {
        // Read exactly because a double holds only 53 bits: 9007199254740993 would come back as
        // 9007199254740992. A text with a fraction falls through to the rounding below, and 1E30
        // is Overflow rather than a type mismatch.
        const ExactNumber n = parseExact(std::get<QString>(m_value));
        if (n.kind == ExactNumber::Kind::Whole)
            return n.whole;
        if (n.kind == ExactNumber::Kind::WholeBeyond64Bits)
            throw Error::overflow();
        if (n.kind == ExactNumber::Kind::NotNumeric)
            throw Error::typeMismatch();
        break;
    }
    default:
        break;
    }
    const double r = roundHalfEven(toDouble());
    // 2^63 itself is past the top; -2^63 is the bottom.
    if (!(r >= -0x1p63 && r < 0x1p63))
        throw Error::overflow();
    return std::int64_t(r);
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
    case Type::LongLong:
    case Type::Currency:
        return platform::toBoolean(std::get<std::int64_t>(m_value) != 0);
    case Type::Double:
    case Type::Date:
        return platform::toBoolean(std::get<double>(m_value) != 0.0);
    case Type::String: {
        // The words are compared before parsing, in any letter case and with blanks around them
        // trimmed. Empty text is neither word nor number and ends in a type mismatch, unlike the
        // Empty type, which is False.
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
        // Date text is tried before numbers; 45000 matches no date format and is then taken as a
        // day number.
        if (parseDateText(std::get<QString>(m_value), oa))
            return oaToDateTime(oa);
        return oaToDateTime(toDouble());
    }
    case Type::Missing:
    case Type::Bytes:
    case Type::Object:
        throw Error::typeMismatch();
    default:
        // Empty converts to 0 and so gives midnight on 30 December 1899.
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
    // The returned pointer carries no ownership: a shared object is gone once its last holder is,
    // and an unowned one that was already destroyed comes back as nullptr.
    if (const auto* shared = std::get_if<std::shared_ptr<QObject>>(&m_value))
        return shared->get();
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
    case Type::LongLong:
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
    case Type::LongLong:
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

// Types must match before values are compared, so a Long 1 and an Integer 1 differ although both
// store the same 64-bit integer. The date form takes no part.
bool Variant::operator==(const Variant& other) const
{
    if (m_type == Type::Object && other.m_type == Type::Object)
        return toObject() == other.toObject();  // owned or not, the same object
    return m_type == other.m_type && m_value == other.m_value;
}

bool Variant::parseNumber(const QString& text, double& out)
{
    ScannedNumber scanned;
    return scanNumber(text, scanned) && platform::toDouble(scanned, out);
}

Variant::ExactNumber Variant::parseExact(const QString& text)
{
    using Kind = ExactNumber::Kind;
    ExactNumber result;
    ScannedNumber s;
    if (!scanNumber(text, s) || !platform::toDouble(s, result.value))
        return result;
    if (s.radixForm) {
        result.kind = Kind::Whole;
        result.whole = s.radixValue;
        return result;
    }

    // The value is digits * 10^power, with no zeros at either end of digits.
    std::string_view digits = s.mantissa;
    // For 12.50 the digits are 1250 and power is -2; dropping the last zero leaves 125 and -1. The
    // zeros must go before power is tested, or 1.0 would count as a fraction.
    long long power = s.exponent - (long long)(digits.size() - std::size_t(s.integerDigits));
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        result.kind = Kind::Whole;
        return result;
    }
    digits.remove_prefix(first);
    const std::size_t last = digits.find_last_not_of('0');
    power += (long long)(digits.size() - last - 1);
    digits.remove_suffix(digits.size() - last - 1);

    // The whole part's digits, up to 20 of them; more than 19 is past 64 bits anyway.
    const long long wholeDigits = (long long)digits.size() + power;
    // Fills in zeros past the last digit: 12E2 has digits 12, power 2 and wholeDigits 4, giving
    // 1200. For 0.05 wholeDigits is -1, the loop does not run and the whole part is 0. Twenty
    // digits fit easily in 128 bits.
    const auto wholeValue = [&](unsigned __int128& out) {
        out = 0;
        if (wholeDigits > 20)
            return false;
        for (long long k = 0; k < wholeDigits; ++k)
            out = out * 10 + unsigned(k < (long long)digits.size() ? digits[std::size_t(k)] - '0' : 0);
        return true;
    };
    unsigned __int128 whole = 0;
    const bool fits = wholeValue(whole);
    if (power >= 0) {
        // Two's complement reaches one further down than up, so -9223372036854775808 is Whole
        // while the same digits without the sign are beyond 64 bits.
        const unsigned __int128 limit = (unsigned __int128)(std::uint64_t(1) << 63) - (s.negative ? 0 : 1);
        if (!fits || whole > limit) {
            result.kind = Kind::WholeBeyond64Bits;
            return result;
        }
        result.kind = Kind::Whole;
        // Negated as unsigned, because 2^63 has no positive std::int64_t form to negate.
        result.whole = s.negative ? std::int64_t(0 - std::uint64_t(whole)) : std::int64_t(std::uint64_t(whole));
        return result;
    }
    result.kind = Kind::Fraction;
    // From 2^53, 9007199254740992, a double has no bits left for a fraction, so the flag marks a
    // number whose fractional part is lost in value.
    result.atLeast2To53 = !fits || whole >= (unsigned __int128)(std::uint64_t(1) << 53);
    return result;
}

} // namespace platform

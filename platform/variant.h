#pragma once

#include "types.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

namespace platform {

// The hosting environment's tagged value. Conversions follow that environment:
// a conversion that has no answer throws platform::Error 13 "Type mismatch";
// one that cannot hold the result throws 6 "Overflow"; Null where a value is
// needed throws 94 "Invalid use of Null".
class Variant {
public:
    enum class Type {
        Empty,    // never assigned
        Null,     // no valid data (a database NULL)
        Missing,  // an optional argument that was left out
        Integer,  // 16-bit signed
        Long,     // 32-bit signed
        LongLong, // 64-bit signed: a stored integer beyond Long
        Double,
        Currency, // 64-bit integer scaled by 10,000
        Date,     // days since 30 December 1899, fraction = time of day
        String,
        Boolean,  // -1 / 0
        Bytes,    // raw bytes (a BLOB column)
        Object,   // an object reference; "Nothing" is an Object holding nullptr
    };

    Variant() = default;                 // Empty
    Variant(int value);                  // Long
    Variant(double value);               // Double
    Variant(const QString& value);       // String
    Variant(const char* value);          // String (UTF-8)
    Variant(QObject* object);            // Object, a reference the Variant does not own
    Variant(bool) = delete;              // say Variant::boolean(...) instead

    static Variant null();
    static Variant missing();
    static Variant integer(std::int16_t value);
    static Variant longValue(std::int32_t value);
    static Variant longLong(std::int64_t value);
    // A whole number as the narrowest of Long and LongLong that holds it.
    static Variant wholeNumber(std::int64_t value);
    static Variant currency(std::int64_t scaledBy10000);
    // How a Date was written where it came from, so that it can be written back the same
    // way (a date column holding "2024-02-29" does not hold "2024-02-29 00:00:00").
    enum class DateForm : std::uint8_t { DateAndTime, DateOnly };

    static Variant date(double oaDate, DateForm form = DateForm::DateAndTime);
    static Variant date(const QDateTime& dateTime);
    static Variant boolean(Boolean value);
    static Variant bytes(const QByteArray& value);
    // An Object the Variant shares in: it lives while any copy of the Variant (or another
    // owner of the pointer) holds it, and goes with the last.
    static Variant sharedObject(std::shared_ptr<QObject> object);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isMissing() const { return m_type == Type::Missing; }
    bool isObject() const { return m_type == Type::Object; }
    bool isNumber() const;  // Integer, Long, LongLong, Double, Currency
    DateForm dateForm() const { return m_dateForm; }  // Date only

    // Standard conversions.
    QString toText() const;          // Empty -> "", True/False, shortest number text
    std::int32_t toLong() const;     // rounds half to even, like CLng
    // Whole numbers exactly, others rounded half to even; 6 beyond 64 bits.
    std::int64_t toLongLong() const;
    std::int16_t toInteger() const;
    double toDouble() const;
    Boolean toBoolean() const;       // numbers: 0 False, else True; "True"/"False" any case
    QDateTime toDateTime() const;
    double oaDate() const;           // Date only
    QObject* toObject() const;       // Object only (nullptr = Nothing), else 13
    QByteArray toBytes() const;      // Bytes only

    // The environment's IsNumeric: numbers, Booleans, Empty and text that reads as a number.
    bool isNumeric() const;

    // The value compared with Empty under the environment's rules (Empty is 0 against
    // a number and "" against a string): true for Null, "", any zero number, False and
    // the date 0. Bytes and objects cannot be compared and throw 13.
    bool equalsEmpty() const;

    // Same type and same payload (a Date's form aside); for tests and containers, not the
    // environment's "=".
    bool operator==(const Variant& other) const;

    // Converts the whole of `text` (blanks around it allowed) as the environment reads a
    // number; returns false when it does not read as one.
    static bool parseNumber(const QString& text, double& out);

    // A numeric text read exactly, without a Double between (a Double skips whole
    // numbers beyond 2^53).
    struct ExactNumber {
        enum class Kind { NotNumeric, Whole, WholeBeyond64Bits, Fraction } kind = Kind::NotNumeric;
        std::int64_t whole = 0;       // Whole: the value
        bool atLeast2To53 = false;    // Fraction: its magnitude is 2^53 or more
        double value = 0.0;           // as parseNumber reads it (not for WholeBeyond64Bits)
    };
    static ExactNumber parseExact(const QString& text);

private:
    using Payload = std::variant<std::monostate, std::int64_t, double, QString, QByteArray, QPointer<QObject>,
                                 std::shared_ptr<QObject>>;
    Variant(Type type, Payload value) : m_type(type), m_value(std::move(value)) {}

    Type m_type = Type::Empty;
    DateForm m_dateForm = DateForm::DateAndTime;
    Payload m_value;
};

} // namespace platform

// The environment's values and errors, colours, twips, keys, property bags and late binding.

#include "platform/desktop.h"
#include "platform/dispatch.h"
#include "platform/error.h"
#include "platform/errorbox.h"
#include "platform/keys.h"
#include "platform/olecolor.h"
#include "platform/propertybag.h"
#include "platform/twips.h"
#include "platform/variant.h"

#include "tests/support/scripteddesktop.h"
#include "tests/support/testing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <cstdio>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <vector>

using platform::Error;
using platform::Variant;

namespace {

// The static object stays alive between calls, so a Variant built from it in a parameter list
// still refers to a live object when its test runs.
QObject* someObject()
{
    static QObject object;
    return &object;
}

// ---------------------------------------------------------------- Variant -> text

struct TextCase {
    // Becomes the last part of the test's name, so it must be unique within the list and hold just
    // letters, digits and underscores.
    const char* label;
    Variant value;
    // UTF-8, decoded before the comparison. The expected text can therefore hold characters
    // outside ASCII.
    const char* text;
};

// Each TextCase in the list below becomes a test of its own, so one wrong text does not hide the
// others.
class VariantText : public testing::TestWithParam<TextCase> {};

TEST_P(VariantText, ConvertsAsTheEnvironmentPrints)
{
    EXPECT_EQ(GetParam().value.toText(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, VariantText,
    testing::Values(
        TextCase{"Empty", Variant(), ""},
        TextCase{"Integer", Variant::integer(-32768), "-32768"},
        TextCase{"Long", Variant(42), "42"},
        TextCase{"LongLong", Variant::longLong(9007199254740993), "9007199254740993"},
        TextCase{"LongLongLargest", Variant::longLong(INT64_MAX), "9223372036854775807"},
        TextCase{"LongLongSmallest", Variant::longLong(INT64_MIN), "-9223372036854775808"},
        TextCase{"DoubleHalf", Variant(0.5), "0.5"},
        TextCase{"DoubleWhole", Variant(3.0), "3"},
        TextCase{"DoubleNegativeZero", Variant(-0.0), "0"},
        TextCase{"DoubleLarge", Variant(1e21), "1E+21"},
        TextCase{"DoubleSmall", Variant(1.5e-7), "1.5E-07"},
        TextCase{"DoubleBelowFixedRange", Variant(0.00001), "1E-05"},
        TextCase{"DoubleFixedSmall", Variant(0.0001), "0.0001"},
        TextCase{"Double15Digits", Variant(100000000000000.0), "100000000000000"},
        TextCase{"Double16Digits", Variant(1e15), "1E+15"},
        TextCase{"DoubleRoundedTo15", Variant(0.1 + 0.2), "0.3"},
        TextCase{"DoubleThird", Variant(1.0 / 3.0), "0.333333333333333"},
        TextCase{"DoubleNegative", Variant(-1234.5678), "-1234.5678"},
        TextCase{"CurrencyWhole", Variant::currency(10000), "1"},
        TextCase{"CurrencyTrimmed", Variant::currency(15000), "1.5"},
        TextCase{"CurrencyFourPlaces", Variant::currency(-12345), "-1.2345"},
        TextCase{"CurrencyBelowOne", Variant::currency(-5), "-0.0005"},
        TextCase{"CurrencyZero", Variant::currency(0), "0"},
        TextCase{"DateZero", Variant::date(0.0), "00:00:00"},
        TextCase{"TimeOnly", Variant::date(0.25), "06:00:00"},
        TextCase{"DateOnly", Variant::date(45000.0), "2023-03-15"},
        TextCase{"DateAndTime", Variant::date(45000.5), "2023-03-15 12:00:00"},
        TextCase{"DateBeforeEpoch", Variant::date(-1.25), "1899-12-29 06:00:00"},
        TextCase{"DateTimeRoundsToSecond", Variant::date(1.0 + 0.9999999), "1900-01-01"},
        TextCase{"True", Variant::boolean(platform::True), "True"},
        TextCase{"False", Variant::boolean(platform::False), "False"},
        TextCase{"StoredOneIsTrue", Variant::boolean(1), "True"},
        TextCase{"String", Variant(QStringLiteral(" x y ")), " x y "},
        TextCase{"Utf8", Variant("\xc3\xa9t\xc3\xa9"), "\xc3\xa9t\xc3\xa9"},
        TextCase{"BytesAsLatin1", Variant::bytes(QByteArray("ab\xe9", 3)), "ab\xc3\xa9"}),
    [](const auto& info) { return std::string(info.param.label); });

// Text conversion reports Null as a type mismatch (13), unlike the numeric and Boolean
// conversions, which raise 94 for it. A null object pointer is still of object type and fails the
// same way.
TEST(VariantTextFailure, NullMissingAndObjectsHaveNoText)
{
    EXPECT_EQ(errorNumber([] { Variant::null().toText(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant::missing().toText(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant(someObject()).toText(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant(static_cast<QObject*>(nullptr)).toText(); }), 13);
}

// ---------------------------------------------------------------- numbers

// The expected value, or the error number when `error` is set.
struct NumberCase {
    const char* label;
    Variant value;
    // A double so that the Long and the Double tests can share the struct. It holds every 32-bit
    // integer exactly, so nothing is lost for toLong.
    double expected;
    // Zero means that the conversion must succeed. With any other number, `expected` is not looked
    // at.
    int error = 0;
};

class VariantToLong : public testing::TestWithParam<NumberCase> {};

// A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked on the
// rounded value, not on the original.
TEST_P(VariantToLong, RoundsHalfToEvenAndChecksRange)
{
    const NumberCase& c = GetParam();
    if (c.error) {
        EXPECT_EQ(errorNumber([&] { c.value.toLong(); }), c.error);
    } else {
        // The cast is exact because the expected values in the list are whole and lie within 32
        // bits.
        EXPECT_EQ(c.value.toLong(), std::int32_t(c.expected));
    }
}

// At the upper edge 2147483647.4 rounds down and fits, while 2147483647.5 is a tie that goes to
// the even 2147483648 and overflows (6). Currency rounds by the same rule: 25000 is 2.5 and gives
// 2, -25001 is -2.5001 and gives -3. Text is trimmed, read as a number and then rounded.
// Hexadecimal text fills the 32 bits directly, so eight F digits give -1. Text that is no number
// raises 13, but text that is a number out of range raises 6.
INSTANTIATE_TEST_SUITE_P(
    Values, VariantToLong,
    testing::Values(
        NumberCase{"Empty", Variant(), 0},
        NumberCase{"Integer", Variant::integer(-7), -7},
        NumberCase{"TwoAndHalf", Variant(2.5), 2},
        NumberCase{"ThreeAndHalf", Variant(3.5), 4},
        NumberCase{"MinusTwoAndHalf", Variant(-2.5), -2},
        NumberCase{"JustAboveHalf", Variant(2.5000001), 3},
        NumberCase{"Largest", Variant(2147483647.4), 2147483647},
        NumberCase{"Smallest", Variant(-2147483648.0), -2147483648.0},
        NumberCase{"TooLarge", Variant(2147483647.5), 0, 6},
        NumberCase{"TooSmall", Variant(-2147483649.0), 0, 6},
        NumberCase{"CurrencyHalfEven", Variant::currency(25000), 2},
        NumberCase{"CurrencyHalfOdd", Variant::currency(35000), 4},
        NumberCase{"CurrencyNegative", Variant::currency(-25001), -3},
        NumberCase{"CurrencyTooLarge", Variant::currency(std::int64_t(3000000000) * 10000), 0, 6},
        NumberCase{"True", Variant::boolean(platform::True), -1},
        NumberCase{"LongLongThatFits", Variant::longLong(-2147483648LL), -2147483648.0},
        NumberCase{"LongLongTooLarge", Variant::longLong(2147483648LL), 0, 6},
        NumberCase{"LongLongTooSmall", Variant::longLong(INT64_MIN), 0, 6},
        NumberCase{"DateRounded", Variant::date(45000.75), 45001},
        NumberCase{"Text", Variant("  42 "), 42},
        NumberCase{"TextHalf", Variant("2.5"), 2},
        NumberCase{"TextSigned", Variant("-17"), -17},
        NumberCase{"TextExponent", Variant("1E3"), 1000},
        NumberCase{"TextHex", Variant("&H1F"), 31},
        NumberCase{"TextHexAllBits", Variant("&HFFFFFFFF"), -1},
        NumberCase{"TextOctal", Variant("&O17"), 15},
        NumberCase{"TextTooLarge", Variant("3000000000"), 0, 6},
        NumberCase{"TextNoNumber", Variant("12abc"), 0, 13},
        NumberCase{"TextEmpty", Variant(""), 0, 13},
        NumberCase{"TextTrueIsNoNumber", Variant("True"), 0, 13},
        NumberCase{"Null", Variant::null(), 0, 94},
        NumberCase{"Missing", Variant::missing(), 0, 13},
        NumberCase{"Object", Variant(someObject()), 0, 13},
        NumberCase{"Bytes", Variant::bytes("1"), 0, 13}),
    [](const auto& info) { return std::string(info.param.label); });

// The same rounding as for Long, with a 16-bit range checked afterwards: -32768.4 rounds back into
// the range, while 32767.5 goes to 32768 and overflows. A Boolean hands out its stored value, so a
// stored 1 stays 1 and does not become -1.
TEST(VariantToInteger, HoldsSixteenBits)
{
    EXPECT_EQ(Variant(32767).toInteger(), 32767);
    EXPECT_EQ(Variant(-32768.4).toInteger(), -32768);
    EXPECT_EQ(Variant::boolean(1).toInteger(), 1);
    EXPECT_EQ(errorNumber([] { Variant(32768).toInteger(); }), 6);
    EXPECT_EQ(errorNumber([] { Variant(32767.5).toInteger(); }), 6);
    EXPECT_EQ(errorNumber([] { Variant("x").toInteger(); }), 13);
}

class VariantToDouble : public testing::TestWithParam<NumberCase> {};

// Shares NumberCase with the Long tests, but here no rounding takes place and a fraction must
// survive.
TEST_P(VariantToDouble, Converts)
{
    const NumberCase& c = GetParam();
    if (c.error) {
        EXPECT_EQ(errorNumber([&] { c.value.toDouble(); }), c.error);
    } else {
        // This comparison allows a difference of four units in the last place, so it does not
        // prove the last bit of the result.
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.expected);
    }
}

// The number -9007199254740993 is one beyond 2 to the 53rd and has no double of its own, so it
// comes back as -9007199254740992. D works as an exponent letter like E. Text too small for a
// double becomes 0, but text too large counts as no number and raises 13, not the overflow error
// 6.
INSTANTIATE_TEST_SUITE_P(
    Values, VariantToDouble,
    testing::Values(
        NumberCase{"Empty", Variant(), 0},
        NumberCase{"Long", Variant(-5), -5},
        NumberCase{"LongLong", Variant::longLong(1234567890123456789), 1234567890123456789.0},
        NumberCase{"LongLongNegative", Variant::longLong(-9007199254740993), -9007199254740992.0},
        NumberCase{"Currency", Variant::currency(-12345), -1.2345},
        NumberCase{"Date", Variant::date(45000.25), 45000.25},
        NumberCase{"True", Variant::boolean(platform::True), -1},
        NumberCase{"Text", Variant(" 1.25 "), 1.25},
        NumberCase{"TextExponentD", Variant("1D2"), 100},
        NumberCase{"TextLeadingPoint", Variant("-.5"), -0.5},
        NumberCase{"TextUnderflow", Variant("1E-400"), 0},
        NumberCase{"TextOverflow", Variant("1E400"), 0, 13},
        NumberCase{"TextNoNumber", Variant("1.2.3"), 0, 13},
        NumberCase{"Null", Variant::null(), 0, 94},
        NumberCase{"Object", Variant(someObject()), 0, 13}),
    [](const auto& info) { return std::string(info.param.label); });

// Whole numbers take the narrower type when they fit, so equality, which compares the type too,
// shows which one was chosen at each edge of the 32-bit range.
TEST(VariantWholeNumber, LongWhenItFitsElseLongLong)
{
    EXPECT_EQ(Variant::wholeNumber(2147483647), Variant(2147483647));
    // The lowest Long is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
    EXPECT_EQ(Variant::wholeNumber(-2147483648LL), Variant::longValue(-2147483647 - 1));
    EXPECT_EQ(Variant::wholeNumber(2147483648LL), Variant::longLong(2147483648LL));
    EXPECT_EQ(Variant::wholeNumber(-2147483649LL), Variant::longLong(-2147483649LL));
    EXPECT_TRUE(Variant::longLong(5).isNumber());
    EXPECT_EQ(Variant::longLong(-5).toBoolean(), platform::True);
    EXPECT_EQ(Variant::longLong(INT64_MIN).toLongLong(), INT64_MIN);
    // One more than 2 to the 53rd: a detour through a double would return 9007199254740992, so the
    // text has to be read digit by digit.
    EXPECT_EQ(Variant("9007199254740993.0").toLongLong(), 9007199254740993);
    EXPECT_EQ(errorNumber([] { Variant("9223372036854775808").toLongLong(); }), 6);
    // This is 2 to the 63rd, exactly one more than the largest 64-bit integer, and a double can
    // hold it. The range check therefore has to refuse the bound itself, not just values above it.
    EXPECT_EQ(errorNumber([] { Variant(0x1p63).toLongLong(); }), 6);
}

// ---------------------------------------------------------------- numeric text read exactly

struct ExactCase {
    const char* text;
    // Says which of the two fields below counts. The other one keeps its default and is not
    // compared.
    Variant::ExactNumber::Kind kind;
    std::int64_t whole = 0;      // Whole
    // True when the magnitude reaches 9007199254740992. From there on neighbouring doubles lie at
    // least 2 apart, so a fraction cannot survive in one.
    bool atLeast2To53 = false;   // Fraction
};

// The kind is decided on the digits after the exponent has moved the point, not on how the text is
// written. That keeps neighbours apart which a double would merge.
TEST(VariantParseExact, ReadsTheDecimalTextWithoutADoubleBetween)
{
    using Kind = Variant::ExactNumber::Kind;
    // In 90071992547409930e-1 the point moves one place left, the zero drops off, and the value is
    // whole. A whole value past 64 bits gets a kind of its own and no error, as 1.5E300 shows. The
    // text 1E-400 remains a fraction although a double would turn it into 0, and 1E400 is not
    // numeric at all. Just below the limit, 9007199254740991.5 leaves the flag false;
    // 9007199254740992.5 sets it, and the sign plays no part.
    const ExactCase cases[] = {
        {"42", Kind::Whole, 42},
        {" -0 ", Kind::Whole, 0},
        {"0.000", Kind::Whole, 0},
        {"9007199254740993", Kind::Whole, 9007199254740993},
        {"9007199254740993.0", Kind::Whole, 9007199254740993},
        {"9.007199254740993E15", Kind::Whole, 9007199254740993},
        {"9007199254740993E0", Kind::Whole, 9007199254740993},
        {"90071992547409930e-1", Kind::Whole, 9007199254740993},
        {"0.9007199254740993d16", Kind::Whole, 9007199254740993},
        {"+1234567890123456789", Kind::Whole, 1234567890123456789},
        {"9223372036854775807", Kind::Whole, INT64_MAX},
        {"-9223372036854775808", Kind::Whole, INT64_MIN},
        {"-9.223372036854775808E18", Kind::Whole, INT64_MIN},
        {"00000000000000000000000042", Kind::Whole, 42},
        {"&HFFFFFFFF", Kind::Whole, -1},
        {"1E3", Kind::Whole, 1000},
        {"9223372036854775808", Kind::WholeBeyond64Bits},
        {"-9223372036854775809", Kind::WholeBeyond64Bits},
        {"1E19", Kind::WholeBeyond64Bits},
        {"123456789012345678901234567890", Kind::WholeBeyond64Bits},
        {"1E300", Kind::WholeBeyond64Bits},
        {"1.5E300", Kind::WholeBeyond64Bits},
        {"4.5", Kind::Fraction},
        {"-0.5", Kind::Fraction},
        {"1E-400", Kind::Fraction},
        {"9007199254740991.5", Kind::Fraction},
        {"9007199254740992.5", Kind::Fraction, 0, true},
        {"-9007199254740992.25", Kind::Fraction, 0, true},
        {"12345678901234567890.5", Kind::Fraction, 0, true},
        {"1E400", Kind::NotNumeric},
        {"12a", Kind::NotNumeric},
        {"", Kind::NotNumeric},
    };
    for (const ExactCase& c : cases) {
        // Adds the text to each failure message, since the cases share one test and would
        // otherwise look alike.
        SCOPED_TRACE(c.text);
        const Variant::ExactNumber n = Variant::parseExact(QString::fromUtf8(c.text));
        EXPECT_EQ(n.kind, c.kind);
        // The whole value is compared for this kind alone; the cases of the other kinds do not
        // state one.
        if (c.kind == Kind::Whole) {
            EXPECT_EQ(n.whole, c.whole);
        }
        if (c.kind == Kind::Fraction) {
            EXPECT_EQ(n.atLeast2To53, c.atLeast2To53);
        }
        // The numeric test and the exact reading agree.
        EXPECT_EQ(Variant(QString::fromUtf8(c.text)).isNumeric(), c.kind != Kind::NotNumeric);
    }
}

// ---------------------------------------------------------------- Boolean

struct BooleanCase {
    const char* label;
    Variant value;
    // Uses the environment's Boolean, where True is -1, and not bool. A case can therefore expect
    // a stored 1 and tell it from True.
    platform::Boolean expected;
    // As in NumberCase, zero means that the conversion succeeds.
    int error = 0;
};

class VariantToBoolean : public testing::TestWithParam<BooleanCase> {};

// A failing conversion has to raise its error number; returning False for a value it cannot read
// would not pass.
TEST_P(VariantToBoolean, Converts)
{
    const BooleanCase& c = GetParam();
    if (c.error) {
        EXPECT_EQ(errorNumber([&] { c.value.toBoolean(); }), c.error);
    } else {
        EXPECT_EQ(c.value.toBoolean(), c.expected);
    }
}

// Any value other than zero is True, with no rounding first: -0.5 does not become 0, and
// currency(1), one ten-thousandth, counts as well. Text is trimmed and matched with true and false
// in any case, then tried as a number, so "2.5" is True while "yes" raises 13. Empty text raises
// 13 too, although an Empty Variant is False. A Boolean that stores 1 keeps the 1.
INSTANTIATE_TEST_SUITE_P(
    Values, VariantToBoolean,
    testing::Values(
        BooleanCase{"Empty", Variant(), platform::False},
        BooleanCase{"Zero", Variant(0), platform::False},
        BooleanCase{"Five", Variant(5), platform::True},
        BooleanCase{"Fraction", Variant(-0.5), platform::True},
        BooleanCase{"DoubleZero", Variant(0.0), platform::False},
        BooleanCase{"CurrencyNonZero", Variant::currency(1), platform::True},
        BooleanCase{"DateZero", Variant::date(0.0), platform::False},
        BooleanCase{"StoredOneStaysOne", Variant::boolean(1), 1},
        BooleanCase{"TextTrueLower", Variant("true"), platform::True},
        BooleanCase{"TextFalseBlanks", Variant(" FALSE "), platform::False},
        BooleanCase{"TextMixedCase", Variant("tRuE"), platform::True},
        BooleanCase{"TextZero", Variant("0"), platform::False},
        BooleanCase{"TextMinusOne", Variant("-1"), platform::True},
        BooleanCase{"TextNumber", Variant("2.5"), platform::True},
        BooleanCase{"TextYes", Variant("yes"), 0, 13},
        BooleanCase{"TextEmpty", Variant(""), 0, 13},
        BooleanCase{"Null", Variant::null(), 0, 94},
        BooleanCase{"Missing", Variant::missing(), 0, 13},
        BooleanCase{"Object", Variant(someObject()), 0, 13}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- IsNumeric

struct NumericCase {
    const char* label;
    Variant value;
    // A plain bool, because the question has an answer for each type in the list, Null and objects
    // included, and raises no error.
    bool numeric;
};

class VariantIsNumeric : public testing::TestWithParam<NumericCase> {};

TEST_P(VariantIsNumeric, MatchesTheEnvironment)
{
    EXPECT_EQ(GetParam().value.isNumeric(), GetParam().numeric);
}

// Blanks and tabs around a number are accepted, but not within it. A point needs a digit on at
// least one side, so ".5" and "5." pass and "." fails. An exponent letter needs digits after it,
// and hexadecimal text has to fit 32 bits: the nine digits of &H100000000 are one too many. Empty
// counts as a number while empty text does not. The word True is no number, although toBoolean
// reads it.
INSTANTIATE_TEST_SUITE_P(
    Values, VariantIsNumeric,
    testing::Values(
        NumericCase{"Empty", Variant(), true},
        NumericCase{"Long", Variant(3), true},
        NumericCase{"LongLong", Variant::longLong(1LL << 40), true},
        NumericCase{"Double", Variant(0.5), true},
        NumericCase{"Currency", Variant::currency(1), true},
        NumericCase{"Boolean", Variant::boolean(platform::False), true},
        NumericCase{"Null", Variant::null(), false},
        NumericCase{"Missing", Variant::missing(), false},
        NumericCase{"Date", Variant::date(1.0), false},
        NumericCase{"Object", Variant(someObject()), false},
        NumericCase{"Bytes", Variant::bytes("1"), false},
        NumericCase{"Digits", Variant("123"), true},
        NumericCase{"BlanksAround", Variant("  12.5  "), true},
        NumericCase{"TabAround", Variant("\t7\t"), true},
        NumericCase{"Signed", Variant("+3"), true},
        NumericCase{"Negative", Variant("-3"), true},
        NumericCase{"LeadingPoint", Variant(".5"), true},
        NumericCase{"TrailingPoint", Variant("5."), true},
        NumericCase{"Exponent", Variant("1.5E-3"), true},
        NumericCase{"ExponentD", Variant("2d4"), true},
        NumericCase{"Hex", Variant("&HFF"), true},
        NumericCase{"HexLower", Variant("&hff"), true},
        NumericCase{"Octal", Variant("&O17"), true},
        NumericCase{"EmptyText", Variant(""), false},
        NumericCase{"BlanksOnly", Variant("   "), false},
        NumericCase{"SignOnly", Variant("-"), false},
        NumericCase{"PointOnly", Variant("."), false},
        NumericCase{"TwoPoints", Variant("1.2.3"), false},
        NumericCase{"ExponentWithoutDigits", Variant("1E"), false},
        NumericCase{"BlankInside", Variant("1 2"), false},
        NumericCase{"TrailingLetter", Variant("12a"), false},
        NumericCase{"HexWithoutDigits", Variant("&H"), false},
        NumericCase{"HexBadDigit", Variant("&HFG"), false},
        NumericCase{"OctalBadDigit", Variant("&O8"), false},
        NumericCase{"HexTooLong", Variant("&H100000000"), false},
        NumericCase{"TooLarge", Variant("1E400"), false},
        NumericCase{"Word", Variant("True"), false},
        NumericCase{"SqlInjection", Variant("x' OR '1'='1"), false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- the Empty rule

struct EmptyCase {
    const char* label;
    Variant value;
    // The answer expected from equalsEmpty, which is wider than being of type Empty: a zero or an
    // empty text qualifies too.
    bool empty;
};

class VariantEqualsEmpty : public testing::TestWithParam<EmptyCase> {};

TEST_P(VariantEqualsEmpty, FollowsTheEmptyRule)
{
    EXPECT_EQ(GetParam().value.equalsEmpty(), GetParam().empty);
}

// Each type is compared with its own zero or with the empty text. The text "0" is therefore not
// empty, as its characters count and not its number, and a single blank is not empty either.
// Nothing is rounded: 1e-300 and the smallest Currency step are both different from zero. Null
// counts as empty here, where the conversions to numbers would raise 94.
INSTANTIATE_TEST_SUITE_P(
    Values, VariantEqualsEmpty,
    testing::Values(
        EmptyCase{"Empty", Variant(), true},
        EmptyCase{"Null", Variant::null(), true},
        EmptyCase{"IntegerZero", Variant::integer(0), true},
        EmptyCase{"LongZero", Variant(0), true},
        EmptyCase{"LongLongZero", Variant::longLong(0), true},
        EmptyCase{"LongLong", Variant::longLong(1LL << 40), false},
        EmptyCase{"DoubleZero", Variant(0.0), true},
        EmptyCase{"DoubleNegativeZero", Variant(-0.0), true},
        EmptyCase{"CurrencyZero", Variant::currency(0), true},
        EmptyCase{"False", Variant::boolean(platform::False), true},
        EmptyCase{"DateZero", Variant::date(0.0), true},
        EmptyCase{"EmptyText", Variant(""), true},
        EmptyCase{"TextZero", Variant("0"), false},
        EmptyCase{"OneBlank", Variant(" "), false},
        EmptyCase{"Five", Variant(5), false},
        EmptyCase{"SmallDouble", Variant(1e-300), false},
        EmptyCase{"CurrencySmallest", Variant::currency(1), false},
        EmptyCase{"True", Variant::boolean(platform::True), false},
        EmptyCase{"StoredOne", Variant::boolean(1), false},
        EmptyCase{"TimeOnly", Variant::date(0.5), false}),
    [](const auto& info) { return std::string(info.param.label); });

// These types have no zero to compare with, so the call raises 13 and does not answer false. A
// caller that may hold an object has to test for it first.
TEST(VariantEqualsEmptyFailure, BytesObjectsAndMissingCannotBeCompared)
{
    EXPECT_EQ(errorNumber([] { Variant::bytes("").equalsEmpty(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant(someObject()).equalsEmpty(); }), 13);
    // A null pointer still makes a Variant of object type, so it is refused like a live object and
    // not taken as empty.
    EXPECT_EQ(errorNumber([] { Variant(static_cast<QObject*>(nullptr)).equalsEmpty(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant::missing().equalsEmpty(); }), 13);
}

// ---------------------------------------------------------------- dates and objects

TEST(VariantDate, RoundTripsThroughQDateTime)
{
    const QDateTime noon(QDate(2023, 3, 15), QTime(12, 0));
    // March 15, 2023 is day 45000 counted from 1899-12-30, and noon adds half a day.
    EXPECT_DOUBLE_EQ(Variant::date(noon).oaDate(), 45000.5);
    EXPECT_EQ(Variant::date(45000.5).toDateTime(), noon);

    const QDateTime beforeEpoch(QDate(1899, 12, 29), QTime(6, 0));
    // Before the epoch the day is negative but the time still counts forward: -1 for December 29
    // and a quarter day for 06:00, written together as -1.25. Simple subtraction of the two times
    // would give -0.75.
    EXPECT_DOUBLE_EQ(Variant::date(beforeEpoch).oaDate(), -1.25);
    EXPECT_EQ(Variant::date(-1.25).toDateTime(), beforeEpoch);

    EXPECT_EQ(Variant("2023-03-15 12:00:00").toDateTime(), noon);
    // toDateTime accepts a plain number as a day count, but oaDate on the same number raises 13
    // because it wants a Variant of date type.
    EXPECT_EQ(Variant(45000.5).toDateTime(), noon);
    EXPECT_EQ(errorNumber([] { Variant(45000.5).oaDate(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant("someday").toDateTime(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant::null().toDateTime(); }), 94);
    // Ten billion days lie far outside the range of dates. Such a Variant can be created, and the
    // overflow (6) shows up when it is converted.
    EXPECT_EQ(errorNumber([] { Variant::date(1e10).toText(); }), 6);
    // NaN fails every ordered comparison, so a range check that merely asks for too small or too
    // large would let it through. It has to end as an overflow as well.
    EXPECT_EQ(errorNumber([] { Variant(std::nan("")).toDateTime(); }), 6);
}

// A Variant made from a raw pointer does not own the object. It notices the deletion and then
// returns a null pointer, not a dangling one.
TEST(VariantObject, HoldsAReferenceThatDiesWithTheObject)
{
    auto* object = new QObject;
    const Variant v(object);
    EXPECT_TRUE(v.isObject());
    EXPECT_EQ(v.toObject(), object);
    delete object;
    // Not an error: the Variant is still of object type, so the caller has to check the pointer.
    // The error 13 is kept for Variants that hold no object, as the next line shows.
    EXPECT_EQ(v.toObject(), nullptr);
    EXPECT_EQ(errorNumber([] { Variant(1).toObject(); }), 13);
    EXPECT_EQ(errorNumber([] { Variant("x").toBytes(); }), 13);
}

TEST(VariantObject, ASharedObjectLivesWhileACopyHoldsIt)
{
    auto owned = std::make_shared<QObject>();
    // The QPointer watches the object without keeping it alive, so it becomes null at the moment
    // the last owner lets go.
    QPointer<QObject> watch = owned.get();
    // The pointer is moved in, so from here on no owner is left in the test itself. Copying it
    // would keep the object alive to the end and make the last check fail.
    Variant v = Variant::sharedObject(std::move(owned));
    Variant copy = v;
    EXPECT_TRUE(copy.isObject());
    EXPECT_EQ(copy.toObject(), watch.data());
    EXPECT_EQ(copy, Variant(watch.data()));  // the same object, shared or not
    // Drops the first of the two owners. The copy still holds the object, so the watch must not be
    // null yet.
    v = Variant();
    EXPECT_FALSE(watch.isNull());
    // Overwriting the copy releases the last owner, and the object is destroyed during the
    // assignment, without waiting for an event loop.
    copy = Variant(1);
    EXPECT_TRUE(watch.isNull());
}

// Equality here is strict: the same 1 as Integer, Long or Double gives three different Variants.
// Expected values in these tests therefore have to be built with the right type.
TEST(VariantEquality, ComparesTypeAndPayload)
{
    EXPECT_EQ(Variant(1), Variant::longValue(1));
    EXPECT_NE(Variant(1), Variant::integer(1));
    EXPECT_NE(Variant(1), Variant(1.0));
    EXPECT_NE(Variant(), Variant::null());
    EXPECT_NE(Variant::null(), Variant::missing());
    EXPECT_EQ(Variant("a"), Variant(QStringLiteral("a")));
    EXPECT_NE(Variant::date(1.0), Variant(1.0));
}

// ---------------------------------------------------------------- errors

TEST(Errors, StandardNumbersAndDescriptions)
{
    struct Case {
        Error error;
        int number;
        const char* description;
    };
    const Case cases[] = {
        {Error::invalidProcedureCall(), 5, "Invalid procedure call or argument"},
        {Error::overflow(), 6, "Overflow"},
        {Error::typeMismatch(), 13, "Type mismatch"},
        {Error::objectNotSet(), 91, "Object variable or With block variable not set"},
        {Error::invalidUseOfNull(), 94, "Invalid use of Null"},
        {Error::objectRequired(), 424, "Object required"},
        {Error::notSupported(), 438, "Object doesn't support this property or method"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.number(), c.number);
        EXPECT_EQ(c.error.description(), QString::fromLatin1(c.description));
        // The standard errors leave the source empty, so a source that is set tells the reader
        // that the error came from elsewhere.
        EXPECT_TRUE(c.error.source().isEmpty());
    }
    const Error custom(-2147217900, QStringLiteral("near \"x\": syntax error"), QStringLiteral("sqlite"));
    EXPECT_EQ(custom.source(), QStringLiteral("sqlite"));
    // The text from what() joins number and description with a colon and leaves the source out, so
    // code that needs the source has to ask for it.
    EXPECT_STREQ(custom.what(), "-2147217900: near \"x\": syntax error");
}

// Memory failures become error 7 with a fixed text. Other standard exceptions become error 5 and
// keep their own message. An Error passes through with its number and source intact.
TEST(Errors, AnyExceptionBecomesAnError)
{
    EXPECT_EQ(platform::toError(std::bad_alloc()).number(), 7);
    EXPECT_EQ(platform::toError(std::bad_alloc()).description(), QStringLiteral("Out of memory"));
    const Error fromStd = platform::toError(std::runtime_error("bad index"));
    EXPECT_EQ(fromStd.number(), 5);
    EXPECT_EQ(fromStd.description(), QStringLiteral("bad index"));
    const Error kept = platform::toError(Error(3021, QStringLiteral("no record"), QStringLiteral("ado")));
    EXPECT_EQ(kept.number(), 3021);
    EXPECT_EQ(kept.source(), QStringLiteral("ado"));
}

TEST(ErrorBox, TrapShowsTheBoxTitledWithNumberAndProcedureAndGoesOn)
{
    // Stands in for the desktop and records each message box, so the test can read what the user
    // would have seen. It has to exist before the trapped call runs.
    ScriptedDesktop desktop;
    bool after = false;
    const bool ran = platform::trap(QStringLiteral("SetParentForm"), [&] {
        throw Error::objectNotSet();
        // Follows the throw and so cannot run. If it did, the check of `after` below would fail.
        after = true;
    });
    // The result tells the caller whether the body ran to its end. The exception itself does not
    // leave trap().
    EXPECT_FALSE(ran);
    EXPECT_FALSE(after);
    // An ASSERT because the next lines index the first box: with an empty list they would read
    // past its end.
    ASSERT_EQ(desktop.boxes().size(), 1u);
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("Object variable or With block variable not set"));
    // The title is the error number, a ">" and the procedure name handed to trap().
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("91>SetParentForm"));
    EXPECT_EQ(desktop.boxes()[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(desktop.boxes()[0].buttons, platform::MsgButtons::OK);
}

// Without a procedure name the title is just the number. A standard exception goes through the
// same conversion as toError and therefore appears as error 5 with its own message.
TEST(ErrorBox, UserActionTitlesWithTheNumberAlone)
{
    ScriptedDesktop desktop;
    EXPECT_FALSE(platform::userAction([] { throw Error(-2147217900, QStringLiteral("no such table: t")); }));
    EXPECT_FALSE(platform::userAction([] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(platform::userAction([] {}));
    // Three actions ran but just two failed; the successful one must not add a box.
    ASSERT_EQ(desktop.boxes().size(), 2u);
    EXPECT_EQ(desktop.boxes()[0].title, QStringLiteral("-2147217900"));
    EXPECT_EQ(desktop.boxes()[0].text, QStringLiteral("no such table: t"));
    EXPECT_EQ(desktop.boxes()[1].title, QStringLiteral("5"));
    EXPECT_EQ(desktop.boxes()[1].text, QStringLiteral("broken"));
}

// Covers both kinds of exception, an Error and a standard one. Neither may show a box or escape to
// the caller, which would end the test with a failure.
TEST(ErrorBox, IgnoreErrorsShowsNothing)
{
    ScriptedDesktop desktop;
    platform::ignoreErrors([] { throw Error::typeMismatch(); });
    platform::ignoreErrors([] { throw std::bad_alloc(); });
    EXPECT_TRUE(desktop.boxes().empty());
}

// ---------------------------------------------------------------- colours

TEST(OleColor, FixedColoursAreBlueGreenRed)
{
    // Red sits in the lowest byte, the reverse of the usual RRGGBB: 255 is FF, 192 is C0 and 128
    // is 80, read from right to left in 0x0080C0FF.
    EXPECT_EQ(platform::rgb(255, 192, 128), 0x0080C0FFu);
    EXPECT_EQ(platform::toQColor(0x0080C0FFu), QColor(255, 192, 128));
    EXPECT_EQ(platform::toQColor(0), QColor(0, 0, 0));
    // The top bit marks a system colour, and the low byte is then an index into the palette and
    // not a shade of red.
    EXPECT_EQ(platform::sysButtonFace, 0x8000000Fu);
}

TEST(OleColor, SystemColoursComeFromTheApplicationPalette)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end.
    // Otherwise later tests would see the odd colours set below.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    // The two captions differ by colour group alone: both read the Highlight role, one from the
    // active group and the other from the inactive one. Separate colours show a mix-up.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(4, 5, 6));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Base, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(13, 14, 15));
    palette.setColor(QPalette::ButtonText, QColor(16, 17, 18));
    QApplication::setPalette(palette);

    EXPECT_EQ(platform::toQColor(platform::sysButtonFace), QColor(1, 2, 3));
    EXPECT_EQ(platform::toQColor(platform::sysActiveCaption), QColor(4, 5, 6));
    EXPECT_EQ(platform::toQColor(platform::sysInactiveCaption), QColor(7, 8, 9));
    // The index behind the flag selects the role: 5 reads Base, 8 the active Text and 18
    // ButtonText. An index without a colour, such as 99, gives black and no error.
    EXPECT_EQ(platform::toQColor(platform::SystemColorFlag | 5), QColor(10, 11, 12));
    EXPECT_EQ(platform::toQColor(platform::SystemColorFlag | 8), QColor(13, 14, 15));
    EXPECT_EQ(platform::toQColor(platform::SystemColorFlag | 18), QColor(16, 17, 18));
    EXPECT_EQ(platform::toQColor(platform::SystemColorFlag | 99), QColor(Qt::black));

    // The checks above are EXPECTs, which let the test go on after a failure, so this line is
    // reached even when a colour is wrong.
    QApplication::setPalette(saved);
}

// ---------------------------------------------------------------- twips

TEST(Twips, FifteenPerPixel)
{
    EXPECT_EQ(platform::twipsToPixels(900), 60);
    EXPECT_EQ(platform::twipsToPixels(10380), 692);
    // Pixels are rounded to the nearest: 22 / 15 is about 1.47 and gives 1, while 23 / 15 is about
    // 1.53 and gives 2. A size that is no multiple of 15 therefore does not survive the way to
    // pixels and back.
    EXPECT_EQ(platform::twipsToPixels(22), 1);
    EXPECT_EQ(platform::twipsToPixels(23), 2);
    EXPECT_DOUBLE_EQ(platform::pixelsToTwips(60), 900);
}

TEST(Twips, MoveKeepsWhatIsNotGiven)
{
    QWidget parent;
    // The parent deletes the child. As a child widget it also has no window frame, and its
    // position counts from the parent's corner.
    auto* child = new QWidget(&parent);
    // Left, top, width, height, each divided by 15: 150, 300, 1500 and 900 become 10, 20, 100 and
    // 60 pixels.
    platform::moveTwips(child, 150, 300, 1500, 900);
    EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 60));
    // With two arguments the widget just moves: width and height keep their 100 and 60 pixels.
    platform::moveTwips(child, 0, 15);
    EXPECT_EQ(child->geometry(), QRect(0, 1, 100, 60));
    // Unchanged skips the width so that the height after it can be given: 100 pixels remain, and
    // 450 / 15 makes 30.
    platform::moveTwips(child, 30, 30, platform::Unchanged, 450);
    EXPECT_EQ(child->geometry(), QRect(2, 2, 100, 30));
    platform::setHeightTwips(child, 300);
    platform::setWidthTwips(child, 600);
    // Read back from the pixels of the widget: 300 twips became 20 pixels, and 20 times 15 is 300
    // again. The values here are multiples of 15, so the trip is exact.
    EXPECT_DOUBLE_EQ(platform::heightTwips(child), 300);
    EXPECT_DOUBLE_EQ(platform::widthTwips(child), 600);
    EXPECT_DOUBLE_EQ(platform::leftTwips(child), 30);
    EXPECT_DOUBLE_EQ(platform::topTwips(child), 30);
}

// ---------------------------------------------------------------- keys

struct KeyCase {
    const char* label;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // The Windows virtual key code, which names the key and not the character it types.
    std::int16_t keyCode;
    // A sum of bits: 1 for Shift, 2 for Control, 4 for Alt. All three together give 7.
    std::int16_t shift;
};

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, AsVirtualKeyAndShiftMask)
{
    const KeyCase& c = GetParam();
    // The event is built and read directly and not sent to a widget, so the test needs neither a
    // window nor the focus.
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
    const platform::KeyCodeShift result = platform::fromQt(event);
    EXPECT_EQ(result.keyCode, c.keyCode);
    EXPECT_EQ(result.shift, c.shift);
}

// Letters and digits use their ASCII codes, so T is 84 and 7 is 55; function keys count up from
// 112, so F24 is 112 + 23 = 135. Several Qt keys share one code: Return and the keypad's Enter are
// both 13, and Backtab becomes Tab (9) with Shift. Qt reports a shifted 1 as an exclamation mark,
// which has to return to 49. The keypad flag matters for digits and signs, so a keypad 5 is 101
// and not 53, but it leaves Home at 36. A key without a code gives 0.
INSTANTIATE_TEST_SUITE_P(
    Values, Keys,
    testing::Values(
        KeyCase{"CtrlT", Qt::Key_T, Qt::ControlModifier, 84, 2},
        KeyCase{"CtrlShiftT", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, 84, 3},
        KeyCase{"AltPageDown", Qt::Key_PageDown, Qt::AltModifier, 34, 4},
        KeyCase{"AltPageUp", Qt::Key_PageUp, Qt::AltModifier, 33, 4},
        KeyCase{"AltLeft", Qt::Key_Left, Qt::AltModifier, 37, 4},
        KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 39, 0},
        KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 38, 0},
        KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, 40, 0},
        KeyCase{"AllThree", Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 65, 7},
        KeyCase{"LetterZ", Qt::Key_Z, Qt::NoModifier, 90, 0},
        KeyCase{"Digit", Qt::Key_7, Qt::NoModifier, 55, 0},
        KeyCase{"ShiftedDigit", Qt::Key_Exclam, Qt::ShiftModifier, 49, 1},
        KeyCase{"F1", Qt::Key_F1, Qt::NoModifier, 112, 0},
        KeyCase{"F5", Qt::Key_F5, Qt::NoModifier, 116, 0},
        KeyCase{"F24", Qt::Key_F24, Qt::NoModifier, 135, 0},
        KeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, 27, 0},
        KeyCase{"Return", Qt::Key_Return, Qt::NoModifier, 13, 0},
        KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        KeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, 9, 0},
        KeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 9, 1},
        KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8, 0},
        KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, 32, 0},
        KeyCase{"End", Qt::Key_End, Qt::NoModifier, 35, 0},
        KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, 36, 0},
        KeyCase{"Insert", Qt::Key_Insert, Qt::NoModifier, 45, 0},
        KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, 46, 0},
        KeyCase{"ContextMenu", Qt::Key_Menu, Qt::NoModifier, 93, 0},
        // A modifier key reports its own modifier already down (Qt flips it for the key itself).
        KeyCase{"ShiftKey", Qt::Key_Shift, Qt::NoModifier, 16, 1},
        KeyCase{"ControlKey", Qt::Key_Control, Qt::NoModifier, 17, 2},
        KeyCase{"AltKey", Qt::Key_Alt, Qt::NoModifier, 18, 4},
        KeyCase{"KeypadDigit", Qt::Key_5, Qt::KeypadModifier, 101, 0},
        KeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, 107, 0},
        KeyCase{"KeypadHomeWithoutNumLock", Qt::Key_Home, Qt::KeypadModifier, 36, 0},
        KeyCase{"Minus", Qt::Key_Minus, Qt::NoModifier, 189, 0},
        KeyCase{"NoVirtualKey", Qt::Key_unknown, Qt::NoModifier, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// Goes from the code to Qt and back. This works for codes with a Qt key of their own; the keypad
// Enter, for example, could not be told from Return once both are 13.
TEST(KeysReverse, VirtualKeyBackToQt)
{
    for (const std::int16_t vk : {std::int16_t(8), std::int16_t(9), std::int16_t(13), std::int16_t(27),
                                  std::int16_t(33), std::int16_t(37), std::int16_t(65), std::int16_t(48),
                                  std::int16_t(93), std::int16_t(116), std::int16_t(189)})
        EXPECT_EQ(platform::virtualKeyFromQt(platform::qtKeyFromVirtualKey(vk)), vk) << vk;
    // The round trip alone would also pass if both directions were wrong in the same way, so one
    // key is checked against Qt's own constant.
    EXPECT_EQ(platform::qtKeyFromVirtualKey(platform::vk::Escape), int(Qt::Key_Escape));
    // Zero stands for no key in both directions, matching the unknown key in the list above.
    EXPECT_EQ(platform::qtKeyFromVirtualKey(0), 0);
}

// ---------------------------------------------------------------- property bags

TEST(MemoryPropertyBag, ReadGivesTheDefaultWhenAbsent)
{
    platform::MemoryPropertyBag bag;
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("BackColor"), Variant(0)), Variant(0));
    // With no default given, an absent entry reads as Empty and raises no error.
    EXPECT_TRUE(bag.ReadProperty(QStringLiteral("BackColor")).isEmpty());
    bag.set(QStringLiteral("BackColor"), Variant(255));
    // Once the entry exists, the default passed by the caller is ignored.
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("BackColor"), Variant(0)), Variant(255));
}

// Leaving out defaults means that a reader has to pass the same default as the writer did.
// Otherwise an omitted property would come back with a different value.
TEST(MemoryPropertyBag, AnEntryEqualToItsDefaultIsLeftOut)
{
    platform::MemoryPropertyBag bag;
    bag.WriteProperty(QStringLiteral("BackColor"), Variant(0), Variant(0));
    EXPECT_FALSE(bag.contains(QStringLiteral("BackColor")));

    bag.WriteProperty(QStringLiteral("BackColor"), Variant(0x80C0FF), Variant(0));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("BackColor")), Variant(0x80C0FF));
    // Writing the default again removes the entry written before.
    bag.WriteProperty(QStringLiteral("BackColor"), Variant::integer(0), Variant(0));
    // The value written was an Integer 0 and the default a Long 0. The == operator calls these
    // different, so WriteProperty must compare by value and not by type.
    EXPECT_FALSE(bag.contains(QStringLiteral("BackColor")));

    // Without a default every value is written, zeros and False included.
    bag.WriteProperty(QStringLiteral("ToolbarIconSize"), Variant(0));
    // False equals Empty under the Empty rule. It is written all the same, because a missing
    // default is not treated as a default of Empty.
    bag.WriteProperty(QStringLiteral("StatusBar"), Variant::boolean(platform::False));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("ToolbarIconSize")), Variant(0));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("StatusBar")), Variant::boolean(platform::False));

    struct Case {
        Variant value, defaultValue;
        bool leftOut;
    };
    // Numbers and Booleans are compared by value, so True matches -1 and 1.0 matches 1. An Empty
    // default matches the empty text and zero, but not Null, although equalsEmpty accepts Null.
    // The text "0" does not match the number 0, and letters are compared with their case.
    const Case cases[] = {
        {Variant::boolean(platform::True), Variant(-1), true},
        {Variant(1.0), Variant(1), true},
        {Variant(""), Variant(), true},
        {Variant(0), Variant(), true},
        {Variant("0"), Variant(0), false},
        {Variant("a"), Variant("A"), false},
        {Variant::null(), Variant(), false},
        {Variant(2), Variant(3), false},
    };
    for (const Case& c : cases) {
        // A new bag for each case, so an entry left by one case cannot decide the next.
        platform::MemoryPropertyBag b;
        b.WriteProperty(QStringLiteral("X"), c.value, c.defaultValue);
        // The text after << is evaluated only when the check fails. That matters for the Null
        // case, where toText would raise an error.
        EXPECT_EQ(!b.contains(QStringLiteral("X")), c.leftOut) << c.value.toText().toStdString();
    }
}

// Each test gets its own empty folder, so no test finds a design that another one saved.
class DesignStoreTest : public testing::Test {
protected:
    // Names the file without creating it: it appears with the first save or when a test writes it
    // by hand.
    QString path() const { return m_dir.filePath(QStringLiteral("host.frx")); }
    // Removes the folder and its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(DesignStoreTest, SavedBagReloadsAsText)
{
    platform::DesignStore store(path());
    // A missing file is a normal state, not an error: nothing exists, no instance is found, and
    // load returns an empty bag.
    EXPECT_FALSE(store.exists());
    EXPECT_FALSE(store.hasInstance(QStringLiteral("ctlZEVRAToolbarA1")));
    EXPECT_TRUE(store.load(QStringLiteral("ctlZEVRAToolbarA1")).entries().isEmpty());

    platform::MemoryPropertyBag bag;
    // Equal to its default, so it does not enter the bag. Of the five writes, four entries reach
    // the file.
    bag.WriteProperty(QStringLiteral("BackColor"), Variant(0), Variant(0));
    bag.WriteProperty(QStringLiteral("ToolbarIconSize"), Variant(2));
    bag.WriteProperty(QStringLiteral("ToolbarCaptions"), Variant::boolean(platform::True));
    bag.WriteProperty(QStringLiteral("StatusBar"), Variant::boolean(platform::False));
    bag.WriteProperty(QStringLiteral("Note"), Variant(QStringLiteral("a, b = c; \"d\"")));
    store.save(QStringLiteral("ctlZEVRAToolbarA1"), bag);

    // A second store on the same path, so the values have to come from the file and not from
    // anything the first one may keep in memory.
    platform::DesignStore reopened(path());
    EXPECT_TRUE(reopened.exists());
    EXPECT_TRUE(reopened.hasInstance(QStringLiteral("ctlZEVRAToolbarA1")));
    const platform::MemoryPropertyBag loaded = reopened.load(QStringLiteral("ctlZEVRAToolbarA1"));
    EXPECT_EQ(loaded.entries().size(), 4);
    EXPECT_FALSE(loaded.contains(QStringLiteral("BackColor")));
    // The omitted entry is restored by the default that the reader passes in, the same 0 that the
    // writer used.
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("BackColor"), Variant(0)).toLong(), 0);
    // The file keeps no types: the Long 2 comes back as the text "2", and the reader has to
    // convert it.
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("ToolbarIconSize")), Variant("2"));
    // True is stored as -1, not as the word that toText would give. Both would read back through
    // toBoolean.
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("ToolbarCaptions")), Variant("-1"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("ToolbarCaptions")).toBoolean(), platform::True);
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("StatusBar")).toBoolean(), platform::False);
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("Note")), Variant(QStringLiteral("a, b = c; \"d\"")));
}

TEST_F(DesignStoreTest, SaveReplacesOneInstanceOnly)
{
    platform::DesignStore store(path());
    platform::MemoryPropertyBag first;
    first.set(QStringLiteral("BackColor"), Variant(255));
    first.set(QStringLiteral("StatusBar"), Variant::boolean(platform::True));
    store.save(QStringLiteral("ctlZEVRAToolbarA1"), first);
    platform::MemoryPropertyBag other;
    other.set(QStringLiteral("BackColor"), Variant(1));
    store.save(QStringLiteral("ctlZEVRAToolbarA2"), other);

    // Deliberately lacks BackColor, which the first bag had saved under the same name.
    platform::MemoryPropertyBag second;
    second.set(QStringLiteral("StatusBar"), Variant::boolean(platform::False));
    store.save(QStringLiteral("ctlZEVRAToolbarA1"), second);

    const platform::MemoryPropertyBag loaded = store.load(QStringLiteral("ctlZEVRAToolbarA1"));
    // A save replaces the whole section and does not merge: if the old entries stayed, a property
    // set back to its default would return with its former value.
    EXPECT_FALSE(loaded.contains(QStringLiteral("BackColor")));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("StatusBar")), Variant("0"));
    // The neighbouring section has to survive the rewrite of the file unchanged.
    EXPECT_EQ(store.load(QStringLiteral("ctlZEVRAToolbarA2")).ReadProperty(QStringLiteral("BackColor")), Variant("1"));
}

TEST_F(DesignStoreTest, AValueWithoutTextLeavesTheFileAsItWas)
{
    platform::DesignStore store(path());
    platform::MemoryPropertyBag good;
    good.set(QStringLiteral("BackColor"), Variant(255));
    store.save(QStringLiteral("ctlZEVRAToolbarA1"), good);

    platform::MemoryPropertyBag bad;
    // A valid entry next to the one that fails. It shows whether a save that breaks off has
    // already stored part of the bag.
    bad.set(QStringLiteral("BackColor"), Variant(1));
    bad.set(QStringLiteral("Owner"), Variant::null());
    // Null has no text, so the save ends with a type mismatch (13).
    EXPECT_EQ(errorNumber([&] { store.save(QStringLiteral("ctlZEVRAToolbarA1"), bad); }), 13);
    // The former 255 is still there and not the 1 from the failed bag, so an error while
    // converting must come before the file is touched.
    EXPECT_EQ(store.load(QStringLiteral("ctlZEVRAToolbarA1")).ReadProperty(QStringLiteral("BackColor")), Variant("255"));
}

TEST_F(DesignStoreTest, AHandWrittenFileReadsBack)
{
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as raw bytes, past the store, so the reader is tested without help from the writer:
    // no quotes, and a comma inside a value.
    file.write("[ctlZEVRAToolbarA1]\nBackColor=16711680\nToolbarCaptions=yes\nCaption=a,b\n");
    file.close();
    const platform::MemoryPropertyBag loaded = platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("BackColor")).toLong(), 16711680);
    // The word "yes" is a legal text for the file, so loading succeeds. The type mismatch appears
    // when the value is converted to Boolean.
    EXPECT_EQ(errorNumber([&] { loaded.ReadProperty(QStringLiteral("ToolbarCaptions")).toBoolean(); }), 13);
    // An unquoted comma is part of the text and does not split the value into a list.
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("Caption")), Variant("a,b"));
}

TEST_F(DesignStoreTest, AnUnwritablePlaceFails)
{
    // A plain file where the folder should be: no directory can be made there.
    QFile blocker(m_dir.filePath(QStringLiteral("designs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of this path is the plain file made above, so opening or creating anything below
    // it must fail, whatever rights the user has.
    platform::DesignStore store(m_dir.filePath(QStringLiteral("designs/host.frx")));
    platform::MemoryPropertyBag bag;
    bag.set(QStringLiteral("BackColor"), Variant(1));
    // The failure arrives as error 75 and is not swallowed, so the caller learns that nothing was
    // saved.
    EXPECT_EQ(errorNumber([&] { store.save(QStringLiteral("A"), bag); }), 75);
}

TEST_F(DesignStoreTest, AFileThatCannotBeParsedIsOneClearErrorAndStaysAsItWas)
{
    const struct {
        const char* content;
        // Counted from 1, as the message shows it. The third case ends its lines with CR LF, and
        // each such pair counts as one line.
        int line;
    } cases[] = {
        {"[ctlZEVRAToolbarA1\nBackColor=1\n", 1},
        {"[ctlZEVRAToolbarA1]\nBackColor 255\n", 2},
        {"[ctlZEVRAToolbarA1]\r\nStatusBar=0\r\nNote=\"no closing quote\r\n", 3},
        {"[ctlZEVRAToolbarA1]\nNote=\"quoted\" and more\n", 2},
        {"[]\nBackColor=1\n", 1},
        {"[ctlZEVRAToolbarA1]\n=1\n", 2},
        {"\x89PNG\r\n\x1a\n\x01\x02", 1},
    };
    // The cases are a header without its closing bracket, an entry without "=", an open quote,
    // text after a closing quote, an empty section name, an empty key, and bytes that are no text
    // file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const QByteArray content(c.content);
        {
            // The inner block ends the life of this QFile, which flushes and closes it before a
            // store opens the same path.
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        const QString message = QStringLiteral("Invalid file format: the saved window design %1 cannot be read (line %2).")
                                    .arg(path())
                                    .arg(c.line);
        platform::MemoryPropertyBag bag;
        bag.set(QStringLiteral("BackColor"), Variant(255));
        // Every reader sees it, not only the first; the save neither rewrites nor reports another error.
        const std::function<void()> calls[] = {
            [&] { platform::DesignStore(path()).hasInstance(QStringLiteral("ctlZEVRAToolbarA1")); },
            [&] { platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1")); },
            [&] { platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1")); },
            [&] { platform::DesignStore(path()).save(QStringLiteral("ctlZEVRAToolbarA1"), bag); },
            [&] { platform::DesignStore(path()).save(QStringLiteral("Other"), bag); },
        };
        // Each call builds a new store, so the error has to come from reading the file again and
        // not from a state remembered by the first call.
        for (const auto& call : calls) {
            const auto e = errorOf(call);
            // An ASSERT because the next lines dereference the result, which is empty when the
            // call raised nothing.
            ASSERT_TRUE(e);
            EXPECT_EQ(e->number(), 321);
            // Comparing the whole message also checks the path and the line number in it.
            EXPECT_EQ(e->description(), message);
        }
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte after two attempts to save. Neither may repair, shorten or
        // replace a file that it could not read, even when saving a different instance.
        EXPECT_EQ(file.readAll(), content);
    }
}

TEST_F(DesignStoreTest, TextsReadBackExactlyAndOtherInstancesStay)
{
    // Each text holds something the file format could lose or misread: blanks at the ends, quotes,
    // backslashes, line breaks, comment and section signs, a no-break space or a byte-order mark.
    // The literal after \x01 is split because the c of "control" is a hexadecimal digit and would
    // join the escape. The zero character is followed by "1f" for the same reason: the store must
    // not read these two as part of an escape.
    const QString texts[] = {
        QString(), QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("back\\slash"),
        QStringLiteral("\"quoted\""), QStringLiteral("line\nbreak\r\n"), QStringLiteral("tab\there"),
        QStringLiteral("\x01" "control") + QChar(0) + QStringLiteral("1f"), QStringLiteral("=x;y#z"),
        QStringLiteral(";x"), QStringLiteral("#x"), QStringLiteral("[x]"), QStringLiteral("a, b = c; \"d\""),
        QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5") + QChar(0x00A0) + QChar(0xFEFF),
    };
    platform::MemoryPropertyBag other;
    other.set(QStringLiteral("BackColor"), Variant(1));
    platform::DesignStore(path()).save(QStringLiteral("Other"), other);

    platform::MemoryPropertyBag bag;
    for (int i = 0; i < int(std::size(texts)); ++i)
        bag.set(QStringLiteral("T%1").arg(i), Variant(texts[i]));
    platform::DesignStore(path()).save(QStringLiteral("ctlZEVRAToolbarA1"), bag);
    // Saved a second time on purpose. This save starts from a file that already holds the escaped
    // texts, so an escape applied twice would show below.
    platform::DesignStore(path()).save(QStringLiteral("ctlZEVRAToolbarA1"), bag);

    const platform::MemoryPropertyBag loaded = platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1"));
    // The count catches a text that broke into several entries, for example at its line break, as
    // well as one that was lost.
    EXPECT_EQ(loaded.entries().size(), qsizetype(std::size(texts)));
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(loaded.ReadProperty(QStringLiteral("T%1").arg(i)), Variant(texts[i])) << i;
    // The other section went through both saves and has to come out as it was.
    EXPECT_EQ(platform::DesignStore(path()).load(QStringLiteral("Other")).ReadProperty(QStringLiteral("BackColor")),
              Variant("1"));
    QDir folder(m_dir.path());
    // A save that works through a temporary file must also clean up after itself, so the design is
    // the one file left in the folder.
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("host.frx")}) << "no temporary file left";
}

TEST_F(DesignStoreTest, FilesOfEarlierVersionsAndByHandRead)
{
    // Written through QSettings, as the design was saved before.
    {
        // QSettings writes its changes to disk when it is destroyed, so the block has to end
        // before the store reads the file.
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("ctlZEVRAToolbarA1"));
        settings.setValue(QStringLiteral("BackColor"), QStringLiteral("16711680"));
        settings.setValue(QStringLiteral("StatusBar"), QStringLiteral("-1"));
        // Needs quotes and escapes in the file: a comma, a semicolon, double quotes, a backslash
        // and a line break in one value. The store has to understand the way QSettings writes
        // them.
        settings.setValue(QStringLiteral("Note"), QStringLiteral("a, b = c; \"d\" \\ e\n"));
        settings.endGroup();
    }
    platform::MemoryPropertyBag loaded = platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("BackColor")), Variant("16711680"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("StatusBar")), Variant("-1"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("Note")), Variant(QStringLiteral("a, b = c; \"d\" \\ e\n")));

    // By hand: a byte-order mark, CRLF, comments, blank lines, blanks around "=".
    {
        // The block closes the file before it is loaded, and Truncate removes what QSettings
        // wrote.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("\xef\xbb\xbf; saved by hand\r\n\r\n# toolbar\r\n[ ctlZEVRAToolbarA1 ]\r\n  ToolbarIconSize = 2 \r\n"
                   "Caption=a,b\r\n");
    }
    loaded = platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1"));
    // Just the two lines with "=" count; the comments and blank lines add nothing.
    EXPECT_EQ(loaded.entries().size(), 2);
    // The blanks around the key, the "=" and the value are dropped, and so are those within the
    // section's brackets, or the instance would not be found.
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("ToolbarIconSize")), Variant("2"));
    EXPECT_EQ(loaded.ReadProperty(QStringLiteral("Caption")), Variant("a,b"));
}

TEST_F(DesignStoreTest, ASaveReplacesTheFileWholeAndNeverInPlace)
{
    platform::MemoryPropertyBag first;
    first.set(QStringLiteral("BackColor"), Variant(255));
    platform::DesignStore(path()).save(QStringLiteral("ctlZEVRAToolbarA1"), first);
    QFile before(path());
    // Opened before the second save and not read yet, so it stays bound to the first version of
    // the file.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));

    platform::MemoryPropertyBag second;
    // Much longer than the old content, so a rewrite in place would show clearly through the open
    // handle.
    second.set(QStringLiteral("BackColor"), Variant(QString(100000, u'x')));
    // Zero means that no error was raised: the save has to succeed although another handle still
    // has the file open.
    EXPECT_EQ(errorNumber([&] { platform::DesignStore(path()).save(QStringLiteral("ctlZEVRAToolbarA1"), second); }), 0);

    // A reader that had the old file open still reads it whole: the new one took its
    // place by a rename, the old one was never truncated and rewritten.
    EXPECT_EQ(before.readAll(), QByteArray("[ctlZEVRAToolbarA1]\nBackColor=255\n"));
    EXPECT_EQ(platform::DesignStore(path()).load(QStringLiteral("ctlZEVRAToolbarA1")).ReadProperty(QStringLiteral("BackColor")),
              Variant(QString(100000, u'x')));
}

// ---------------------------------------------------------------- dispatch

class Counter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE int add(int a, int b) { return a + b; }
    // Changes the caller's variable, to show that arguments by reference pass through the
    // meta-object.
    Q_INVOKABLE void bump(int& value) { value += 1; }
    // Shares its name with the method above and adds `total`, so the result reveals which of the
    // two was chosen.
    Q_INVOKABLE int add(int a) { return a + total; }
    // Without Q_INVOKABLE the method is not recorded in the meta-object, so a lookup by name
    // cannot find it.
    void notInvokable() {}
    int total = 0;

public slots:
    // Slots are part of the meta-object without any further mark, so this one can be found.
    void reset() { total = 0; }

signals:
    // Qt records signals next to the invokable methods. The lookup has to leave them out on
    // purpose, or a late-bound call could emit one.
    void changed();
};

// Adds no methods and no table of its own, so whatever is found for it has to come from Counter.
class SpecialCounter : public Counter {
    Q_OBJECT
public:
    using Counter::Counter;
};

TEST(Dispatch, FindMemberSearchesAllDescendantsByName)
{
    QWidget form;
    auto* frame = new QWidget(&form);
    frame->setObjectName(QStringLiteral("Frame1"));
    // A child of the frame and not of the form, so searching the form's direct children would miss
    // it.
    auto* button = new QWidget(frame);
    button->setObjectName(QStringLiteral("ctlZEVRACloseButtonA1"));
    EXPECT_EQ(platform::dispatch::findMember(&form, QStringLiteral("ctlZEVRACloseButtonA1")), button);
    EXPECT_EQ(platform::dispatch::findMember(&form, QStringLiteral("Frame1")), frame);
    // Names are compared exactly.
    EXPECT_EQ(platform::dispatch::findMember(&form, QStringLiteral("ctlzevraclosebuttona1")), nullptr);
    EXPECT_EQ(platform::dispatch::findMember(&form, QStringLiteral("ctlZEVRAToolbarA1")), nullptr);
    // A null parent gives null here, unlike findMethod, which raises 91 for a null object.
    EXPECT_EQ(platform::dispatch::findMember(nullptr, QStringLiteral("Frame1")), nullptr);
}

TEST(Dispatch, FindMethodByNameAndArgumentCount)
{
    Counter counter;
    // Makes the two overloads give different results: 2 + 3 = 5 with two arguments, and 2 + 10 =
    // 12 with one.
    counter.total = 10;
    int result = 0;
    const QMetaMethod two = platform::dispatch::findMethod(&counter, "add", 2);
    // The direct connection runs the method within the call. Qt cannot deliver a return value
    // through a queued one.
    ASSERT_TRUE(two.invoke(&counter, Qt::DirectConnection, Q_RETURN_ARG(int, result), Q_ARG(int, 2), Q_ARG(int, 3)));
    EXPECT_EQ(result, 5);
    const QMetaMethod one = platform::dispatch::findMethod(&counter, "add", 1);
    ASSERT_TRUE(one.invoke(&counter, Qt::DirectConnection, Q_RETURN_ARG(int, result), Q_ARG(int, 2)));
    EXPECT_EQ(result, 12);

    // An argument by reference reaches the caller's variable.
    int value = 41;
    const QMetaMethod bump = platform::dispatch::findMethod(&counter, "bump", 1);
    // The type in Q_ARG has to name the reference, as Qt compares it with the declared parameter
    // type before it makes the call.
    ASSERT_TRUE(bump.invoke(&counter, Qt::DirectConnection, Q_ARG(int&, value)));
    EXPECT_EQ(value, 42);

    EXPECT_TRUE(platform::dispatch::findMethod(&counter, "reset", 0).isValid());
    SpecialCounter special;
    // Found through the base class, because the lookup includes inherited methods.
    EXPECT_TRUE(platform::dispatch::findMethod(&special, "add", 2).isValid());
    // The name exists but no overload takes three arguments. This raises the same 438 as an
    // unknown name.
    EXPECT_EQ(errorNumber([&] { platform::dispatch::findMethod(&counter, "add", 3); }), 438);
    EXPECT_EQ(errorNumber([&] { platform::dispatch::findMethod(&counter, "notInvokable", 0); }), 438);
    EXPECT_EQ(errorNumber([&] { platform::dispatch::findMethod(&counter, "changed", 0); }), 438);
    EXPECT_EQ(errorNumber([&] { platform::dispatch::findMethod(&counter, "GetRecord", 1); }), 438);
    // The missing object is reported first, as 91, so it is not mistaken for a missing member.
    EXPECT_EQ(errorNumber([] { platform::dispatch::findMethod(nullptr, "add", 2); }), 91);
}

class DispatchTable : public testing::Test {
protected:
    // Runs once before the first test of the suite. The table belongs to the class and not to an
    // object, so the tests can share it.
    static void SetUpTestSuite()
    {
        using platform::dispatch::Entry;
        using platform::dispatch::Kind;
        // The same number is registered twice, once for reading and once for writing, so an entry
        // is identified by number and kind together. The functions cast without a check, which
        // holds because the table is reached through Counter or a class derived from it.
        platform::dispatch::registerClass(
            &Counter::staticMetaObject,
            {
                Entry{0x68030000, Kind::PropertyGet, QStringLiteral("Total"),
                      [](QObject* o, std::vector<Variant>&) { return Variant(static_cast<Counter*>(o)->total); }},
                Entry{0x68030000, Kind::PropertyPut, QStringLiteral("Total"),
                      [](QObject* o, std::vector<Variant>& args) {
                          // Here at() throws for an empty list where [] would read past its end,
                          // and toLong raises the usual errors for a value that is no Long.
                          static_cast<Counter*>(o)->total = args.at(0).toLong();
                          return Variant();
                      }},
                Entry{0x60030018, Kind::Method, QStringLiteral("Swap"),
                      [](QObject*, std::vector<Variant>& args) {
                          // Works on the vector of the caller, so the exchanged values are visible
                          // after the call.
                          std::swap(args.at(0), args.at(1));
                          return Variant();
                      }},
            });
    }
};

TEST_F(DispatchTable, CallsByDispidWithArgumentsByReference)
{
    using platform::dispatch::Kind;
    Counter counter;
    std::vector<Variant> args{Variant(7)};
    // A property write has no result, so the entry returns an Empty Variant.
    EXPECT_TRUE(platform::dispatch::invoke(&counter, 0x68030000, Kind::PropertyPut, args).isEmpty());
    EXPECT_EQ(counter.total, 7);
    // The list is passed by reference and needs a variable even when it is empty.
    std::vector<Variant> none;
    EXPECT_EQ(platform::dispatch::invoke(&counter, 0x68030000, Kind::PropertyGet, none), Variant(7));
    // A method call of a property read finds the read.
    EXPECT_EQ(platform::dispatch::invoke(&counter, 0x68030000, Kind::Method, none), Variant(7));

    std::vector<Variant> pair{Variant::integer(27), Variant::integer(4)};
    platform::dispatch::invoke(&counter, 0x60030018, Kind::Method, pair);
    // The two values have changed places in the caller's own vector, so invoke() must hand on the
    // arguments themselves and not a copy.
    EXPECT_EQ(pair[0], Variant::integer(4));
    EXPECT_EQ(pair[1], Variant::integer(27));
}

TEST_F(DispatchTable, SubclassesUseTheTableOfTheirClass)
{
    SpecialCounter special;
    special.total = 3;
    std::vector<Variant> none;
    // The same table and not an equal copy: the search climbs from SpecialCounter to its base
    // class.
    EXPECT_EQ(platform::dispatch::tableOf(&SpecialCounter::staticMetaObject), platform::dispatch::tableOf(&Counter::staticMetaObject));
    EXPECT_EQ(platform::dispatch::invoke(&special, 0x68030000, platform::dispatch::Kind::PropertyGet, none), Variant(3));
}

TEST_F(DispatchTable, UnknownMembersFail)
{
    using platform::dispatch::Kind;
    Counter counter;
    // Its class is the base of Counter and has no table. The search goes upwards only, so it must
    // not find the entries of a derived class.
    QObject plain;
    std::vector<Variant> none;
    EXPECT_EQ(errorNumber([&] { platform::dispatch::invoke(&counter, 0x6003003c, Kind::Method, none); }), 438);
    // The number is registered, but as a method. The kind has to match too, so the function is not
    // called, and the empty list does no harm.
    EXPECT_EQ(errorNumber([&] { platform::dispatch::invoke(&counter, 0x60030018, Kind::PropertyPut, none); }), 438);
    EXPECT_EQ(errorNumber([&] { platform::dispatch::invoke(&plain, 0x68030000, Kind::PropertyGet, none); }), 438);
    // As with findMethod, a null object is error 91 and not an unknown member.
    EXPECT_EQ(errorNumber([&] { platform::dispatch::invoke(nullptr, 0x68030000, Kind::PropertyGet, none); }), 91);
    EXPECT_EQ(platform::dispatch::tableOf(&QObject::staticMetaObject), nullptr);
}

} // namespace

#include "test_values.moc"

// The text writers' shortcuts against the general conversions they stand in for: a
// Double as printf's "%.15G" prints it, a date as QDate counts the calendar.
TEST(ValueText, DoublesReadAsFifteenSignificantDigits)
{
    // A fixed seed: the standard defines this generator's output, so a failure comes back with the
    // same values on the next run.
    std::mt19937_64 random(7);
    // Chosen around the changes of notation, such as 0.0001 against 1e-5, and with more digits
    // than fit. Negative zero must stay out, since printf writes "-0" for it where a Variant gives
    // "0".
    std::vector<double> values = {0.25, -0.25, 0.1, 0.0001, 0.00012, 1e-5, 123456789.0123, 99999999999.9999,
                                  1e11, 1e15, 1e16, 1234567890123456.0, 0.3333333333333333, 2.5e-7, -1e300};
    for (int i = 0; i < 20000; ++i) {
        // A whole number from -10^15 up to just below 10^15. The remainder is taken while the
        // value is unsigned, and the subtraction after it brings in the negative half.
        const auto k = std::int64_t(random() % 2000000000000000ULL) - 1000000000000000LL;
        // Gives values below or equal to 10^11 in size with up to four decimals, the shape of
        // ordinary amounts.
        values.push_back(double(k) / 10000.0);
        // Quarters have an exact binary form, so these texts end after at most two decimals and
        // show whether trailing zeros are dropped.
        values.push_back(double(k % 100000000) * 0.25);
        // Dropping 11 of 64 bits leaves 53, the full precision of a double. The exponent from -80
        // to 39 spreads the values up to about 2 to the 92nd, so both notations occur.
        values.push_back(std::ldexp(double(random() >> 11), int(random() % 120) - 80));
    }
    for (const double v : values) {
        char expected[64];
        // With G, C prints an exponent when it is below -4 or at least 15, and removes trailing
        // zeros. So 1e15 becomes 1E+15 and 0.25 stays as it is.
        std::snprintf(expected, sizeof expected, "%.15G", v);
        // Stops at the first difference, as one fault could otherwise repeat over some 60000
        // values.
        ASSERT_EQ(Variant(v).toText().toStdString(), std::string(expected)) << v;
    }
}

TEST(ValueText, DatesFollowTheCalendar)
{
    // From before year 1 to the end of the range, every few days.
    for (double oa = -2.9e6; oa < 2.9e6; oa += 97.0) {
        // The loop adds whole numbers, so the cast drops nothing and QDate can count the same days
        // from the epoch on its own.
        const QDate d = QDate(1899, 12, 30).addDays(std::int64_t(oa));
        // Years before year 1 are put together by hand: a minus sign, then the year filled up to
        // four digits. Other years use the normal format of QDate.
        const QString expected = d.year() < 0 ? QStringLiteral("-%1-%2-%3")
                                                    .arg(-d.year(), 4, 10, QLatin1Char('0'))
                                                    .arg(d.month(), 2, 10, QLatin1Char('0'))
                                                    .arg(d.day(), 2, 10, QLatin1Char('0'))
                                              : d.toString(QStringLiteral("yyyy-MM-dd"));
        // Whole days print without a time. Day 0 would print as 00:00:00 instead, but the steps of
        // 97 go from -88 to 9 and miss it. A different start or step has to avoid 0 as well.
        ASSERT_EQ(Variant::date(oa).toText(), expected) << oa;
    }
}

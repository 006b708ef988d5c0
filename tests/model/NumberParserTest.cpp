/*
 * Pins down how NumberParser turns a range of characters into an int or a double. Two helpers pass
 * a string's bytes as a begin and an end pointer; tables fix the value for chosen texts, and later
 * tests compare the parser with std::from_chars on fixed and generated ones. Numbers too large or
 * too small are expected to saturate as an int, and to become an infinity or a signed zero as a
 * double. The tests share no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "NumberParser.h"
#include "RowName.h"

namespace {

int Int(const std::string& text) {
    return NumberParser::ParseInt(text.data(), text.data() + text.size());
}

// D exponents are on unless a test turns them off, so the table below runs with them.
double Real(const std::string& text, bool dExponent = true) {
    return NumberParser::ParseDouble(text.data(), text.data() + text.size(), dExponent);
}

struct IntRow {
    const char* name;
    const char* text;
    int value;
};

class ParseIntTest : public testing::TestWithParam<IntRow> {};

TEST_P(ParseIntTest, ReadsTheLongestIntegerPrefix) {
    EXPECT_EQ(Int(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Also the bounds to which the comparison with from_chars clamps its wider result.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// A text without digits right after the optional sign gives 0, so "- 5" is 0 and not -5. Out of
// range the nearest int is wanted, not a wrapped one: 2147483648 gives 2147483647.
INSTANTIATE_TEST_SUITE_P(Rows, ParseIntTest, testing::Values(
    IntRow{"Digits", "42", 42},
    IntRow{"StopsAtALetter", "12abc", 12},
    IntRow{"StopsAtThePoint", "1.5", 1},
    IntRow{"LeadingZeros", "007", 7},
    IntRow{"SpacesThenMinus", "  -7", -7},
    IntRow{"Plus", "+5", 5},
    IntRow{"EveryWhiteSpaceFirst", " \t\n\v\f\r3", 3},
    IntRow{"Empty", "", 0},
    IntRow{"NoDigits", "abc", 0},
    IntRow{"SignAlone", "-", 0},
    IntRow{"TwoSigns", "+-5", 0},
    IntRow{"SpaceAfterTheSign", "- 5", 0},
    IntRow{"Largest", "2147483647", intMax},
    IntRow{"Smallest", "-2147483648", intMin},
    IntRow{"OneAboveTheLargestSaturates", "2147483648", intMax},
    IntRow{"FarAboveTheLargestSaturates", "99999999999999999999999", intMax},
    IntRow{"FarBelowTheSmallestSaturates", "-99999999999", intMin}),
    RowName());

struct RealRow {
    const char* name;
    const char* text;
    double value;
};

class ParseDoubleTest : public testing::TestWithParam<RealRow> {};

TEST_P(ParseDoubleTest, ReadsTheLongestDecimalPrefix) {
    const double got = Real(GetParam().text);
    EXPECT_EQ(got, GetParam().value) << '"' << GetParam().text << '"';
    // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign bit is compared separately; without this
    // the rows for minus zero would pass with the wrong sign.
    EXPECT_EQ(std::signbit(got), std::signbit(GetParam().value)) << '"' << GetParam().text << '"';
}

constexpr double inf = std::numeric_limits<double>::infinity();

// An exponent counts only when digits follow it: "1e+" is 1. Range is judged on the whole number,
// not on mantissa or exponent alone: 0.000000000000000001e330 is 1e-18 times 1e330, thus 1e312,
// which is above the largest double and gives infinity.
INSTANTIATE_TEST_SUITE_P(Rows, ParseDoubleTest, testing::Values(
    RealRow{"PointAndFraction", "1.5", 1.5},
    RealRow{"NegativeWithExponent", "-2.25e2", -225.0},
    RealRow{"UpperCaseE", "1E-2", 0.01},
    RealRow{"DExponent", "1d3", 1000.0},
    RealRow{"UpperCaseDExponent", "2.5D-1", 0.25},
    RealRow{"DExponentWithPlus", "4d+1", 40.0},
    RealRow{"PlusAndNoIntegerDigits", "+.5", 0.5},
    RealRow{"NoFractionDigits", "5.", 5.0},
    RealRow{"WhiteSpaceThenMinus", "  \t-3", -3.0},
    RealRow{"MinusZero", "-0", -0.0},
    RealRow{"StopsAtAComma", "1,5", 1.0},
    RealRow{"StopsAtALetter", "1.5x", 1.5},
    RealRow{"ExponentWithoutDigits", "1e", 1.0},
    RealRow{"ExponentSignWithoutDigits", "1e+", 1.0},
    RealRow{"DExponentWithoutDigits", "1dx", 1.0},
    RealRow{"PointAlone", ".", 0.0},
    RealRow{"SignAndPointAlone", "-.", 0.0},
    RealRow{"ExponentAlone", "e5", 0.0},
    RealRow{"Empty", "", 0.0},
    RealRow{"InfIsNoNumber", "inf", 0.0},
    RealRow{"NanIsNoNumber", "nan", 0.0},
    RealRow{"HexadecimalStopsAtTheX", "0x10", 0.0},
    RealRow{"OverflowIsInfinity", "1e400", inf},
    RealRow{"NegativeOverflowIsMinusInfinity", "-1d400", -inf},
    RealRow{"UnderflowIsZero", "1e-400", 0.0},
    RealRow{"NegativeUnderflowIsMinusZero", "-0.0000001e-400", -0.0},
    RealRow{"SmallMantissaHugeExponentOverflows", "0.000000000000000001e330", inf}),
    RowName());

// With the flag off the d ends the number like another letter would, so "1d3" is 1, while e still
// starts an exponent.
TEST(ParseDoubleTest, TakesDExponentsOnlyWhenAsked) {
    EXPECT_EQ(Real("1d3", false), 1.0);
    EXPECT_EQ(Real("1e3", false), 1000.0);
}

// The span is what a caller may skip: it holds no white space and ends where reading did.
TEST(NumberParserTest, ReportsTheCharactersReadAsTheNumber) {
    const std::string text = " \t-12.5e1x 7";
    NumberParser::Span number;
    // Two white space characters come first and are left out of the span; the x ends the number,
    // and -12.5e1 is -125.
    EXPECT_EQ(NumberParser::ParseDouble(text.data(), text.data() + text.size(), true, &number), -125.0);
    EXPECT_EQ(std::string(number.begin, number.end), "-12.5e1");
    // The same text read as an int stops at the point, so the span must shrink to "-12" rather
    // than keep the end of the earlier read.
    EXPECT_EQ(NumberParser::ParseInt(text.data(), text.data() + text.size(), &number), -12);
    EXPECT_EQ(std::string(number.begin, number.end), "-12");
    // Cleared first, since it still holds the pointers of the last read; the null checked below
    // then shows that no span was reported.
    number = {};
    // Offset 9 is the x, where no number starts.
    NumberParser::ParseInt(text.data() + 9, text.data() + text.size(), &number);
    EXPECT_EQ(number.begin, nullptr);
}

TEST(ParseDoubleTest, ReadsLongMantissasExactly) {
    // 1 with 400 zeros is 1e400, beyond a double, and the next text is 1e-401, which is below the
    // smallest one. The third spells out the exact value of the double nearest to 0.1, so reading
    // all its digits must give that double again.
    EXPECT_EQ(Real("1" + std::string(400, '0')), inf);
    EXPECT_EQ(Real("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(Real("0.1000000000000000055511151231257827021181583404541015625"), 0.1);
}

// Comparing the bytes tells 0.0 from -0.0 and shows a difference in the last bit, and memcpy reads
// them without breaking the aliasing rules.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Short decimals are converted without from_chars: every one must give from_chars' double,
// bit for bit, around the limits of that path too (2^53, 19 digits, 22 decimals).
TEST(ParseDoubleTest, DecimalsRoundAsFromCharsDoes) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and rounds to the even one,
    // 9007199254740992. The padded texts put a point, a slash, a colon or bytes above 127 in among
    // the digits and blanks.
    std::vector<std::string> texts = {
        "9007199254740992", "9007199254740993", "9007199254740993.5", "900719925474099.3",
        "1234567890123456789", "12345678901234567890", "0.1", "0.3", "2.675", "1.4484",
        "0.0000000000000000000001", "0.00000000000000000000001", "1.0000000000000000000001",
        "0000000000000000000000001.25", "123.", ".000123", "4503599627370497.5",
        "12345678.5          ", "1.12345678          ", "1234567.1234567     ", "7/8                ",
        "7:8                 ", "5\xc3\xa9              ", ".5e3                ", "1234567.            ",
        "00000000.00000001   ", "9.0071992547409925  "};
    // Digits are looked at eight bytes at a time: numbers followed by other text too.
    const char* const after[] = {"", " ", " 12345678 9", "\n0.5", "x", "-", ".", "+1", "abcdefgh", "\r\n"};
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 40000; ++i) {
        // The random shift spreads the lengths from 1 to 20 digits; unshifted values would nearly
        // all be long.
        std::string digits = std::to_string(random() >> (random() % 64));
        // One position more than can take a point: for "123", 0 gives ".123", 3 gives "123." and 4
        // leaves the integer as it is.
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        digits += after[random() % std::size(after)];
        texts.push_back(random() % 4 == 0 ? "-" + digits : digits);
    }
    for (const std::string& text : texts) {
        const bool negative = text[0] == '-';
        double expected = 0.0;
        // The minus is stepped over and applied afterwards, so that "-0" is expected as minus
        // zero. No text starts with white space or a plus, which from_chars would not accept.
        std::from_chars(text.data() + negative, text.data() + text.size(), expected);
        EXPECT_EQ(Bits(Real(text)), Bits(negative ? -expected : expected)) << '"' << text << '"';
        // None of the texts has a d right after its number, so the flag must make no difference.
        EXPECT_EQ(Bits(Real(text, false)), Bits(negative ? -expected : expected)) << '"' << text << '"';
    }
}

TEST(ParseIntTest, ReadsEveryLengthOfDigits) {
    for (const char* text : {"123456789012345678", "1234567890123456789", "000000000000000000042",
                             "-000000000000000000000000001", "000000000000000002147483648", "12345678",
                             "123456789 1", "1234567 89", "87654321x", "00000042\n7", "7 12345678"}) {
        // The longest value here, 1234567890123456789, still fits a long long, so from_chars gives
        // the true number and the clamp below turns it into what ParseInt must return.
        long long expected = 0;
        std::from_chars(text + (text[0] == '-'), text + std::strlen(text), expected);
        expected = text[0] == '-' ? -expected : expected;
        const long long clamped = std::max<long long>(intMin, std::min<long long>(intMax, expected));
        EXPECT_EQ(Int(text), clamped) << text;
    }
}

// More digits follow the end pointer in memory, so a parser that looked past it would return a
// larger number than 123 or 12.
TEST(ParseDoubleTest, StopsAtTheEndOfTheRange) {
    const std::string text = "12345";
    EXPECT_EQ(NumberParser::ParseDouble(text.data(), text.data() + 3, false), 123.0);
    EXPECT_EQ(NumberParser::ParseInt(text.data(), text.data() + 2), 12);
}

}  // namespace

#include "NumberParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

int NumberParser::ParseInt(const char* first, const char* last, Span* number) {
    const char* begin = SkipSpace(first, last);
    bool negative = false;
    const char* digits = SkipSign(begin, last, negative);
    // Up to 18 digits fit in 64 bits (10^18 < 2^63): only longer numbers need from_chars.
    // Fewer than eight digits are read at once where eight bytes are there.
    std::uint64_t magnitude = 0;
    const char* end = digits;
    std::uint64_t bytes = 0;
    const int run = last - digits >= 8 ? DigitRun(digits, bytes) : 8;
    if (run < 8) {
        magnitude = RunValue(bytes, run);
        end = digits + run;
    } else {
        for (; end != last && IsDigit(*end) && end - digits < 18; ++end)
            magnitude = magnitude * 10 + static_cast<unsigned>(*end - '0');
    }
    if (end == digits)
        return 0;
    std::errc error{};
    if (end != last && IsDigit(*end)) {
        const std::from_chars_result read = std::from_chars(digits, last, magnitude);
        end = read.ptr;
        error = read.ec;
    }
    constexpr std::uint64_t largest = std::numeric_limits<int>::max();
    if (error == std::errc::result_out_of_range || magnitude > largest + 1)
        magnitude = largest + 1;
    if (number != nullptr)
        *number = {begin, end};
    if (negative)
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    return static_cast<int>(magnitude > largest ? largest : magnitude);
}

// Plain decimals are converted here; every other text, and every number that is not exact
// this way, by from_chars.
double NumberParser::ParseDouble(const char* first, const char* last, bool dExponent, Span* number) {
    const char* begin = SkipSpace(first, last);
    bool negative = false;
    const char* digits = SkipSign(begin, last, negative);
    double value;
    const char* end = ReadPlainDecimal(digits, last, value);
    if (end == nullptr)
        return ParseOtherDouble(begin, digits, last, negative, dExponent, number);
    if (number != nullptr)
        *number = {begin, end};
    return negative ? -value : value;
}

// from_chars reads the same decimal forms once "inf", "nan" and signs are kept from it,
// and says where the number ends; only a 'd' exponent needs a second look.
double NumberParser::ParseOtherDouble(const char* begin, const char* digits, const char* last, bool negative,
                                      bool dExponent, Span* number) {
    if (digits == last || (*digits != '.' && !IsDigit(*digits)))
        return 0.0;
    double value = 0.0;
    auto [end, error] = std::from_chars(digits, last, value);
    if (end == digits)
        return 0.0;  // a point without digits
    if (dExponent && end != last && (*end == 'd' || *end == 'D'))
        end = ReadDExponent(digits, end, last, value, error);
    if (error == std::errc::result_out_of_range)
        value = OutOfRange(digits, end);
    if (number != nullptr)
        *number = {begin, end};
    return negative ? -value : value;
}

// Reads digits with an optional point and fraction and no exponent. Returns where the
// number ends, or null for any other text, which is left to from_chars.
// Why the result is the one from_chars gives: the digits, point left out, make an integer
// m, and k of them stand after the point, so the number is m / 10^k. When m is at most
// 2^53 and k at most 22, both m and 10^k are doubles that hold their values exactly, and
// one division of two exact doubles is rounded to the nearest double, as from_chars
// rounds. Numbers outside those bounds are refused.
const char* NumberParser::ReadPlainDecimal(const char* digits, const char* last, double& value) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr std::uint64_t runScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    // The common case, eight bytes at a time: fewer than eight digits before the point and
    // fewer than eight after it. That is at most 14 digits, below 10^14 < 2^53, with at most
    // 7 after the point. Sixteen bytes must be there for the two reads.
    if (last - digits >= 16) {
        std::uint64_t bytes = 0;
        const int whole = DigitRun(digits, bytes);
        if (whole < 8) {
            std::uint64_t mantissa = RunValue(bytes, whole);
            const char* p = digits + whole;
            int fraction = 0;
            if (*p == '.') {
                fraction = DigitRun(p + 1, bytes);
                mantissa = mantissa * runScale[fraction] + RunValue(bytes, fraction);
                p += 1 + fraction;
            }
            if (fraction < 8) {
                if (whole + fraction == 0 || IsExponentLetter(*p))
                    return nullptr;
                value = static_cast<double>(mantissa) / powersOfTen[fraction];
                return p;
            }
        }
    }
    // Too many digits wrap the mantissa; such a number is refused below.
    std::uint64_t mantissa = 0;
    const char* p = digits;
    for (; p != last && IsDigit(*p); ++p)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    std::ptrdiff_t count = p - digits;
    std::ptrdiff_t fraction = 0;
    if (p != last && *p == '.') {
        const char* point = p;
        for (++p; p != last && IsDigit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        fraction = p - point - 1;
        count += fraction;
    }
    if (count == 0 || count > 19 || fraction > 22 || mantissa > std::uint64_t{1} << 53 ||
        (p != last && IsExponentLetter(*p)))
        return nullptr;
    value = static_cast<double>(mantissa) / powersOfTen[fraction];
    return p;
}

// Reads the eight bytes at p as one word (the first byte lowest) and returns how many of
// them, from the first, are digits (0 to 8); digits gets their values, one a byte. The
// bytes after the first byte that is no digit are not looked at, whatever they become.
// 1. Take '0' (0x30) from every byte at once: a digit becomes 0 to 9. A byte below '0'
//    borrows from the byte after it, which is past the run.
// 2. Mark the bytes that are no digit with their top bit: 0x76 is 0x80 - 10, so adding it
//    to a byte of 10 or more sets that bit, while a digit (at most 9) stays below 0x80
//    without carrying; a byte that borrowed in step 1 already has the bit, kept by the or.
// 3. The lowest marked byte is the first that is no digit: its index is the count.
int NumberParser::DigitRun(const char* p, std::uint64_t& digits) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    digits = word - 0x3030303030303030u;
    const std::uint64_t others = ((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u;
    return others == 0 ? 8 : std::countr_zero(others) / 8;
}

// The value of the first count digits of a DigitRun, with three multiplications.
// 1. Shift them to the top of the word: below them come zero bytes, so the word holds an
//    eight-digit number of the same value, its most significant digit in byte 0.
// 2. Pairs: each byte becomes ten times itself plus the byte above it. Bytes 0, 2, 4 and 6
//    now hold the two-digit values P0 (most significant) to P3, at most 99 each.
// 3. All four at once: the mask 0x000000FF000000FF keeps bytes 0 and 4. P0 and P2 (at bits
//    0 and 32) are multiplied by 0x000F424000000064, which is 1,000,000 in its high half and
//    100 in its low; P1 and P3 (shifted down two bytes) by 0x0000271000000001, 10,000 high
//    and 1 low. The high halves of the two products add up to
//    P0 * 10^6 + P1 * 10^4 + P2 * 10^2 + P3, and the low halves are too small to carry.
std::uint64_t NumberParser::RunValue(std::uint64_t digits, int count) {
    if (count == 0)
        return 0;
    digits <<= 64 - 8 * count;
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFu) * 0x000F424000000064u) +
              (((digits >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >> 32;
    return digits & 0xFFFFFFFFu;
}

const char* NumberParser::SkipSpace(const char* first, const char* last) {
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    return first;
}

const char* NumberParser::SkipDigits(const char* first, const char* last) {
    while (first != last && IsDigit(*first))
        ++first;
    return first;
}

const char* NumberParser::SkipSign(const char* first, const char* last, bool& negative) {
    if (first == last || (*first != '+' && *first != '-'))
        return first;
    negative = *first == '-';
    return first + 1;
}

// A mantissa that from_chars left at a 'd' or 'D': with a sign and digits after it, and no
// exponent of its own, that is its exponent.
const char* NumberParser::ReadDExponent(const char* digits, const char* letter, const char* last,
                                        double& value, std::errc& error) {
    bool negative = false;
    const char* exponentDigits = SkipSign(letter + 1, last, negative);
    const char* end = SkipDigits(exponentDigits, last);
    if (end == exponentDigits || std::find_if(digits, letter, IsExponentLetter) != letter)
        return letter;
    std::string text(digits, end);
    text[static_cast<std::size_t>(letter - digits)] = 'e';
    error = std::from_chars(text.data(), text.data() + text.size(), value).ec;
    return end;
}

bool NumberParser::IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool NumberParser::IsExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// A number too large or too small for a double: which of the two follows from the power
// of ten of its first significant digit.
double NumberParser::OutOfRange(const char* digits, const char* end) {
    const char* exponent = std::find_if(digits, end, IsExponentLetter);
    const char* point = std::find(digits, exponent, '.');
    const char* significant = std::find_if(digits, exponent, [](char c) { return c >= '1' && c <= '9'; });
    const long long position = significant < point ? point - significant : point - significant + 1;
    const long long power = exponent == end ? 0 : ParseInt(exponent + 1, end);
    return position + power > 0 ? HUGE_VAL : 0.0;
}

#include "NumberParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

int NumberParser::ParseInt(const char* first, const char* last, Span* number) {
    const char* begin = SkipSpace(first, last);
    bool negative = false;
    const char* digits = SkipSign(begin, last, negative);
    // Up to 18 digits cannot overflow; only longer numbers need from_chars.
    std::uint64_t magnitude = 0;
    const char* end = digits;
    for (; end != last && IsDigit(*end) && end - digits < 18; ++end)
        magnitude = magnitude * 10 + static_cast<unsigned>(*end - '0');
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

// from_chars reads the same decimal forms once "inf", "nan" and signs are kept from it,
// and says where the number ends; only a 'd' exponent needs a second look.
double NumberParser::ParseDouble(const char* first, const char* last, bool dExponent, Span* number) {
    const char* begin = SkipSpace(first, last);
    bool negative = false;
    const char* digits = SkipSign(begin, last, negative);
    if (digits == last || (*digits != '.' && (*digits < '0' || *digits > '9')))
        return 0.0;
    double value = 0.0;
    const char* plainEnd = ReadPlainDecimal(digits, last, value);
    if (plainEnd != nullptr) {
        if (number != nullptr)
            *number = {begin, plainEnd};
        return negative ? -value : value;
    }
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

// Digits with an optional point and fraction and no exponent, of at most 19 digits that
// make an integer m of at most 2^53 with k <= 22 of them after the point: m and 10^k are
// doubles that hold their values exactly, and their quotient is rounded to the nearest
// double as from_chars rounds. Where the number ends; null for any other text, which is
// left to from_chars.
const char* NumberParser::ReadPlainDecimal(const char* digits, const char* last, double& value) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int mostDigits = 19;
    std::uint64_t mantissa = 0;
    int count = 0;
    const char* p = digits;
    for (; p != last && IsDigit(*p) && count < mostDigits; ++p, ++count)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    int fraction = 0;
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p) && count < mostDigits; ++p, ++count, ++fraction)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (count == 0 || (p != last && (IsDigit(*p) || IsExponentLetter(*p))))
        return nullptr;
    if (mantissa > std::uint64_t{1} << 53 || fraction > 22)
        return nullptr;
    value = static_cast<double>(mantissa) / powersOfTen[fraction];
    return p;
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

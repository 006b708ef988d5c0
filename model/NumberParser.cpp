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
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits, last, magnitude);
    if (end == digits)
        return 0;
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

const char* NumberParser::SkipSpace(const char* first, const char* last) {
    while (first != last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    return first;
}

const char* NumberParser::SkipDigits(const char* first, const char* last) {
    while (first != last && *first >= '0' && *first <= '9')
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

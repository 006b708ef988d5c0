#include "NumberParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

int NumberParser::ParseInt(const char* first, const char* last) {
    const char* p = SkipSpace(first, last);
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(p, SkipDigits(p, last), magnitude);
    constexpr std::uint64_t largest = std::numeric_limits<int>::max();
    if (error == std::errc::result_out_of_range || magnitude > largest + 1)
        magnitude = largest + 1;
    if (negative)
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    return static_cast<int>(magnitude > largest ? largest : magnitude);
}

double NumberParser::ParseDouble(const char* first, const char* last, const char* exponentLetters) {
    const char* p = SkipSpace(first, last);
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    const char* point = SkipDigits(digits, last);
    const bool hasPoint = point != last && *point == '.';
    const char* end = hasPoint ? SkipDigits(point + 1, last) : point;
    if (end - digits == (hasPoint ? 1 : 0))
        return 0.0;  // no digit at all
    int exponent = 0;
    if (end != last && *end != '\0' && std::strchr(exponentLetters, *end) != nullptr) {
        const char* sign = end + 1;
        const char* exponentDigits = sign != last && (*sign == '+' || *sign == '-') ? sign + 1 : sign;
        const char* exponentEnd = SkipDigits(exponentDigits, last);
        if (exponentEnd != exponentDigits) {
            exponent = ParseInt(sign, exponentEnd);
            end = exponentEnd;
        }
    }
    // from_chars knows only 'e' as the exponent letter.
    std::string copy;
    const char* text = digits;
    const char* letter = std::find_if(digits, end, [](char c) { return c == 'd' || c == 'D'; });
    if (letter != end) {
        copy.assign(digits, end);
        copy[letter - digits] = 'e';
        text = copy.data();
    }
    double value = 0.0;
    const auto result = std::from_chars(text, text + (end - digits), value);
    if (result.ec == std::errc::result_out_of_range)
        value = OutOfRange(digits, point, exponent);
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

// A value too large or too small for a double: which of the two follows from the power of
// ten of its first significant digit.
double NumberParser::OutOfRange(const char* digits, const char* point, int exponent) {
    const char* significant = digits;
    while (*significant == '0' || *significant == '.')
        ++significant;
    const long long position = significant < point ? point - significant : point - significant + 1;
    return position + exponent > 0 ? HUGE_VAL : 0.0;
}

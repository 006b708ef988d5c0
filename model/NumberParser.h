#pragma once

#include <cstdint>
#include <system_error>

// Prefix conversions of text to numbers, independent of the user's locale: white space
// (space, tab, LF, vertical tab, form feed, CR) is skipped, then the longest prefix that
// reads as a number is converted; text that does not start with one gives 0.
class NumberParser {
public:
    // The characters read as the number, after the white space; empty when none was.
    struct Span {
        const char* begin = nullptr;
        const char* end = nullptr;
    };

    // Optional sign and decimal digits; values beyond int saturate.
    static int ParseInt(const char* first, const char* last, Span* number = nullptr);
    // Optional sign, digits with an optional '.' and fraction, optional exponent: 'e' or
    // 'E' (and 'd' or 'D' with dExponent), an optional sign and digits. '.' is always the
    // decimal point. Values beyond double's range become infinity or zero, as the C
    // library's do.
    static double ParseDouble(const char* first, const char* last, bool dExponent, Span* number = nullptr);

private:
    static double ParseOtherDouble(const char* begin, const char* digits, const char* last, bool negative,
                                   bool dExponent, Span* number);
    static int DigitRun(const char* p, std::uint64_t& digits);
    static std::uint64_t RunValue(std::uint64_t digits, int count);
    static const char* ReadPlainDecimal(const char* digits, const char* last, double& value);
    static const char* SkipSpace(const char* first, const char* last);
    static const char* SkipDigits(const char* first, const char* last);
    static const char* SkipSign(const char* first, const char* last, bool& negative);
    static const char* ReadDExponent(const char* digits, const char* letter, const char* last,
                                     double& value, std::errc& error);
    static bool IsDigit(char c);
    static bool IsExponentLetter(char c);
    static double OutOfRange(const char* digits, const char* end);
};

#pragma once

// Prefix conversions of text to numbers, independent of the user's locale: white space
// (space, tab, LF, vertical tab, form feed, CR) is skipped, then the longest prefix that
// reads as a number is converted; text that does not start with one gives 0.
class NumberParser {
public:
    // Optional sign and decimal digits; values beyond int saturate.
    static int ParseInt(const char* first, const char* last);
    // Optional sign, digits with an optional '.' and fraction, optional exponent: one of
    // exponentLetters, an optional sign and digits. '.' is always the decimal point.
    // Values beyond double's range become infinity or zero, as the C library's do.
    static double ParseDouble(const char* first, const char* last, const char* exponentLetters);

private:
    static const char* SkipSpace(const char* first, const char* last);
    static const char* SkipDigits(const char* first, const char* last);
    static double OutOfRange(const char* digits, const char* point, int exponent);
};

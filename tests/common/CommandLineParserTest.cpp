/*
 * Feeds whole command lines to a parser that knows one value option and one flag, and compares the
 * status, the exact text on both streams and what was stored. The second test takes up where a
 * parse ends with -1: only then are there operands for ExpectOperands to count. Both tests build a
 * new parser for each row, so no operands carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLineParser.h"
#include "RowName.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program's name
    // -1 lets the program go on, 0 follows help or version, and 2 follows a usage error. The
    // operands, size and fast below are compared only for -1.
    int status;
    std::vector<std::string> operands;
    std::string size;  // the value --size was given
    bool fast;         // whether --fast was given
    std::string out, err;
};

// GoogleTest finds this by argument-dependent lookup, and a failing row is then shown by its name
// instead of a dump of its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// Defined above the table because objects at namespace scope in one file are initialised in order,
// and the rows copy this text.
const std::string pointer = "Try 'prog --help' for more information.\n";
const std::string version =
    "prog 1.0\nCopyright (C) 2026 The Vantiro developers\n"
    "License MIT <https://spdx.org/licenses/MIT.html>: free to change and redistribute, without warranty.\n";

// The first argument that settles the outcome wins: "--fast -V --bogus" prints the version with
// status 0, while "a --bogus --help" fails with 2 before the help is reached.
const ParseCase parseCases[] = {
    {"OptionsAmongOperands", {"a", "--size", "3", "b", "--fast", "c"}, -1, {"a", "b", "c"}, "3", true, "", ""},
    {"ValueAfterEquals", {"--size=12", "a"}, -1, {"a"}, "12", false, "", ""},
    {"EmptyValueAfterEquals", {"--size=", "a"}, -1, {"a"}, "", false, "", ""},
    {"ValueThatLooksLikeAnOption", {"--size", "--fast"}, -1, {}, "--fast", false, "", ""},
    {"DashAloneIsAnOperand", {"-", "a"}, -1, {"-", "a"}, "", false, "", ""},
    {"DoubleDashEndsTheOptions", {"a", "--", "--help", "-V", "--", "--size"}, -1, {"a", "--help", "-V", "--", "--size"},
     "", false, "", ""},
    {"Help", {"--help"}, 0, {}, "", false, "the help\n", ""},
    {"ShortHelpAfterOperands", {"a", "b", "-h"}, 0, {}, "", false, "the help\n", ""},
    {"Version", {"--version"}, 0, {}, "", false, version, ""},
    {"ShortVersionAfterAnOption", {"--fast", "-V", "--bogus"}, 0, {}, "", false, version, ""},
    {"UnknownOption", {"a", "--bogus", "--help"}, 2, {}, "", false, "", "prog: unknown option --bogus\n" + pointer},
    {"UnknownShortOption", {"-x"}, 2, {}, "", false, "", "prog: unknown option -x\n" + pointer},
    {"UnknownOptionWithAValue", {"--colour=red"}, 2, {}, "", false, "", "prog: unknown option --colour=red\n" + pointer},
    {"OptionsAreNotAbbreviated", {"--si", "3"}, 2, {}, "", false, "", "prog: unknown option --si\n" + pointer},
    {"MissingValue", {"a", "--size"}, 2, {}, "", false, "", "prog: option --size needs a value\n" + pointer},
    {"FlagWithAValue", {"--fast=yes"}, 2, {}, "", false, "", "prog: option --fast takes no value\n" + pointer},
    {"ValueRefused", {"--size", "big"}, 2, {}, "big", false, "", "prog: no size: big\n" + pointer},
};

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, TakesOptionsAndOperandsOrAnswers) {
    const ParseCase& row = GetParam();
    CommandLineParser parser("prog", "the help\n", "prog 1.0");
    std::string size;
    bool fast = false;
    // An empty return accepts the value; other text refuses it and becomes the message. For "big"
    // that gives "prog: no size: big", the pointer line and status 2.
    parser.AddValue("--size", [&](const std::string& value) {
        size = value;
        return value == "big" ? "no size: " + value : std::string();
    });
    parser.AddFlag("--fast", fast);
    std::vector<std::string> arguments{"prog"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    // Only Parse runs under capture. Both captures end before the first expectation, so
    // GoogleTest's own failure reports are not swallowed.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = parser.Parse(arguments);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(out, row.out);
    EXPECT_EQ(err, row.err);
    if (status == -1) {
        EXPECT_EQ(parser.operands, row.operands);
        EXPECT_EQ(size, row.size);
        EXPECT_EQ(fast, row.fast);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineParse, testing::ValuesIn(parseCases), RowName());

TEST(CommandLineOperands, TellsTheMissingOrTheFirstExtraOne) {
    struct Row { std::vector<std::string> arguments; int status; std::string err; };
    const Row rows[] = {
        {{"prog", "a"}, 2, "prog: missing file operand\n" + pointer},
        {{"prog", "a", "b"}, -1, ""},
        {{"prog", "a", "b", "c", "d"}, 2, "prog: extra operand c\n" + pointer},
    };
    // With two operands expected, "a b c d" is refused by naming c, the first one beyond the
    // count, and not d.
    for (const Row& row : rows) {
        CommandLineParser parser("prog", "the help\n", "prog 1.0");
        ASSERT_EQ(parser.Parse(row.arguments), -1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(parser.ExpectOperands(2), row.status) << row.arguments.size();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.err);
    }
}

}  // namespace

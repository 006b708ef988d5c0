// The built program started from a shell without any display: the options it answers
// itself, and the plain failure when no window system can be reached.
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "UnnamedMessage.h"

namespace {

// One start of the program and what it must answer. The name becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct Row {
    const char* name;
    QStringList arguments;
    // Variables set for the program; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset.
    std::vector<std::pair<QString, QString>> environment;
    // Also selects the check on standard error: with 0 it must be empty and inErrors is not looked
    // at.
    int exitCode;
    std::vector<std::string> inOutput;  // texts standard output holds
    std::string inErrors;               // a text standard error holds
};

// Stays above the rows, which copy it while they are initialised; objects in one source file are
// initialised in order of definition.
const QString cube = QStringLiteral(VANTIRO_EXAMPLES "/cube.fsd");

const Row rows[] = {
    {"Help", {"--help"}, {}, 0,
     {"Usage: vantiro [FILE.fsd]", "--version", "F2 - turn on/off points",
      "F7 - change location of \"look at\" point", "shift - movement 20x slower",
      "mouse wheel - zoom in/out (finer with shift)", "Home - frame the model"},
     ""},
    {"HelpBeforeAModel", {"--help", cube}, {}, 0, {"Usage: vantiro"}, ""},
    {"HelpAfterAModel", {cube, "--help"}, {}, 0, {"Usage: vantiro", "F2 - turn on/off points"}, ""},
    {"ShortHelp", {"-h"}, {}, 0, {"Usage: vantiro [FILE.fsd]...", "-V, --version"}, ""},
    {"Version", {"--version"}, {}, 0, {"Vantiro " VANTIRO_VERSION "\nCopyright (C) 2026 The Vantiro developers\nLicense MIT"}, ""},
    {"ShortVersionAfterModels", {cube, cube, "-V"}, {}, 0, {"Vantiro " VANTIRO_VERSION "\n"}, ""},
    // Told before any display is looked for: the status is not that of a missing display.
    {"UnknownOption", {"--bogus", cube}, {}, 2, {}, "vantiro: unknown option --bogus\nTry 'vantiro --help' for more information.\n"},
    {"UnknownShortOption", {cube, "-x"}, {}, 2, {}, "vantiro: unknown option -x\nTry 'vantiro --help'"},
    // After "--" an argument is a model's path: the program goes on to open its window.
    {"OptionsEnded", {"--", "--help"}, {}, 1, {}, "no display could be reached"},
    {"NoDisplayAtAll", {cube}, {}, 1, {}, "vantiro: no display could be reached"},
    {"XServerThatDoesNotAnswer", {cube}, {{"DISPLAY", ":4321"}}, 1, {},
     "no display could be reached"},
    {"CompositorThatDoesNotAnswer", {cube},
     {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "vantiro-no-such-compositor"},
      {"XDG_RUNTIME_DIR", QDir::tempPath()}},
     1,
     {}, "no display could be reached"},
    {"NoDisplayWithoutArgument", {}, {}, 1, {}, "no display could be reached"},
};

class CommandLine : public testing::TestWithParam<Row> {};

TEST_P(CommandLine, AnswersWithoutAWindow) {
    const Row& row = GetParam();
    const ProgramRun run =
        RunProgram(QStringLiteral(VANTIRO_PROGRAM), row.arguments,
                   {.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, .set = row.environment});
    const std::string& output = run.out;
    const std::string& errors = run.err;
    ASSERT_NE(run.status, -1) << errors;
    EXPECT_EQ(run.status, row.exitCode) << errors;
    for (const std::string& text : row.inOutput)
        EXPECT_NE(output.find(text), std::string::npos) << text << " not in:\n" << output;
    if (row.exitCode == 0) {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_NE(errors.find(row.inErrors), std::string::npos) << errors;
        // One message of the program's own: none of Qt's before it.
        EXPECT_TRUE(errors.starts_with("vantiro: ")) << errors;
        EXPECT_EQ(UnnamedMessage(errors, "vantiro"), "") << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLine, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace

/*
 * Writes lines with mixed ends to a file and reads it through two LineFile objects side by side,
 * one for each form of ReadLine. Both must give the same lines, then the last one, which has no
 * end, then an empty string at the end of the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineFile.h"
#include "ScratchFolder.h"

namespace {

// Lines of many lengths, ended by LF or CR LF, over several 64 KiB buffers, and lines that
// only hold a CR or nothing.
std::vector<std::string> Lines() {
    std::vector<std::string> lines = {"", "\r", "a\rb"};
    for (int i = 0; i < 4000; ++i)
        lines.push_back(std::string(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26)));
    // Longer than the 65536 bytes of one buffer.
    lines.push_back(std::string(70000, 'z'));
    return lines;
}

std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (i % 2 == 0 ? "\r\n" : "\n");
    return text;
}

TEST(LineFileTest, LinesComeWithoutTheirEndsWhereverTheyLieInTheBuffer) {
    ScratchFolder dir;
    const std::vector<std::string> lines = Lines();
    const std::string path = dir.Write("lines.txt", Text(lines) + "last");
    LineFile views;
    LineFile strings;
    ASSERT_TRUE(views.Open(path));
    ASSERT_TRUE(strings.Open(path));
    std::string storage;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line that is a lone CR has index 1, so Text ends it with LF; in the file it is CR LF
        // and reads as an empty line.
        const std::string expected = lines[i] == "\r" ? "" : lines[i];
        ASSERT_EQ(views.ReadLine(storage), expected) << "line " << i;
        ASSERT_EQ(strings.ReadLine(), expected) << "line " << i;
    }
    EXPECT_EQ(views.ReadLine(storage), "last");
    EXPECT_EQ(views.ReadLine(storage), "");
    EXPECT_EQ(strings.ReadLine(), "last");
    EXPECT_EQ(strings.ReadLine(), "");
}

}  // namespace

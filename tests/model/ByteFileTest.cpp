#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ByteFile.h"
#include "FileError.h"
#include "ScratchFolder.h"

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// Reads are served from blocks read ahead: whatever the sizes asked for, each read gives
// every byte asked for until the end of the file, in the file's order, then 0.
TEST(ByteFileTest, ReadsGiveEveryByteAskedForUntilTheEnd) {
    ScratchFolder dir;
    const std::string bytes = Pattern(300001);
    const std::string path = dir.Write("data", bytes);
    const std::vector<std::vector<int>> rows = {
        {1024}, {1}, {1023, 1025}, {65535, 1, 65536}, {70000}, {200000, 3}, {400000}};
    for (const std::vector<int>& sizes : rows) {
        ByteFile file;
        ASSERT_TRUE(file.OpenFile(path));
        std::string read;
        for (std::size_t k = 0; read.size() < bytes.size(); ++k) {
            const int count = sizes[k % sizes.size()];
            std::string chunk(static_cast<std::size_t>(count), '\0');
            const int got = file.Read(chunk.data(), count);
            const std::size_t left = bytes.size() - read.size();
            ASSERT_EQ(static_cast<std::size_t>(got), std::min<std::size_t>(count, left)) << "read " << k;
            read.append(chunk, 0, static_cast<std::size_t>(got));
        }
        EXPECT_EQ(read, bytes);
        char more[16];
        EXPECT_EQ(file.Read(more, sizeof more), 0);
        EXPECT_EQ(file.Read(more, sizeof more), 0);
    }
}

TEST(ByteFileTest, ReopeningStartsOverAtTheBeginning) {
    ScratchFolder dir;
    const std::string first = dir.Write("first", Pattern(100000));
    const std::string second = dir.Write("second", "second file");
    ByteFile file;
    ASSERT_TRUE(file.OpenFile(first));
    char byte;
    ASSERT_EQ(file.Read(&byte, 1), 1);
    ASSERT_TRUE(file.OpenFile(second));
    std::string read(64, '\0');
    read.resize(static_cast<std::size_t>(file.Read(read.data(), 64)));
    EXPECT_EQ(read, "second file");
}

// A regular file whose every read fails (EIO): there is no memory at address 0.
TEST(ByteFileTest, EveryReadThatFailsThrows) {
    ByteFile file;
    ASSERT_TRUE(file.OpenFile("/proc/self/mem"));
    char bytes[1024];
    EXPECT_THROW(file.Read(bytes, sizeof bytes), FileError);
    EXPECT_THROW(file.Read(bytes, sizeof bytes), FileError);
    EXPECT_THROW(file.Read(bytes, 100000), FileError);
}

struct OpenRow {
    const char* name;
    // Makes the file in the folder and returns its path.
    std::function<std::string(const ScratchFolder&)> make;
    std::string failure;  // empty: it opens
};

class OpenTest : public testing::TestWithParam<OpenRow> {};

// Only regular files open; nothing that could block the open or never end, and none waits.
TEST_P(OpenTest, OpensOnlyRegularFilesAndTellsWhyNot) {
    const OpenRow& row = GetParam();
    ScratchFolder dir;
    ByteFile file;
    EXPECT_EQ(file.OpenFile(row.make(dir)), row.failure.empty());
    EXPECT_EQ(file.OpenFailure(), row.failure);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenTest, testing::Values(
    OpenRow{"RegularFile", [](const ScratchFolder& d) { return d.Write("file", "x"); }, ""},
    OpenRow{"LinkToARegularFile",
            [](const ScratchFolder& d) {
                std::filesystem::create_symlink(d.Write("file", "x"), d.Path("link"));
                return d.Path("link");
            },
            ""},
    OpenRow{"Missing", [](const ScratchFolder& d) { return d.Path("missing"); }, "No such file or directory"},
    OpenRow{"Directory", [](const ScratchFolder& d) { return d.root.string(); }, "Is a directory"},
    OpenRow{"Fifo",
            [](const ScratchFolder& d) {
                ::mkfifo(d.Path("fifo").c_str(), 0600);
                return d.Path("fifo");
            },
            "Not a regular file"},
    OpenRow{"CharacterDevice", [](const ScratchFolder&) { return std::string("/dev/zero"); }, "Not a regular file"},
    OpenRow{"FolderInThePathIsAFile",
            [](const ScratchFolder& d) { return d.Write("file", "x") + "/inside"; }, "Not a directory"}),
    [](const testing::TestParamInfo<OpenRow>& info) { return std::string(info.param.name); });

}  // namespace

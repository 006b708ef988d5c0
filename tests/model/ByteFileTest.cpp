#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ByteFile.h"
#include "FileError.h"
#include "ScratchFolder.h"

namespace {

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The quotient moves the pattern on by one every 251 bytes, so it does not simply repeat every
    // 256: bytes 0 and 256 are 0 and 1, and a block served twice or out of place shows.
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
            // A short count is right only at the end: with requests of 1024 the last read gives
            // 993 of the 300001 bytes. A count of 0 fails here, so the loop cannot run on.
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
    // One byte leaves the rest of the first file unread when the second is opened.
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

struct HoleRow {
    const char* name;
    std::vector<std::string> runs;  // runs of bytes with a hole of 16 MB before each after the first
    off_t claimed;  // the size the file is then given (0: as it is)
};

class HoleTest : public testing::TestWithParam<HoleRow> {};

// What the file system holds before its first hole, as it says (the file system keeps a
// run's last block whole).
std::string Held(const std::string& path) {
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    const off_t end = ::lseek(descriptor, 0, SEEK_HOLE);
    ::close(descriptor);
    bytes.resize(static_cast<std::size_t>(end));
    in.read(bytes.data(), end);
    return bytes;
}

// A hole (a size set without writing, as truncate does, or a range skipped) holds nothing:
// the file ends where its first hole begins, however large its size and whatever follows
// the hole. Zero bytes written are read.
TEST_P(HoleTest, TheFileEndsAtItsFirstHole) {
    ScratchFolder dir;
    const std::string path = dir.Path("file");
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t k = 0; k < GetParam().runs.size(); ++k) {
            if (k > 0)
                out.seekp(off_t{1} << 24, std::ios::cur);
            out << GetParam().runs[k];
        }
    }
    if (GetParam().claimed > 0) {
        ASSERT_EQ(::truncate(path.c_str(), GetParam().claimed), 0);
    }
    const std::string held = Held(path);
    ByteFile file;
    ASSERT_TRUE(file.OpenFile(path));
    EXPECT_EQ(file.ContentEnd(), static_cast<off_t>(held.size()));
    std::string read;
    std::string block(1 << 20, '\0');
    for (int got; (got = file.Read(block.data(), static_cast<int>(block.size()))) > 0;)
        read.append(block, 0, static_cast<std::size_t>(got));
    EXPECT_EQ(read.size(), held.size());
    EXPECT_TRUE(read == held);
    // The first run and the zeros to the end of its block, nothing of what follows.
    EXPECT_EQ(read.substr(0, GetParam().runs[0].size()), GetParam().runs[0]);
    EXPECT_LT(read.size(), GetParam().runs[0].size() + 65536);
    EXPECT_EQ(file.Offset(), static_cast<off_t>(held.size()));
    // A seek back reads on as before; one past the content reads nothing.
    ASSERT_TRUE(file.Seek(0));
    char first = 1;
    EXPECT_EQ(file.Read(&first, 1), held.empty() ? 0 : 1);
    ASSERT_TRUE(file.Seek(static_cast<off_t>(held.size()) + 4096));
    EXPECT_EQ(file.Read(block.data(), 100000), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, HoleTest, testing::Values(
    HoleRow{"NoHole", {Pattern(200000)}, 0},
    HoleRow{"ZerosAtTheEnd", {Pattern(1000) + std::string(300000, '\0')}, 0},
    HoleRow{"TerabyteClaimed", {"1 FSTShape\n1\n0\n3\n0 0 0\n"}, off_t{1} << 40},
    HoleRow{"NothingButAHole", {""}, off_t{1} << 40},
    HoleRow{"HoleInside", {Pattern(5000), Pattern(7000)}, 0},
    HoleRow{"HoleInsideAndAtTheEnd", {Pattern(5000), Pattern(70000)}, off_t{1} << 40},
    HoleRow{"ZerosAfterAHoleInside", {Pattern(3000), std::string(9000, '\0') + Pattern(10), "x"}, 0},
    HoleRow{"HoleAtTheStart", {"", Pattern(3000)}, 0}),
    [](const testing::TestParamInfo<HoleRow>& info) { return std::string(info.param.name); });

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

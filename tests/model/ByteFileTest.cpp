#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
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

struct HoleRow {
    const char* name;
    std::vector<std::string> runs;  // the file's content: runs of bytes with a hole of 16 MB before each after the first
    off_t claimed;  // the size the file is then given (0: as it is)
};

class HoleTest : public testing::TestWithParam<HoleRow> {};

// What the file system holds, as it says: the bytes up to where the hole after the last run
// begins (the file system keeps a run's last block whole).
std::string Held(const std::string& path) {
    std::string bytes;
    std::ifstream in(path, std::ios::binary);
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    ::fstat(descriptor, &status);
    off_t end = 0;
    for (off_t data = ::lseek(descriptor, 0, SEEK_DATA); data >= 0; data = ::lseek(descriptor, end, SEEK_DATA))
        end = ::lseek(descriptor, data, SEEK_HOLE);
    ::close(descriptor);
    bytes.resize(static_cast<std::size_t>(end));
    in.read(bytes.data(), end);
    return bytes;
}

// Where content follows: from inside a run, that byte; from the middle of a hole inside the
// file, within the last 64 KB before the next run, with nothing but zeros skipped; past the
// content, that byte. The reads after it go on from the start.
void ExpectDataFound(ByteFile& file, const std::vector<std::string>& runs, const std::string& held) {
    constexpr off_t hole = off_t{1} << 24;
    off_t start = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (k > 0) {
            start += hole;
            const off_t middle = start - hole / 2;
            const off_t data = file.DataFrom(middle);
            EXPECT_GT(data, start - 65536) << "run " << k;
            EXPECT_LE(data, start) << "run " << k;
            EXPECT_GE(held.find_first_not_of('\0', static_cast<std::size_t>(middle)), static_cast<std::size_t>(data))
                << "run " << k;
        }
        if (!runs[k].empty())
            EXPECT_EQ(file.DataFrom(start + 1), start + 1) << "run " << k;
        start += static_cast<off_t>(runs[k].size());
    }
    EXPECT_EQ(file.DataFrom(start + 65536), start + 65536);
    EXPECT_EQ(file.Offset(), 0);
}

// A hole at the end of a file (a size set without writing, as truncate does) holds nothing
// and is not read: the file ends with its content, however large its size. A hole inside
// reads as the zero bytes it stands for, and real zero bytes at the end are read.
TEST_P(HoleTest, TheFileEndsWithItsContent) {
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
    if (GetParam().claimed > 0)
        ASSERT_EQ(::truncate(path.c_str(), GetParam().claimed), 0);
    const std::string held = Held(path);
    ByteFile file;
    ASSERT_TRUE(file.OpenFile(path));
    EXPECT_EQ(file.ContentEnd(), static_cast<off_t>(held.size()));
    ExpectDataFound(file, GetParam().runs, held);
    std::string read;
    std::string block(1 << 20, '\0');
    for (int got; (got = file.Read(block.data(), static_cast<int>(block.size()))) > 0;)
        read.append(block, 0, static_cast<std::size_t>(got));
    EXPECT_EQ(read.size(), held.size());
    EXPECT_TRUE(read == held);
    EXPECT_EQ(file.Offset(), static_cast<off_t>(held.size()));
    // A seek back reads on as before.
    ASSERT_TRUE(file.Seek(0));
    char first = 1;
    EXPECT_EQ(file.Read(&first, 1), held.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, HoleTest, testing::Values(
    HoleRow{"NoHole", {Pattern(200000)}, 0},
    HoleRow{"ZerosAtTheEnd", {Pattern(1000) + std::string(300000, '\0')}, 0},
    HoleRow{"TerabyteClaimed", {"1 FSTShape\n1\n0\n3\n0 0 0\n"}, off_t{1} << 40},
    HoleRow{"NothingButAHole", {""}, off_t{1} << 40},
    HoleRow{"HoleInside", {Pattern(5000), Pattern(7000)}, 0},
    HoleRow{"HoleInsideAndAtTheEnd", {Pattern(5000), Pattern(70000)}, off_t{1} << 40},
    HoleRow{"HolesInsideAroundZeros", {Pattern(3000), std::string(9000, '\0') + Pattern(10), "x"}, 0}),
    [](const testing::TestParamInfo<HoleRow>& info) { return std::string(info.param.name); });

// Where a file system takes files as large as an offset can be (tmpfs), the content after a
// hole can end at the largest offset; reads there give it, asking no more than is left.
TEST(ByteFileTest, ContentAtTheLargestOffsetIsRead) {
    char path[] = "/dev/shm/byte-file-XXXXXX";
    const int descriptor = ::mkstemp(path);
    if (descriptor < 0)
        GTEST_SKIP() << "no /dev/shm";
    constexpr off_t largest = std::numeric_limits<off_t>::max();
    const bool made = ::pwrite(descriptor, "end", 3, largest - 3) == 3;
    ::close(descriptor);
    if (!made) {
        ::unlink(path);
        GTEST_SKIP() << "the file system takes no file that large";
    }
    ByteFile file;
    ASSERT_TRUE(file.OpenFile(path));
    const off_t data = file.DataFrom(4096);
    EXPECT_GE(data, largest - 4096);
    ASSERT_TRUE(file.Seek(data));
    std::string read(100000, '\0');
    read.resize(static_cast<std::size_t>(file.Read(read.data(), static_cast<int>(read.size()))));
    EXPECT_EQ(read.size(), static_cast<std::size_t>(largest - data));
    EXPECT_EQ(read.substr(read.size() - 3), "end");
    ::unlink(path);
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

/*
 * Reads files back through ByteFile and checks each count and byte it returns. One test drains a
 * file with many request sizes, one opens a second file on an object that is partway through a
 * first, and one opens a directory, where opening succeeds but reading throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

TEST(ByteFileTest, EveryReadOfADirectoryThrows) {
    ScratchFolder dir;
    ByteFile file;
    ASSERT_TRUE(file.OpenFile(dir.root.string()));
    char bytes[1024];
    EXPECT_THROW(file.Read(bytes, sizeof bytes), FileError);
    EXPECT_THROW(file.Read(bytes, sizeof bytes), FileError);
    EXPECT_THROW(file.Read(bytes, 100000), FileError);
}

}  // namespace

/*
 * Writes outputs into scratch folders and checks both the contents and the identity of the file. A
 * new file must appear alone in its folder, an existing one must keep its inode, and a failed
 * write must leave everything as before. Failures are provoked by a lowered file size limit or by
 * paths that cannot be written.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "OutputFile.h"
#include "ScratchFolder.h"

namespace {

// Gives 0 for a path that cannot be examined, so a file absent both before and after a write
// compares as equal.
ino_t Inode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The names come in directory order, unsorted, which suffices while a test expects one name at
// most.
std::vector<std::string> Names(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    return names;
}

// Files may grow to 4 KB only while it lives, as on a full disk.
class FileSizeLimit {
public:
    // Only the soft limit is lowered, so the destructor can raise it again without privileges.
    // SIGXFSZ would end the process by default; ignored, it lets the write fail with EFBIG.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &before);
        const rlimit limit{4096, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        handler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }

private:
    rlimit before{};
    void (*handler)(int) = nullptr;
};

TEST(OutputFile, ANewFileAppearsWithTheUsualPermissions) {
    ScratchFolder folder;
    OutputFile output(folder.Path("out.png"));
    ASSERT_TRUE(output.Write("picture")) << output.error;
    EXPECT_EQ(ReadFile(folder.Path("out.png")), "picture");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.png"});
    // The mask can be read only by setting another, so it is put back at once. A mask of 022 makes
    // the expected mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat status {};
    stat(folder.Path("out.png").c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

// As a thumbnail client makes the file, keeps it open and reads the picture through its
// own handle once the thumbnailer has ended.
TEST(OutputFile, AnExistingFileIsWrittenInPlaceAndReadThroughAHandleOpenedBefore) {
    ScratchFolder folder;
    const std::string path = folder.Write("out.png", "an earlier and longer content");
    const ino_t inode = Inode(path);
    const int handle = open(path.c_str(), O_RDONLY);
    ASSERT_GE(handle, 0);
    OutputFile output(path);
    ASSERT_TRUE(output.Write("picture")) << output.error;
    char read[64] = {};
    // Up to 64 bytes are asked for, so getting just 7 shows that the tail of the longer earlier
    // content is gone.
    EXPECT_EQ(pread(handle, read, sizeof read, 0), 7);
    EXPECT_EQ(std::string(read), "picture");
    close(handle);
    EXPECT_EQ(Inode(path), inode);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.png"});
}

TEST(OutputFile, AFailedWriteLeavesTheOutputAsItWas) {
    struct Row { const char* name; std::string earlier; };
    const Row rows[] = {
        {"NoFile", ""},
        {"ShortFile", "an earlier output"},
        // Longer than the limit: the write fails within the old contents.
        {"LongFile", std::string(6000, 'x')},
    };
    const std::string picture(10000, 'p');
    for (const Row& row : rows) {
        ScratchFolder folder;
        const std::string path = folder.Path("out.png");
        // An empty earlier text stands for no file at all, hence the expected count of 0 names
        // below.
        if (!row.earlier.empty())
            folder.Write("out.png", row.earlier);
        const ino_t inode = Inode(path);
        OutputFile output(path);
        bool written;
        {
            // The limit lives for this one write and is lifted before the results are checked.
            const FileSizeLimit limit;
            written = output.Write(picture);
        }
        EXPECT_FALSE(written) << row.name;
        EXPECT_EQ(output.error, "File too large") << row.name;
        EXPECT_EQ(Inode(path), inode) << row.name;
        EXPECT_EQ(ReadFile(path), row.earlier) << row.name;
        EXPECT_EQ(Names(folder).size(), row.earlier.empty() ? 0u : 1u) << row.name;
    }
}

TEST(OutputFile, TellsWhyAPathCannotBeWritten) {
    ScratchFolder folder;
    folder.MakeFolder("folder.png");
    struct Row { std::string path; std::string error; };
    const Row rows[] = {
        {folder.Path("no/such/out.png"), "No such file or directory"},
        {folder.Path("folder.png"), "Is a directory"},
    };
    for (const Row& row : rows) {
        OutputFile output(row.path);
        EXPECT_FALSE(output.Write("picture")) << row.path;
        EXPECT_EQ(output.error, row.error) << row.path;
    }
    EXPECT_EQ(Names(folder), std::vector<std::string>{"folder.png"});
}

}  // namespace

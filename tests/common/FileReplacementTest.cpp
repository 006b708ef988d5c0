#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "FileReplacement.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// What the folder holds, hidden files included, by name.
std::vector<std::string> Names(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileReplacement, ReplacesTheFileWholeAndLeavesNothingBeside) {
    const ScratchFolder folder;
    const std::string target = folder.Write("out.png", "earlier file");
    FileReplacement output;
    ASSERT_TRUE(output.Replace(target, std::string(100000, 'x')));
    EXPECT_EQ(ReadFile(target), std::string(100000, 'x'));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.png"});
}

TEST(FileReplacement, ANewFileGetsThePermissionsTheUmaskLeaves) {
    const ScratchFolder folder;
    const mode_t previous = umask(027);
    FileReplacement output;
    const bool replaced = output.Replace(folder.Path("new.png"), "picture");
    umask(previous);
    ASSERT_TRUE(replaced);
    struct stat status;
    ASSERT_EQ(stat(folder.Path("new.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

struct FailureRow {
    const char* name;
    const char* target;
    int error;
};

class FileReplacementFailure : public testing::TestWithParam<FailureRow> {};

// The reason is kept, the target is as it was and no temporary file stays.
TEST_P(FileReplacementFailure, IsToldAndLeavesTheFolderAsItWas) {
    const ScratchFolder folder;
    folder.MakeFolder("folder.png");
    const std::vector<std::string> before = Names(folder);
    FileReplacement output;
    EXPECT_FALSE(output.Replace(folder.Path(GetParam().target), "picture"));
    EXPECT_EQ(output.error, GetParam().error);
    EXPECT_EQ(Names(folder), before);
    EXPECT_TRUE(fs::is_directory(folder.Path("folder.png")));
}

const FailureRow failureRows[] = {
    {"FolderMissing", "none/out.png", ENOENT},
    {"TargetIsAFolder", "folder.png", EISDIR},
};

INSTANTIATE_TEST_SUITE_P(Rows, FileReplacementFailure, testing::ValuesIn(failureRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer of its own writes the temporary file by name; the target changes only at the
// commit.
TEST(FileReplacement, StepByStepTheTargetChangesAtTheCommit) {
    const ScratchFolder folder;
    const std::string target = folder.Write("model.obj", "earlier file");
    FileReplacement staged;
    ASSERT_TRUE(staged.Create(target));
    EXPECT_EQ(fs::path(staged.temporary).parent_path(), folder.root);
    EXPECT_EQ(fs::path(staged.temporary).filename().string().rfind(".model.obj.", 0), 0u);
    std::ofstream(staged.temporary) << "new file";
    EXPECT_EQ(ReadFile(target), "earlier file");
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ(ReadFile(target), "new file");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"model.obj"});
}

TEST(FileReplacement, NotCommittedGoesAndTheTargetStays) {
    const ScratchFolder folder;
    const std::string target = folder.Write("model.obj", "earlier file");
    {
        FileReplacement staged;
        ASSERT_TRUE(staged.Create(target));
        std::ofstream(staged.temporary) << "half a file";
    }
    EXPECT_EQ(ReadFile(target), "earlier file");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"model.obj"});
}

// Pieces appended land one after the other, and the target changes at the commit.
TEST(FileReplacement, AppendsPieceAfterPiece) {
    const ScratchFolder folder;
    const std::string target = folder.Write("model.obj", "earlier file");
    FileReplacement staged;
    ASSERT_TRUE(staged.Create(target));
    ASSERT_TRUE(staged.Append("v 0 0 0\n"));
    ASSERT_TRUE(staged.Append(std::string(100000, 'v')));
    ASSERT_TRUE(staged.Append("\nf 1 1 1\n"));
    ASSERT_TRUE(staged.Sync());
    EXPECT_EQ(ReadFile(target), "earlier file");
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ(ReadFile(target), "v 0 0 0\n" + std::string(100000, 'v') + "\nf 1 1 1\n");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"model.obj"});
}

struct StopRow {
    const char* name;
    int signal;
};

class FileReplacementDeathTest : public testing::TestWithParam<StopRow> {
protected:
    // The child is forked at the death test, so that it writes into the parent's folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// Stopped while the temporary file is being written, the process ends by the signal, and
// the folder is as it was.
TEST_P(FileReplacementDeathTest, StoppedMidWriteLeavesTheFolderAsItWas) {
    const ScratchFolder folder;
    const std::string target = folder.Write("out.png", "earlier file");
    EXPECT_EXIT(
        {
            FileReplacement output;
            output.Create(target);
            std::ofstream(output.temporary) << "half a picture";
            std::raise(GetParam().signal);
        },
        testing::KilledBySignal(GetParam().signal), "");
    EXPECT_EQ(ReadFile(target), "earlier file");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"out.png"});
}

const StopRow stopRows[] = {
    {"Interrupt", SIGINT},
    {"Terminate", SIGTERM},
    {"HangUp", SIGHUP},
    {"Quit", SIGQUIT},
    {"BrokenPipe", SIGPIPE},
    {"FirstUserSignal", SIGUSR1},
    {"SecondUserSignal", SIGUSR2},
    {"Alarm", SIGALRM},
    {"ProcessorLimit", SIGXCPU},
    {"FileSizeLimit", SIGXFSZ},
    {"VirtualAlarm", SIGVTALRM},
    {"ProfilingAlarm", SIGPROF},
    {"Poll", SIGPOLL},
    {"PowerFailure", SIGPWR},
};

INSTANTIATE_TEST_SUITE_P(Signals, FileReplacementDeathTest, testing::ValuesIn(stopRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler of the process's own (a profiler's, an alarm's) stays: the signal does not end
// the process, which keeps its temporary file.
TEST(FileReplacementHandledDeathTest, AHandledSignalKeepsItsHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static volatile sig_atomic_t handled = 0;
            std::signal(SIGALRM, [](int) { handled = 1; });
            const ScratchFolder folder;
            FileReplacement output;
            output.Create(folder.Path("out.png"));
            std::raise(SIGALRM);
            std::exit(handled == 1 && fs::exists(output.temporary) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A piece beyond the limit of a file's size (whose signal is ignored, as by a writer that
// checks its writes) fails with the reason; the temporary file goes, a later piece fails
// at once, and the target stays.
TEST(FileReplacementLimitDeathTest, APieceBeyondTheSizeLimitLeavesTheTarget) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            const ScratchFolder folder;
            const std::string target = folder.Write("model.obj", "earlier file");
            rlimit limit = {};
            limit.rlim_cur = 4096;
            limit.rlim_max = RLIM_INFINITY;
            setrlimit(RLIMIT_FSIZE, &limit);
            FileReplacement staged;
            const bool refused = staged.Create(target) && staged.Append(std::string(1000, 'v')) &&
                                 !staged.Append(std::string(8192, 'f'));
            const bool told = staged.error == EFBIG && staged.temporary.empty() && !staged.Append("f");
            const bool kept =
                ReadFile(target) == "earlier file" && Names(folder) == std::vector<std::string>{"model.obj"};
            std::exit(refused && told && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A process started to ignore hang-ups (as nohup starts it) writes on through one. The
// child starts afresh, so that its first temporary file finds the signal ignored.
TEST(FileReplacementIgnoredDeathTest, AnIgnoredSignalStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            const ScratchFolder folder;
            FileReplacement output;
            output.Create(folder.Path("out.png"));
            std::raise(SIGHUP);
            std::exit(output.Commit() && Names(folder) == std::vector<std::string>{"out.png"} ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

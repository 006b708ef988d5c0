#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "ConvertSupport.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "UnnamedMessage.h"

namespace {

const std::string examples = VANTIRO_EXAMPLES;

struct FailureCase {
    const char* name;
    std::function<QStringList(const ScratchFolder&)> arguments;
    int status;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertFailureTest : public testing::TestWithParam<FailureCase> {};

QString In(const ScratchFolder& model, const char* name) {
    return QString::fromStdString(model.Path(name));
}

// Each failure is told with a non-zero status, and nothing is left in the folder:
// neither the output nor any of its companions or temporary files.
TEST_P(ConvertFailureTest, TellsAndLeavesNothing) {
    ScratchFolder model;
    WriteShapes(model);
    model.Write("bad.fsd", "2 FSTShape\n");
    model.Write("points.fsd", "1 FSTShape\n1\n0\n2\n0 0 0\n1 1 1\n0\n");
    model.MakeFolder("folder.obj");
    model.MakeFolder("folder.fsd");
    std::filesystem::copy_file(model.Path("shapes.fsd"), model.Path("tx.fsd"));
    // A regular file whose reads fail (EIO): there is no memory at address 0.
    std::filesystem::create_symlink("/proc/self/mem", model.Path("tx.tx"));
    model.MakeFolder("folder.glb");
    model.Write("low.fsd", "1 FSTShape\n1\n0\n3\n0 0 0 1 0 0 0 1 0\n1\n0 -5 0 1 2\n");
    const std::vector<std::string> before = Entries(model);

    const ProgramRun run = RunConvert(GetParam().arguments(model));
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(UnnamedMessage(run.err, "vantiro-convert"), "");
    EXPECT_EQ(Entries(model), before);
}

const FailureCase failureCases[] = {
    {"UnknownExtension", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "out.xyz")}; }, 2,
     "extension must be one of .obj, .ply, .stl, .gltf, .glb"},
    {"NoExtension", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "out")}; }, 2,
     "extension must be one of"},
    {"MissingModel", [](const ScratchFolder& m) { return QStringList{In(m, "none.fsd"), In(m, "out.obj")}; }, 1,
     "none.fsd: No such file or directory"},
    {"NotAnFstFile", [](const ScratchFolder& m) { return QStringList{In(m, "bad.fsd"), In(m, "out.glb")}; }, 1,
     "is not FST file!"},
    {"ModelIsAFolder", [](const ScratchFolder& m) { return QStringList{In(m, "folder.fsd"), In(m, "out.obj")}; }, 1,
     "folder.fsd: Is a directory"},
    {"TxReadFails", [](const ScratchFolder& m) { return QStringList{In(m, "tx.fsd"), In(m, "out.obj")}; }, 1,
     "cannot read the model"},
    // A count that no memory can hold, told with the viewer's words.
    {"LowMemory", [](const ScratchFolder& m) { return QStringList{In(m, "low.fsd"), In(m, "out.glb")}; }, 1,
     "vantiro-convert: Low memory!\n"},
    {"NoPlanes", [](const ScratchFolder& m) { return QStringList{In(m, "points.fsd"), In(m, "out.obj")}; }, 1,
     "no planes to write"},
    {"MissingFolder", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "none/out.obj")}; },
     1, "cannot write"},
    {"ObjOntoAFolder", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "folder.obj")}; }, 1,
     "cannot write"},
    {"GlbOntoAFolder", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "folder.glb")}; }, 1,
     "cannot write"},
    {"NoArguments", [](const ScratchFolder&) { return QStringList{}; }, 2, "Usage: vantiro-convert"},
    {"OneArgument", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd")}; }, 2,
     "Usage: vantiro-convert"},
    {"UnknownOption", [](const ScratchFolder& m) { return QStringList{"--fast", In(m, "shapes.fsd"), In(m, "o.obj")}; },
     2, "vantiro-convert: unknown option --fast\nUsage: vantiro-convert"},
    {"ExtraOperand",
     [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "o.obj"), In(m, "p.obj")}; }, 2,
     "vantiro-convert: extra operand "},
    // After "--" an argument is a file's path, also when it looks like an option.
    {"OptionsEnded", [](const ScratchFolder& m) { return QStringList{"--", "--help", In(m, "o.obj")}; }, 1,
     "vantiro-convert: Cannot open file --help.fsd: No such file or directory"},
    // Names that would add lines or change meaning in the files that name them.
    {"LineBreakInName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a\nv 9 9 9\nx.obj")}; },
     2, "its name holds a line break or another control character"},
    {"TabInPlyName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a\tb.ply")}; }, 2,
     "control character"},
    {"HashInObjName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a#b.obj")}; }, 2,
     "a .obj file cannot name the files beside it"},
    {"BackslashInObjName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a\\b.obj")}; }, 2,
     "a .obj file cannot name the files beside it"},
    {"PercentInGltfName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a%20b.gltf")}; },
     2, "a .gltf file cannot name the files beside it"},
    {"QueryInGltfName", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd"), In(m, "a?b.gltf")}; }, 2,
     "a .gltf file cannot name the files beside it"},
};

INSTANTIATE_TEST_SUITE_P(Failures, ConvertFailureTest, testing::ValuesIn(failureCases),
                         RowName());

struct WriteFailureCase {
    const char* name;
    const char* extension;
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertWriteFailureTest : public testing::TestWithParam<WriteFailureCase> {};

// Files may grow to 4 KB only, as on a full disk: the write that fails is told, an
// earlier output stays as it was, and no file written beside it stays.
TEST_P(ConvertWriteFailureTest, LeavesTheFolderAsItWasWhenTheDiskIsFull) {
    ScratchFolder folder;
    const std::string name = std::string("out") + GetParam().extension;
    folder.Write(name, "an earlier output");
    const ProgramRun run = RunConvert({QString::fromStdString(examples + "/cube.fsd"),
                                       QString::fromStdString(folder.Path(name))},
                                      [] {
                                          std::signal(SIGXFSZ, SIG_IGN);
                                          const rlimit limit{4096, 4096};
                                          setrlimit(RLIMIT_FSIZE, &limit);
                                      });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(Entries(folder), std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(folder.Path(name)), "an earlier output");
}

const WriteFailureCase writeFailureCases[] = {
    {"ObjTexture", ".obj"},
    {"Gltf", ".gltf"},
    {"Glb", ".glb"},
};

INSTANTIATE_TEST_SUITE_P(Formats, ConvertWriteFailureTest, testing::ValuesIn(writeFailureCases),
                         RowName());

struct InTheWayCase {
    const char* name;
    const char* output;
    const char* folder;  // in the way of one of the files
    std::vector<const char*> existing;
};

void PrintTo(const InTheWayCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertInTheWayTest : public testing::TestWithParam<InTheWayCase> {};

// A folder in the way of one of the files fails the export after the others were
// written: every file that was there before keeps its bytes, and nothing is added.
TEST_P(ConvertInTheWayTest, KeepsEveryExistingFile) {
    ScratchFolder folder;
    for (const char* name : GetParam().existing)
        folder.Write(name, std::string("mine: ") + name);
    folder.MakeFolder(GetParam().folder);
    const auto before = Contents(folder);
    const ProgramRun run = RunConvert({QString::fromStdString(examples + "/cube.fsd"),
                                       QString::fromStdString(folder.Path(GetParam().output))});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_EQ(Contents(folder), before);
}

const InTheWayCase inTheWayCases[] = {
    {"ObjIsAFolder", "out.obj", "out.obj", {"out.mtl", "out.png"}},
    {"TextureIsAFolder", "out.obj", "out.png", {"out.obj", "out.mtl"}},
    {"MaterialsAreAFolder", "out.obj", "out.mtl", {"out.obj", "out.png"}},
    {"BufferIsAFolder", "out.gltf", "out.bin", {"out.gltf"}},
    {"GltfIsAFolder", "out.gltf", "out.gltf", {"out.bin"}},
};

INSTANTIATE_TEST_SUITE_P(Files, ConvertInTheWayTest, testing::ValuesIn(inTheWayCases), RowName());

struct StopCase {
    const char* name;
    int signal;
    const char* extension;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertStopTest : public testing::TestWithParam<StopCase> {};

// Stopped at moments spread over the whole run, the converter either ends by the signal
// with the folder as it was (earlier outputs kept, no temporary file), or had finished
// and wrote every file whole.
TEST_P(ConvertStopTest, LeavesTheFolderAsItWasOrFinished) {
    ScratchFolder model;
    WriteGrid(model, 160);
    const std::string extension = GetParam().extension;
    const QStringList arguments{QString::fromStdString(model.Path("grid.fsd")),
                                QString::fromStdString(model.Path("out" + extension))};
    QElapsedTimer timer;
    timer.start();
    const ProgramRun whole = RunConvert(arguments);
    const int wholeMilliseconds = static_cast<int>(timer.elapsed());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto finished = Contents(model);
    const auto writeEarlier = [&] {
        for (const auto& entry : finished)
            if (entry.first.starts_with("out"))
                model.Write(entry.first, "an earlier " + entry.first);
    };
    writeEarlier();
    const auto before = Contents(model);
    int stopped = 0;
    const int step = std::max(1, wholeMilliseconds / 12);
    for (int delay = 0; delay <= wholeMilliseconds + step; delay += step) {
        const ProgramRun run = RunConvertStopped(arguments, GetParam().signal, delay);
        const auto after = Contents(model);
        if (run.status == 0) {
            EXPECT_EQ(after, finished) << "finished before " << delay << " ms";
            writeEarlier();
        } else {
            EXPECT_EQ(run.status, -1) << run.err;
            EXPECT_EQ(after, before) << "stopped at " << delay << " ms";
            ++stopped;
        }
    }
    EXPECT_GT(stopped, 2);
}

const StopCase stopCases[] = {
    {"InterruptObj", SIGINT, ".obj"},
    {"TerminateGlb", SIGTERM, ".glb"},
    {"HangUpGltf", SIGHUP, ".gltf"},
    {"TerminatePly", SIGTERM, ".ply"},
};

INSTANTIATE_TEST_SUITE_P(Signals, ConvertStopTest, testing::ValuesIn(stopCases), RowName());

struct InformationCase {
    const char* name;
    QStringList arguments;
    const char* text;
};

void PrintTo(const InformationCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertInformationTest : public testing::TestWithParam<InformationCase> {};

TEST_P(ConvertInformationTest, PrintsOnStandardOutput) {
    const ProgramRun run = RunConvert(GetParam().arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(GetParam().text), std::string::npos) << run.out;
}

const InformationCase informationCases[] = {
    {"Help", {"--help"}, "Usage: vantiro-convert MODEL.fsd OUT.EXT"},
    {"ShortHelp", {"-h"}, "Usage: vantiro-convert MODEL.fsd OUT.EXT"},
    {"HelpAfterTheFiles", {"none.fsd", "out.obj", "--help"}, "Usage: vantiro-convert MODEL.fsd OUT.EXT"},
    {"Version", {"--version"}, "vantiro-convert " VANTIRO_VERSION "\n"},
    {"ShortVersion", {"-V"}, "vantiro-convert " VANTIRO_VERSION "\n"},
};

INSTANTIATE_TEST_SUITE_P(Options, ConvertInformationTest, testing::ValuesIn(informationCases),
                         RowName());

}  // namespace

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "ConvertSupport.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "UnnamedMessage.h"

namespace {

const std::string examples = VANTIRO_EXAMPLES;

// arguments is a function because the paths depend on the scratch folder, which the test creates
// only when it runs. message needs to be just a part of standard error.
struct FailureCase {
    const char* name;
    std::function<QStringList(const ScratchFolder&)> arguments;
    int status;
    const char* message;
};

// GoogleTest finds this through the namespace of its argument and prints the row's name in
// failures; without it the row would be shown as raw bytes.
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
    model.Write("triangle.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    model.Write("points.obj", "v 0 0 0\nv 1 0 0\np 1\np 2\n");
    model.Write("orphan.tx", "orphan.png\n1\n0 0 0 0 0 0\n");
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
     "extension must be one of .obj, .ply, .stl, .gltf, .glb, .fsd"},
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
    // What Assimp cannot read ends with its message.
    {"UnreadableImport", [](const ScratchFolder& m) { return QStringList{In(m, "bad.fsd"), In(m, "out.fsd")}; }, 1,
     "bad.fsd: No suitable reader found"},
    {"MissingImport", [](const ScratchFolder& m) { return QStringList{In(m, "none.obj"), In(m, "out.fsd")}; }, 1,
     "cannot read the model"},
    {"ImportWithoutPlanes", [](const ScratchFolder& m) { return QStringList{In(m, "points.obj"), In(m, "out.fsd")}; },
     1, "no planes to write"},
    {"ImportOntoAFolder", [](const ScratchFolder& m) { return QStringList{In(m, "triangle.obj"), In(m, "folder.fsd")}; },
     1, "cannot write"},
    // A .tx file without the .fsd file it would belong to is another model's.
    {"ImportBesideAnotherTx", [](const ScratchFolder& m) { return QStringList{In(m, "triangle.obj"), In(m, "orphan.fsd")}; },
     1, "orphan.tx: kept, as there is no"},
    {"NoArguments", [](const ScratchFolder&) { return QStringList{}; }, 2,
     "vantiro-convert: missing file operand\nTry 'vantiro-convert --help' for more information.\n"},
    {"OneArgument", [](const ScratchFolder& m) { return QStringList{In(m, "shapes.fsd")}; }, 2,
     "vantiro-convert: missing file operand\n"},
    {"UnknownOption", [](const ScratchFolder& m) { return QStringList{"--fast", In(m, "shapes.fsd"), In(m, "o.obj")}; },
     2, "vantiro-convert: unknown option --fast\nTry 'vantiro-convert --help' for more information.\n"},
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

// What a test puts in the way of the files of an export.
enum class Kind { mine, earlierOutput, folder, fifo, socket, device };

// An earlier output names the files beside it as the converter names them: an OBJ its
// material library, a glTF its buffer.
std::string EarlierOutput(const std::string& name) {
    return "an earlier " + name + "\nmtllib out.mtl\n{\"uri\":\"out.bin\"}\n";
}

// False when the kind cannot be made here: a device needs the right to make one, and a
// socket a path short enough for its address.
bool Make(const ScratchFolder& folder, const std::string& name, Kind kind) {
    const std::string path = folder.Path(name);
    if (kind == Kind::mine || kind == Kind::earlierOutput)
        folder.Write(name, kind == Kind::mine ? "mine: " + name : EarlierOutput(name));
    if (kind == Kind::folder)
        folder.MakeFolder(name);
    if (kind == Kind::fifo)
        return mkfifo(path.c_str(), 0644) == 0;
    if (kind == Kind::device)
        return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    if (kind == Kind::socket) {
        sockaddr_un address = {.sun_family = AF_UNIX, .sun_path = {}};
        if (path.size() >= sizeof address.sun_path)
            return false;
        path.copy(address.sun_path, path.size());
        const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        close(socketDescriptor);
        return bound;
    }
    return true;
}

struct InTheWayCase {
    const char* name;
    const char* output;
    std::vector<std::pair<const char*, Kind>> files;
    const char* told;  // the file that the message names
    const char* reason;
};

void PrintTo(const InTheWayCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertInTheWayTest : public testing::TestWithParam<InTheWayCase> {
protected:
    // An import into FST reads the cube as OBJ.
    void SetUp() override {
        for (const auto& [name, kind] : GetParam().files)
            if (!Make(folder, name, kind))
                GTEST_SKIP() << "cannot make the files of the row here";
        before = Contents(folder);
        if (std::string(GetParam().output).ends_with(".fsd"))
            ASSERT_EQ(RunConvert({QString::fromStdString(examples + "/cube.fsd"), QString::fromStdString(model)}).status, 0);
        else
            model = examples + "/cube.fsd";
    }

    QStringList Arguments() const {
        return {QString::fromStdString(model), QString::fromStdString(folder.Path(GetParam().output))};
    }

    ScratchFolder folder;
    ScratchFolder source;
    std::string model = source.Path("cube.obj");
    std::vector<std::pair<std::string, std::string>> before;
};

// A file in the way of one of the files fails the export, before any is put in place or
// after some were: every file that was there before keeps its bytes and its kind, nothing
// is added, and the message names the file in the way, once.
TEST_P(ConvertInTheWayTest, KeepsEveryExistingFile) {
    const ProgramRun run = RunConvert(Arguments());
    EXPECT_EQ(run.status, 1);
    const std::string output = folder.Path(GetParam().output);
    const std::string inTheWay = folder.Path(GetParam().told);
    const std::string told =
        "cannot write " + output + ": " + (inTheWay == output ? "" : inTheWay + ": ") + GetParam().reason;
    EXPECT_NE(run.err.find(told), std::string::npos) << run.err;
    EXPECT_EQ(Contents(folder), before);
}

// The message of the failure finds no reader: the converter ends by SIGPIPE, as a shell's
// pipe into "head" ends it, with the folder as it was.
TEST_P(ConvertInTheWayTest, KeepsEveryExistingFileWhenStandardErrorHasNoReader) {
    const ProgramRun run = RunConvert(Arguments(), [] {
        std::signal(SIGPIPE, SIG_DFL);
        int ends[2];
        if (pipe(ends) == 0 && dup2(ends[1], STDERR_FILENO) >= 0) {
            close(ends[0]);
            close(ends[1]);
        }
    });
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(Contents(folder), before);
}

constexpr const char* otherBytes = "kept, as it holds other bytes than the texture";
constexpr const char* notNamed = "kept, as it is not a file that an earlier ";
constexpr const char* isAFolder = "Is a directory";

const InTheWayCase inTheWayCases[] = {
    // The texture is staged first, and its copy would replace another image.
    {"ObjIsAFolder", "out.obj", {{"out.obj", Kind::folder}, {"out.mtl", Kind::mine}, {"out.png", Kind::mine}},
     "out.png", otherBytes},
    {"TextureIsAFolder", "out.obj", {{"out.obj", Kind::mine}, {"out.mtl", Kind::mine}, {"out.png", Kind::folder}},
     "out.mtl", notNamed},
    {"MaterialsAreAFolder", "out.obj", {{"out.obj", Kind::mine}, {"out.mtl", Kind::folder}, {"out.png", Kind::mine}},
     "out.png", otherBytes},
    {"BufferIsAFolder", "out.gltf", {{"out.gltf", Kind::mine}, {"out.bin", Kind::folder}}, "out.bin", isAFolder},
    {"GltfIsAFolder", "out.gltf", {{"out.gltf", Kind::folder}, {"out.bin", Kind::mine}}, "out.bin", notNamed},
    // The material library of the earlier output is replaced, then put back.
    {"TextureIsAFolderAfterTheMaterials", "out.obj",
     {{"out.obj", Kind::earlierOutput}, {"out.mtl", Kind::mine}, {"out.png", Kind::folder}}, "out.png", isAFolder},
    {"AnotherTextureBesideObj", "out.obj", {{"out.png", Kind::mine}}, "out.png", otherBytes},
    {"AnotherTextureBesidePly", "out.ply", {{"out.ply", Kind::earlierOutput}, {"out.png", Kind::mine}}, "out.png",
     otherBytes},
    {"MaterialsThatTheObjDoesNotName", "out.obj", {{"out.obj", Kind::mine}, {"out.mtl", Kind::mine}}, "out.mtl",
     notNamed},
    {"MaterialsWithoutAnObj", "out.obj", {{"out.mtl", Kind::mine}}, "out.mtl", notNamed},
    {"BufferWithoutAGltf", "out.gltf", {{"out.bin", Kind::mine}}, "out.bin", notNamed},
    {"ObjIsAFifo", "out.obj", {{"out.obj", Kind::fifo}}, "out.obj", "is a FIFO, which is never replaced"},
    {"MaterialsAreAFifoBesideATextureFolder", "out.obj",
     {{"out.obj", Kind::earlierOutput}, {"out.mtl", Kind::fifo}, {"out.png", Kind::folder}}, "out.mtl",
     "is a FIFO, which is never replaced"},
    {"TextureIsASocket", "out.ply", {{"out.ply", Kind::mine}, {"out.png", Kind::socket}}, "out.png",
     "is a socket, which is never replaced"},
    {"StlIsASocket", "out.stl", {{"out.stl", Kind::socket}}, "out.stl", "is a socket, which is never replaced"},
    {"BufferIsADevice", "out.gltf", {{"out.gltf", Kind::earlierOutput}, {"out.bin", Kind::device}}, "out.bin",
     "is a device, which is never replaced"},
    {"GlbIsADevice", "out.glb", {{"out.glb", Kind::device}}, "out.glb", "is a device, which is never replaced"},
    // An import's .tx belongs to the .fsd of its name.
    {"TexCoordsWithoutTheirShape", "out.fsd", {{"out.tx", Kind::mine}}, "out.tx", "kept, as there is no "},
    {"AnotherImageBesideFsd", "out.fsd", {{"out.fsd", Kind::mine}, {"out.png", Kind::mine}}, "out.png", otherBytes},
    {"TexCoordsAreAFifo", "out.fsd", {{"out.fsd", Kind::mine}, {"out.tx", Kind::fifo}}, "out.tx",
     "is a FIFO, which is never replaced"},
    // The image and the .tx are put in place before the shape file, then taken back.
    {"FsdIsAFolder", "out.fsd", {{"out.fsd", Kind::folder}}, "out.fsd", isAFolder},
    {"FsdIsASocket", "out.fsd", {{"out.fsd", Kind::socket}}, "out.fsd", "is a socket, which is never replaced"},
};

INSTANTIATE_TEST_SUITE_P(Files, ConvertInTheWayTest, testing::ValuesIn(inTheWayCases), RowName());

struct EarlierOutputCase {
    const char* name;
    const char* earlierModel;
    const char* output;
};

void PrintTo(const EarlierOutputCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertOverAnEarlierOutputTest : public testing::TestWithParam<EarlierOutputCase> {};

// The files that an earlier export to the same output wrote are replaced: those that it
// names, and a texture copy of the same bytes.
TEST_P(ConvertOverAnEarlierOutputTest, WritesWhatAConversionIntoAnEmptyFolderWrites) {
    const ScratchFolder empty;
    const ScratchFolder folder;
    const auto run = [&](const ScratchFolder& into, const char* model) {
        return RunConvert({QString::fromStdString(examples + "/" + model),
                           QString::fromStdString(into.Path(GetParam().output))});
    };
    ASSERT_EQ(run(empty, "cube.fsd").status, 0);
    ASSERT_EQ(run(folder, GetParam().earlierModel).status, 0);
    const ProgramRun again = run(folder, "cube.fsd");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Contents(folder), Contents(empty));
}

const EarlierOutputCase earlierOutputCases[] = {
    {"SameObj", "cube.fsd", "out.obj"},
    {"SamePly", "cube.fsd", "out.ply"},
    {"SameGltf", "cube.fsd", "out.gltf"},
    {"AnotherModelsGltf", "globe.fsd", "out.gltf"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, ConvertOverAnEarlierOutputTest, testing::ValuesIn(earlierOutputCases), RowName());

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
    // An import into FST reads the grid as OBJ.
    const std::string source = model.Path(extension == ".fsd" ? "grid.obj" : "grid.fsd");
    if (extension == ".fsd") {
        ASSERT_EQ(RunConvert({QString::fromStdString(model.Path("grid.fsd")), QString::fromStdString(source)}).status, 0);
    }
    const QStringList arguments{QString::fromStdString(source), QString::fromStdString(model.Path("out" + extension))};
    QElapsedTimer timer;
    timer.start();
    const ProgramRun whole = RunConvert(arguments);
    const int wholeMilliseconds = static_cast<int>(timer.elapsed());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto finished = Contents(model);
    // Files an export may replace: the output names those beside it, and the texture copy
    // keeps the texture's bytes.
    const auto writeEarlier = [&] {
        for (const auto& entry : finished)
            if (entry.first.starts_with("out") && !entry.first.ends_with(".png"))
                model.Write(entry.first, EarlierOutput(entry.first));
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
    {"InterruptImport", SIGINT, ".fsd"},
    {"TerminateImport", SIGTERM, ".fsd"},
    {"TerminateGlb", SIGTERM, ".glb"},
    {"HangUpGltf", SIGHUP, ".gltf"},
    {"TerminatePly", SIGTERM, ".ply"},
    {"QuitObj", SIGQUIT, ".obj"},
    {"BrokenPipeObj", SIGPIPE, ".obj"},
    {"FirstUserSignalGltf", SIGUSR1, ".gltf"},
    {"SecondUserSignalPly", SIGUSR2, ".ply"},
    {"AlarmGlb", SIGALRM, ".glb"},
    {"ProcessorLimitObj", SIGXCPU, ".obj"},
    {"FileSizeLimitGltf", SIGXFSZ, ".gltf"},
    {"VirtualAlarmPly", SIGVTALRM, ".ply"},
    {"ProfilingAlarmGlb", SIGPROF, ".glb"},
    {"PollObj", SIGPOLL, ".obj"},
    {"PowerFailureStl", SIGPWR, ".stl"},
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
    {"HelpTellsTheImport", {"--help"}, "       vantiro-convert MODEL OUT.fsd\n"},
    {"Version", {"--version"}, "vantiro-convert (Vantiro) " VANTIRO_VERSION "\nCopyright (C) 2026 The Vantiro developers\n"},
    {"ShortVersion", {"-V"}, "vantiro-convert (Vantiro) " VANTIRO_VERSION "\n"},
};

INSTANTIATE_TEST_SUITE_P(Options, ConvertInformationTest, testing::ValuesIn(informationCases),
                         RowName());

}  // namespace

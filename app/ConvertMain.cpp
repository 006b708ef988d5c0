#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ModelSource.h"
#include "Processors.h"
#include "ProgDlg.h"
#include "ShapeExporter.h"

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: vantiro-convert MODEL.fsd OUT.EXT\n"
                 "Writes the model (its shape file, the .tx file beside it and the texture image\n"
                 "it names) in the format EXT names: %s.\n"
                 "A .obj gets its .mtl and a copy of the texture beside it; .gltf and .glb hold\n"
                 "the texture; .ply keeps the texture coordinates; .stl has the shape only.\n"
                 "\n"
                 "  --help     show this text and exit\n"
                 "  --version  show the version and exit\n",
                 ShapeExporter::SupportedList().c_str());
}

// -1 to go on with the model's and the output's paths; otherwise the exit status.
int ReadCommandLine(int argc, char** argv, std::vector<std::string>& paths) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("vantiro-convert %s\n", VANTIRO_VERSION);
            return 0;
        }
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "vantiro-convert: unknown option %s\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        }
        paths.emplace_back(argv[i]);
    }
    if (paths.size() != 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (!ShapeExporter::Supported(paths[1])) {
        std::fprintf(stderr, "vantiro-convert: cannot tell the format of %s: its extension must be one of %s\n",
                     paths[1].c_str(), ShapeExporter::SupportedList().c_str());
        return 2;
    }
    return -1;
}

// The readers tell their own progress; the write is told on the console when the run
// takes more than half a second.
int Convert(const std::string& model, const std::string& out) {
    ProgDlg progress;
    progress.Create();
    progress.SetRange(0, 1);
    ModelSource source;
    if (!source.Load(model))
        return 1;
    progress.SetWindowText("Writing " + out + "..");
    if (!ShapeExporter(source).Write(out))
        return 1;
    progress.SetPos(1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    std::vector<std::string> paths;
    const int status = ReadCommandLine(argc, argv, paths);
    if (status >= 0)
        return status;
    // Image readers are plugins; without a QApplication messages and progress go to
    // standard error.
    QCoreApplication application(argc, argv);
    return Convert(paths[0], paths[1]);
}

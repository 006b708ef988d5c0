#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ModelSource.h"
#include "ProgDlg.h"
#include "ShapeExporter.h"

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: vantiro-convert MODEL.fsd OUT.EXT\n"
                 "Writes the model (its shape file, the .tx file beside it and the texture image\n"
                 "it names) in the format EXT names: %s.\n"
                 "A .obj gets its .mtl and a copy of the texture beside it; .gltf and .glb hold\n"
                 "the texture; .ply names it and gets a copy beside it; .stl has the shape only.\n"
                 "Texture coordinates are those the viewer draws, unless --pixel-uv is given.\n"
                 "\n"
                 "  --pixel-uv  write each corner's plain pixel position in the image\n"
                 "              (x / width, 1 - y / height) as its texture coordinates\n"
                 "  --help      show this text and exit\n"
                 "  --version   show the version and exit\n",
                 ShapeExporter::SupportedList().c_str());
}

// -1 to go on with the model's and the output's paths; otherwise the exit status.
int ReadCommandLine(int argc, char** argv, std::vector<std::string>& paths, bool& pixelUv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pixel-uv") == 0) {
            pixelUv = true;
            continue;
        }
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

// The readers tell their own progress; the building of the scene and the write are told
// on the console when the run takes more than half a second.
int Convert(const std::string& model, const std::string& out, bool pixelUv) {
    ProgDlg progress;
    progress.Create();
    ModelSource source;
    if (!source.Load(model))
        return 1;
    if (!ShapeExporter(source, pixelUv, progress).Write(out))
        return 1;
    progress.SetPos(100);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    bool pixelUv = false;
    const int status = ReadCommandLine(argc, argv, paths, pixelUv);
    if (status >= 0)
        return status;
    // Image readers are plugins; without a QApplication messages and progress go to
    // standard error.
    QCoreApplication application(argc, argv);
    return Convert(paths[0], paths[1], pixelUv);
}

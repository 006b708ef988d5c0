#include <QCoreApplication>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "CommandLineParser.h"
#include "ModelSource.h"
#include "Processors.h"
#include "ProgDlg.h"
#include "ShapeExporter.h"

namespace {

constexpr const char* name = "vantiro-convert";

std::string Usage() {
    return "Usage: vantiro-convert MODEL.fsd OUT.EXT [--pixel-uv]\n"
           "Writes the model (its shape file, the .tx file beside it and the texture image\n"
           "it names) in the format EXT names: " +
           ShapeExporter::SupportedList() +
           ".\n"
           "A .obj gets its .mtl and a copy of the texture beside it; .gltf and .glb hold\n"
           "the texture; .ply names it and gets a copy beside it; .stl has the shape only.\n"
           "Texture coordinates are those the viewer draws, unless --pixel-uv is given.\n"
           "\n"
           "  --pixel-uv     write each corner's plain pixel position in the image\n"
           "                 (x / width, 1 - y / height) as its texture coordinates\n"
           "  -h, --help     show this text and exit\n"
           "  -V, --version  show the version and exit\n"
           "  --             end the options: every argument after it is a file\n";
}

// -1 to go on with the model's and the output's paths; otherwise the exit status.
int ReadCommandLine(int argc, char** argv, std::vector<std::string>& paths, bool& pixelUv) {
    CommandLineParser parser(name, Usage(), std::string(name) + " (Vantiro) " VANTIRO_VERSION);
    parser.AddFlag("--pixel-uv", pixelUv);
    const int status = parser.Parse(std::vector<std::string>(argv, argv + argc));
    if (status >= 0)
        return status;
    if (const int refused = parser.ExpectOperands(2); refused >= 0)
        return refused;
    paths = parser.operands;
    if (!ShapeExporter::Supported(paths[1]))
        return parser.Refuse("cannot tell the format of " + ShapeExporter::Printable(paths[1]) +
                             ": its extension must be one of " + ShapeExporter::SupportedList());
    if (const std::string problem = ShapeExporter::NameProblem(paths[1]); !problem.empty()) {
        parser.Tell("cannot write " + ShapeExporter::Printable(paths[1]) + ": " + problem);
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
    // The scene and the files being written are memory of the export's own: running out of
    // it fails the export, whose temporary files go with it.
    try {
        if (!ShapeExporter(source, pixelUv, progress).Write(out))
            return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("vantiro-convert: Low memory!\n", stderr);
        return 1;
    }
    progress.SetPos(100);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    std::vector<std::string> paths;
    bool pixelUv = false;
    const int status = ReadCommandLine(argc, argv, paths, pixelUv);
    if (status >= 0)
        return status;
    // Image readers are plugins; without a QApplication messages and progress go to
    // standard error.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    return Convert(paths[0], paths[1], pixelUv);
}

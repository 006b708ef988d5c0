/*
 * Converts a model between FST and other formats from the command line, the direction chosen by
 * the output's extension. main reads the arguments, sets the voice and hands both paths to
 * Convert, which runs the importer, or loads a ModelSource for the exporter. Both ways end in
 * Finish, which turns the outcome into the exit status: 0 for success, 1 for a failed conversion.
 */
#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CommandLineParser.h"
#include "ConsoleVoice.h"
#include "ModelSource.h"
#include "Processors.h"
#include "Progress.h"
#include "ShapeExporter.h"
#include "ShapeImporter.h"

namespace {

constexpr const char* name = "vantiro-convert";

std::string Usage() {
    return "Usage: vantiro-convert MODEL.fsd OUT.EXT [--pixel-uv]\n"
           "       vantiro-convert MODEL OUT.fsd\n"
           "Writes the model (its shape file, the .tx file beside it and the texture image\n"
           "it names) in the format EXT names: " +
           ShapeExporter::SupportedList() +
           ".\n"
           "A .obj gets its .mtl and a copy of the texture beside it; .gltf and .glb hold\n"
           "the texture; .ply names it and gets a copy beside it; .stl has the shape only.\n"
           "Texture coordinates are those the viewer draws, unless --pixel-uv is given.\n"
           "\n"
           "With OUT.fsd, reads a model of any format that Assimp reads (OBJ, PLY, STL,\n"
           "glTF, Collada, FBX, 3DS, OFF, ...; told apart as Assimp tells them) and writes\n"
           "it as FST: OUT.fsd with every mesh placed by its nodes, each polygon a plane;\n"
           "OUT.tx with the texture positions the source gives; and the first textured\n"
           "material's image beside them (as found when PNG or JPEG, else as OUT.png).\n"
           "What FST cannot hold (normals, colours of vertices, further texture images,\n"
           "animation) is told and left out.\n"
           "\n"
           "  --pixel-uv     write each corner's plain pixel position in the image\n"
           "                 (x / width, 1 - y / height) as its texture coordinates\n"
           "  -h, --help     show this text and exit\n"
           "  -V, --version  show the version and exit\n"
           "  --             end the options: every argument after it is a file\n";
}

// -1 to go on with the model's and the output's paths; otherwise the exit status.
int ReadCommandLine(int argc, char** argv, std::vector<std::string>& paths, bool& pixelUv) {
    // The adjacent literals join at compile time, so VANTIRO_VERSION must be a string literal.
    CommandLineParser parser(name, Usage(), std::string(name) + " (Vantiro) " VANTIRO_VERSION);
    parser.AddFlag("--pixel-uv", pixelUv);
    const int status = parser.Parse(std::vector<std::string>(argv, argv + argc));
    // Zero ends the program too; only a negative status goes on.
    if (status >= 0)
        return status;
    // Without this check paths[1] below could lie past the end.
    if (const int refused = parser.ExpectOperands(2); refused >= 0)
        return refused;
    paths = parser.operands;
    // The output is judged before the model is read, so that a wrong extension does not cost a
    // long load.
    if (!ShapeExporter::Supported(paths[1]) && !ShapeImporter::Writes(paths[1]))
        return parser.Refuse("cannot tell the format of " + ShapeExporter::Printable(paths[1]) +
                             ": its extension must be one of " + ShapeExporter::SupportedList() + ", .fsd");
    // Asked for an .fsd output too, though the rule is the exporter's.
    if (const std::string problem = ShapeExporter::NameProblem(paths[1]); !problem.empty()) {
        parser.Tell("cannot write " + ShapeExporter::Printable(paths[1]) + ": " + problem);
        return 2;
    }
    return -1;
}

// The scene and the files being written are memory of the conversion's own: running out
// of it fails the conversion, whose temporary files go with it.
int Finish(Progress& progress, const std::function<bool()>& write) {
    try {
        if (!write())
            return 1;
    } catch (const std::bad_alloc&) {
        // A constant through fputs needs no std::string, whose own allocation could throw again
        // here.
        std::fputs("vantiro-convert: Low memory!\n", stderr);
        return 1;
    }
    // Reached only on success; the failures above return without setting it.
    progress.SetPos(100);
    return 0;
}

// The readers tell their own progress; the building of the scene and the write are told
// on the console when the run takes more than half a second.
int Convert(const std::string& model, const std::string& out, bool pixelUv) {
    const std::unique_ptr<Progress> shown = Voice::Program().ShowProgress();
    Progress& progress = *shown;
    // Tested first, so that no ModelSource is made for an import: "a.obj b.fsd" ends here, while
    // "a.fsd b.obj" goes on to the exporter.
    if (ShapeImporter::Writes(out))
        return Finish(progress, [&] { return ShapeImporter(progress).Convert(model, out); });
    ModelSource source;
    if (!source.Load(model))
        return 1;
    return Finish(progress, [&] { return ShapeExporter(source, pixelUv, progress).Write(out); });
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first in main, since the limit has to stand before any thread allocates.
    Processors::ShareMallocArenas();
    std::vector<std::string> paths;
    bool pixelUv = false;
    // Read before the voice and Qt exist, so that --help or a refused argument ends the program
    // without starting either.
    const int status = ReadCommandLine(argc, argv, paths, pixelUv);
    if (status >= 0)
        return status;
    // Messages and progress go to standard error, after the name.
    ConsoleVoice voice(name);
    // Has to precede Convert, whose first step asks Voice::Program() for the progress. The voice
    // is a local of main and so outlives that call.
    Voice::Set(voice);
    // Image readers are plugins.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    return Convert(paths[0], paths[1], pixelUv);
}

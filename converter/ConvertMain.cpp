#include <QCoreApplication>
#include <string>
#include <vector>

#include "CommandLineParser.h"
#include "ModelSource.h"
#include "ProgDlg.h"
#include "ShapeExporter.h"

namespace {

constexpr const char* name = "vantiro-convert";

std::string Usage() {
    return "Usage: vantiro-convert MODEL.fsd OUT.EXT\n"
           "Writes the model (its shape file, the .tx file beside it and the texture image\n"
           "it names) in the format EXT names: " +
           ShapeExporter::SupportedList() +
           ".\n"
           "A .obj gets its .mtl and a copy of the texture beside it; .gltf and .glb hold\n"
           "the texture; .ply keeps the texture coordinates; .stl has the shape only.\n"
           "\n"
           "  -h, --help     show this text and exit\n"
           "  -V, --version  show the version and exit\n";
}

// -1 to go on with the model's and the output's paths; otherwise the exit status.
int ReadCommandLine(int argc, char** argv, std::vector<std::string>& paths) {
    CommandLineParser parser(name, Usage(), std::string(name) + " " VANTIRO_VERSION "\n");
    const int status = parser.Parse(std::vector<std::string>(argv, argv + argc));
    if (status >= 0)
        return status;
    if (const int refused = parser.ExpectOperands(2); refused >= 0)
        return refused;
    paths = parser.operands;
    if (!ShapeExporter::Supported(paths[1])) {
        parser.Tell("cannot tell the format of " + paths[1] + ": its extension must be one of " +
                    ShapeExporter::SupportedList());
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
    std::vector<std::string> paths;
    const int status = ReadCommandLine(argc, argv, paths);
    if (status >= 0)
        return status;
    // Image readers are plugins; without a QApplication messages and progress go to
    // standard error.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(name));
    return Convert(paths[0], paths[1]);
}

// Models of any content (shape file, texture coordinates, image) through vantiro-render's
// whole path, as its command line runs it: the picture is written whole, of the size
// asked, or not at all, and no temporary file is left beside it.

#include <QImage>
#include <QString>
#include <cstddef>
#include <dlfcn.h>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "FuzzModel.h"
#include "RenderProgram.h"

namespace {

namespace fs = std::filesystem;

std::string folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    // Mesa's driver stays loaded: EGL unloads it at the end of each run, and the blocks it
    // keeps to the end would be reported from an unknown module at exit, where no
    // suppression can name the library.
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    static const std::uint8_t nothing = 0;
    folder = fs::path(FuzzHost::WriteFile("render/placeholder", &nothing, 0)).parent_path().string() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzModel model;
    if (!model.Split(data, size))
        return -1;  // not added to the corpus
    const std::string path = model.Write(folder);
    if (path.empty())
        return -1;
    const std::string out = folder + "out.png";
    RenderProgram program;
    const int status = program.Run({"vantiro-render", "--size", "32", path, out});
    FuzzHost::TakeMessages();
    FuzzHost::Expect(status == 0 || status == 1, "the status is 0 or 1 for a good command line");
    if (status == 0)
        FuzzHost::Expect(QImage(QString::fromStdString(out), "PNG").size() == QSize(32, 32),
                         "the picture is a PNG of the size asked");
    else
        FuzzHost::Expect(!fs::exists(out), "no picture when it could not be made");
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        FuzzHost::Expect(name == "model.fsd" || name == "model.tx" || name == "texture" || name == "out.png",
                         "nothing else is left: " + name);
    }
    return 0;
}

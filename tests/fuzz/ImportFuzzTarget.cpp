// Files of any content through the converter's import, Assimp's importers included: the
// first byte picks the file's extension (Assimp tries the importers of the extension
// first, then every importer by content), the rest is the file. An import that succeeds
// leaves a shape file that the viewer's reader reads with every plane, and a .tx file,
// when there is one, of the same plane count; one that fails leaves the folder as it was;
// none leaves a temporary file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "FstShape.h"
#include "FuzzHost.h"
#include "ProgDlg.h"
#include "ShapeImporter.h"

namespace {

namespace fs = std::filesystem;

std::string folder;

constexpr const char* extensions[] = {".obj", ".ply", ".stl", ".gltf", ".glb", ".dae", ".off", ".3ds", ".fbx", ".x"};

void CheckWritten(const std::string& out) {
    FstShape shape;
    FuzzHost::Expect(shape.LoadFsd(out + ".fsd") > 0 && shape.planeCount > 0, "the shape file reads back");
    std::string image;
    if (shape.ReadTexCoords(out + ".tx", -1, -1, image) == 2)
        return;
    FuzzHost::Expect(fs::is_regular_file(folder + image), "the image that the .tx file names is beside it");
    FuzzHost::Expect(shape.ReadTexCoords(out + ".tx", 16, 16, image) == 1, "the .tx file has a line for every plane");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    folder = FuzzHost::MemoryFolder("import");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return -1;
    fs::remove_all(folder);
    fs::create_directory(folder);
    const std::string extension = extensions[data[0] % std::size(extensions)];
    const std::string model = folder + "model" + extension;
    fs::copy_file(FuzzHost::WriteFile("model" + extension, data + 1, size - 1), model);
    const std::vector<std::string> before = FuzzHost::Entries(folder);
    ProgDlg progress;
    progress.Create();
    const bool written = ShapeImporter(progress).Convert(model, folder + "out.fsd");
    const std::vector<std::string> after = FuzzHost::Entries(folder);
    for (const std::string& name : after)
        FuzzHost::Expect(!name.starts_with(".out"), "a temporary file is left: " + name);
    if (written)
        CheckWritten(folder + "out");
    else
        FuzzHost::Expect(after == before, "a failed import leaves the folder as it was");
    FuzzHost::TakeMessages();
    return 0;
}

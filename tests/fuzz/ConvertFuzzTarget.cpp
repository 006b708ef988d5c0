// Models of any content (shape file, texture coordinates, image) through the converter's
// load and every export format, written into a scratch folder under an output name taken
// from the input: an export that succeeds leaves its file and the files it names, read
// back whole; one that fails leaves the folder as it was; none leaves a temporary file.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzHost.h"
#include "FuzzModel.h"
#include "ModelSource.h"
#include "ProgDlg.h"
#include "ShapeExporter.h"

namespace {

namespace fs = std::filesystem;

// The exports go to a folder in memory: each file written is synced to its disk first.
std::string folder;

// An output name of up to 16 bytes from the input's last bytes (their count in the last
// one), when they make a name of one folder entry; "out" otherwise.
std::string OutputStem(std::string& image) {
    if (image.empty())
        return "out";
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(image.back()) % 17, image.size() - 1);
    std::string stem = image.substr(image.size() - 1 - length, length);
    image.resize(image.size() - 1 - length);
    const bool usable = !stem.empty() && stem.find('/') == std::string::npos && stem.find('\0') == std::string::npos &&
                        stem != "." && stem != ".." && !stem.starts_with("model") && !stem.starts_with("texture");
    return usable ? stem : "out";
}

// What an export that succeeded wrote reads back, the texture beside an OBJ file found by
// the name its material library gives.
// The buffer URI of a .gltf file as written, and percent-decoded as its readers take it.
std::pair<std::string, std::string> BufferUri(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const QJsonObject document = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QByteArray uri = document["buffers"].toArray().at(0).toObject()["uri"].toString().toLatin1();
    return {uri.toStdString(), QByteArray::fromPercentEncoding(uri).toStdString()};
}

void CheckReadBack(const std::string& path, const std::string& extension) {
    if (extension != ".obj" && extension != ".gltf")
        return;
    if (extension == ".gltf") {
        const auto [uri, name] = BufferUri(path);
        FuzzHost::Expect(fs::is_regular_file(folder + name), "the buffer a .gltf file names is beside it");
        if (uri != name)
            return;  // Assimp's reader takes no percent-encoding
    }
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    FuzzHost::Expect(scene != nullptr, "the export reads back: " + std::string(importer.GetErrorString()));
    aiString texture;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        if (extension == ".obj" && scene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &texture) == aiReturn_SUCCESS)
            FuzzHost::Expect(fs::exists(folder + texture.C_Str()), "the texture an OBJ file names is beside it");
}

// The model is read for each export, as the exporter gives back its shape's memory.
void Export(const std::string& model, const std::string& stem, const std::string& extension) {
    const std::string path = folder + stem + extension;
    if (!ShapeExporter::Supported(path) || !ShapeExporter::NameProblem(path).empty())
        return;
    ModelSource source;
    if (!source.Load(model))
        return;
    const std::vector<std::string> before = FuzzHost::Entries(folder);
    ProgDlg progress;
    progress.Create();
    const bool written = ShapeExporter(source, false, progress).Write(path);
    const std::vector<std::string> after = FuzzHost::Entries(folder);
    for (const std::string& name : after)
        FuzzHost::Expect(!name.starts_with("." + stem), "a temporary file is left: " + name);
    if (!written) {
        FuzzHost::Expect(after == before, "a failed export leaves the folder as it was");
        return;
    }
    FuzzHost::Expect(fs::is_regular_file(path), "the export is written");
    CheckReadBack(path, extension);
    for (const std::string& name : after)
        if (std::find(before.begin(), before.end(), name) == before.end())
            fs::remove(folder + name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    folder = FuzzHost::MemoryFolder("convert");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzModel model;
    if (!model.Split(data, size))
        return -1;  // not added to the corpus
    const std::string stem = OutputStem(model.image);
    const std::string path = model.Write(folder);
    if (path.empty())
        return -1;
    for (const char* extension : {".obj", ".ply", ".stl", ".gltf", ".glb"})
        Export(path, stem, extension);
    FuzzHost::TakeMessages();
    return 0;
}

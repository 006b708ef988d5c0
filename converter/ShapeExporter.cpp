#include "ShapeExporter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "FileExtension.h"
#include "FileName.h"
#include "GltfWriter.h"
#include "ObjSceneWriter.h"
#include "PlySceneWriter.h"
#include "Progress.h"
#include "StagedFiles.h"
#include "StlSceneWriter.h"

namespace {

enum class TextureUse { none, beside, embedded };

using Writer = bool (*)(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path);

bool WriteObj(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path) {
    return ObjSceneWriter(scene, progress).Write(files, path);
}

bool WritePly(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path) {
    return PlySceneWriter(scene, progress).Write(files, path);
}

bool WriteStl(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path) {
    return StlSceneWriter(scene, progress).Write(files, path);
}

bool WriteGltf(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path) {
    return GltfWriter(scene, progress).Write(files, path, false);
}

bool WriteGlb(const ExportScene& scene, Progress& progress, StagedFiles& files, const std::string& path) {
    return GltfWriter(scene, progress).Write(files, path, true);
}

}  // namespace

struct ShapeExporter::Format {
    const char* extension;
    bool polygons;  // formats without them get triangles
    TextureUse texture;
    // What a name in the file cannot hold, where the file names the files beside it.
    const char* reserved;
    Writer write;
};

namespace {

using Format = ShapeExporter::Format;

// Binary PLY and STL: the forms that tools read fastest and that keep every float exact.
//
// Every format ends a name at a line break. OBJ and its material library have no escape
// at all: '#' starts a comment there. A .gltf file names its buffer file by a URI, where
// '%', '#' and '?' have meanings of their own; Assimp's reader, the one at hand, takes no
// percent-encoding. Readers of both take a backslash for a folder's separator.
constexpr Format formats[] = {
    {".obj", true, TextureUse::beside, "#\\", WriteObj},
    {".ply", true, TextureUse::beside, "", WritePly},
    {".stl", false, TextureUse::none, "", WriteStl},
    {".gltf", false, TextureUse::embedded, "%#?\\", WriteGltf},
    {".glb", false, TextureUse::embedded, "", WriteGlb},
};

const Format* FindFormat(const std::string& path) {
    const std::string extension = "." + FileExtension::Of(path);
    for (const Format& format : formats)
        if (extension == format.extension)
            return &format;
    return nullptr;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// A name in a material library line (OBJ's mtllib, map_Kd) that starts with '-' would be
// read as an option.
std::string MaterialReference(const std::string& name) {
    return name.starts_with("-") ? "./" + name : name;
}

}  // namespace

ShapeExporter::ShapeExporter(ModelSource& source, bool pixelUv, Progress& progress)
    : source(source), pixelUv(pixelUv), progress(progress) {}

bool ShapeExporter::Supported(const std::string& path) {
    return FindFormat(path) != nullptr;
}

std::string ShapeExporter::SupportedList() {
    std::string list;
    for (const Format& format : formats)
        list += (list.empty() ? "" : ", ") + std::string(format.extension);
    return list;
}

std::string ShapeExporter::Printable(std::string path) {
    std::replace_if(path.begin(), path.end(), IsControl, '?');
    return path;
}

std::string ShapeExporter::NameProblem(const std::string& path) {
    const std::string name = FileName::Of(path);
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "its name holds a line break or another control character";
    const Format* format = FindFormat(path);
    const char* reserved = format != nullptr ? format->reserved : "";
    if (name.find_first_of(reserved) != std::string::npos)
        return "a " + std::string(format->extension) +
               " file cannot name the files beside it when the name holds any of " + reserved;
    return {};
}

bool ShapeExporter::Write(const std::string& path) {
    const Format& format = *FindFormat(path);
    const bool textured = !source.imageBytes.isEmpty() && format.texture != TextureUse::none;
    const std::string besideTexture =
        textured && format.texture == TextureUse::beside ? TextureBeside(path) : std::string();
    const std::string reference = MaterialReference(std::filesystem::path(besideTexture).filename().string());
    progress.SetWindowText("Building the scene for " + path + "..");
    progress.SetRange(0, 100);
    const ExportScene scene(source, {!format.polygons, pixelUv}, reference,
                            textured && format.texture == TextureUse::embedded, progress);
    if (scene.meshes.empty()) {
        std::fprintf(stderr, "vantiro-convert: the model has no planes to write\n");
        return false;
    }
    const int left = source.shape.planeCount - scene.planesWritten;
    if (left > 0)
        std::fprintf(stderr, "vantiro-convert: %d planes left out: fewer than three corners, or corners "
                             "that are not points or have a coordinate beyond -1e18 to 1e18\n", left);
    source.ReleaseShape();
    progress.SetWindowText("Writing " + path + "..");
    progress.SetPos(0);
    return Save(scene, format, path, besideTexture);
}

bool ShapeExporter::Save(const ExportScene& scene, const Format& format, const std::string& path,
                         const std::string& besideTexture) const {
    StagedFiles files;
    // The texture first, so that a file in its way is refused before the long write.
    const bool copied = besideTexture.empty() ||
                        files.Stage(besideTexture, source.imagePath, source.imageBytes.constData(),
                                    static_cast<std::size_t>(source.imageBytes.size()));
    if (copied && format.write(scene, progress, files, path) && files.Commit(path))
        return true;
    std::fprintf(stderr, "vantiro-convert: cannot write %s: %s\n", path.c_str(), files.ErrorAbout(path).c_str());
    return false;
}

std::string ShapeExporter::TextureBeside(const std::string& path) const {
    std::filesystem::path beside(path);
    beside.replace_extension(source.ImageExtension());
    return beside.string();
}

#include "ShapeExporter.h"

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "FileExtension.h"
#include "GltfWriter.h"
#include "ObjSceneWriter.h"
#include "PlySceneWriter.h"
#include "ProgDlg.h"
#include "StagingIoSystem.h"

namespace {

enum class TextureUse { none, beside, embedded };
// glTF, OBJ and PLY are written here: Assimp's glTF writer names itself as the generator
// and declares extensions that the file does not use, its PLY writer names the texture
// coordinates only s and t, which VTK does not read, and its glTF and OBJ writers took
// most of the time of a conversion (OBJ about 95 % of it).
enum class Writer { assimp, gltf, glb, obj, ply };

}  // namespace

struct ShapeExporter::Format {
    const char* extension;
    const char* assimpId;
    bool polygons;  // formats without them get triangles
    TextureUse texture;
    Writer writer;
};

namespace {

using Format = ShapeExporter::Format;

// Binary PLY and STL: the forms that tools read fastest and that keep every float exact.
constexpr Format formats[] = {
    {".obj", nullptr, true, TextureUse::beside, Writer::obj},
    {".ply", nullptr, true, TextureUse::beside, Writer::ply},
    {".stl", "stlb", false, TextureUse::none, Writer::assimp},
    {".gltf", nullptr, false, TextureUse::embedded, Writer::gltf},
    {".glb", nullptr, false, TextureUse::embedded, Writer::glb},
};

const Format* FindFormat(const std::string& path) {
    const std::string extension = "." + FileExtension::Of(path);
    for (const Format& format : formats)
        if (extension == format.extension)
            return &format;
    return nullptr;
}

// The part of path after its last '/'.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// A name in a material library line (OBJ's mtllib, map_Kd) that starts with '-' would be
// read as an option.
std::string MaterialReference(const std::string& name) {
    return name.starts_with("-") ? "./" + name : name;
}

aiMaterial* NewMaterial(const char* name, const aiColor3D& colour) {
    auto* material = new aiMaterial;
    const aiString text(name);
    material->AddProperty(&text, AI_MATKEY_NAME);
    material->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    return material;
}

// White, so that the texture shows its own colours; each writer gives it the form that
// its format's viewers draw unlit, as the view does.
aiMaterial* TexturedMaterial(const std::string& reference) {
    aiMaterial* material = NewMaterial("textured", aiColor3D(1.0f, 1.0f, 1.0f));
    const aiString path(reference);
    if (!reference.empty())
        material->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
    return material;
}

// glTF holds PNG and JPEG images only; others come as PNG.
aiTexture* EmbeddedTexture(const ModelSource& source) {
    const QByteArray& bytes = source.embeddedBytes;
    const QByteArray hint = source.embeddedFormat == "jpeg" ? "jpg" : "png";
    auto* texture = new aiTexture;
    texture->mWidth = static_cast<unsigned>(bytes.size());
    texture->mHeight = 0;
    texture->pcData = new aiTexel[(bytes.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(texture->pcData, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::strncpy(texture->achFormatHint, hint.constData(), HINTMAXTEXTURELEN - 1);
    texture->mFilename = aiString(source.imageName);
    return texture;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

ShapeExporter::ShapeExporter(ModelSource& source, bool pixelUv, ProgDlg& progress)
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

// Every format ends a name at a line break. OBJ and its material library have no escape
// at all: '#' starts a comment there. A .gltf file names its buffer file by a URI, where
// '%', '#' and '?' have meanings of their own; Assimp's reader, the one at hand, takes
// no percent-encoding. Readers of both take a backslash for a folder's separator.
std::string ShapeExporter::Printable(std::string path) {
    std::replace_if(path.begin(), path.end(), IsControl, '?');
    return path;
}

std::string ShapeExporter::NameProblem(const std::string& path) {
    const std::string name = FileName(path);
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "its name holds a line break or another control character";
    const std::string extension = "." + FileExtension::Of(path);
    const char* reserved = extension == ".obj" ? "#\\" : extension == ".gltf" ? "%#?\\" : "";
    if (name.find_first_of(reserved) != std::string::npos)
        return "a " + extension + " file cannot name the files beside it when the name holds any of " + reserved;
    return {};
}

bool ShapeExporter::Write(const std::string& path) {
    const Format& format = *FindFormat(path);
    const bool textured = !source.imageBytes.isEmpty() && format.texture != TextureUse::none;
    const std::string besideTexture =
        textured && format.texture == TextureUse::beside ? TextureBeside(path) : std::string();
    const std::string reference =
        format.texture == TextureUse::embedded ? "*0"
                                               : MaterialReference(std::filesystem::path(besideTexture).filename().string());
    progress.SetWindowText("Building the scene for " + path + "..");
    progress.SetRange(0, 100);
    // The scene's tables are as long as the points: a model without planes, however many
    // points it claims, is refused before them.
    ExportScene scene;
    if (source.shape.planeCount > 0)
        BuildScene(scene, {!format.polygons, pixelUv}, reference, textured && format.texture == TextureUse::embedded);
    if (!scene.scene || scene.scene->mNumMeshes == 0) {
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
    return Save(*scene.scene, format, path, besideTexture);
}

bool ShapeExporter::Save(const aiScene& scene, const Format& format, const std::string& path,
                         const std::string& besideTexture) const {
    Assimp::Exporter exporter;
    auto* files = new StagingIoSystem;  // the exporter owns it
    exporter.SetIOHandler(files);
    // The texture first, so that a file in its way is refused before the long write.
    const bool copied = besideTexture.empty() || SameFile(besideTexture, source.imagePath) ||
                        files->Stage(besideTexture, source.imageBytes.constData(),
                                     static_cast<std::size_t>(source.imageBytes.size()));
    bool written = false;
    if (format.writer == Writer::assimp) {
        written = exporter.Export(&scene, format.assimpId, path) == aiReturn_SUCCESS;
    } else if (format.writer == Writer::obj) {
        written = copied && ObjSceneWriter(scene, progress).Write(*files, path);
    } else if (format.writer == Writer::ply) {
        written = copied && PlySceneWriter(scene, progress).Write(*files, path);
    } else {
        GltfWriter gltf(scene, progress);
        if (format.writer == Writer::glb && !gltf.FitsGlb()) {
            std::fprintf(stderr, "vantiro-convert: cannot write %s: the model is too large for GLB, which holds "
                                 "4 GiB at most (.gltf has no such bound)\n", path.c_str());
            return false;
        }
        written = gltf.Write(*files, path, format.writer == Writer::glb);
    }
    if (written && copied && files->Commit(path))
        return true;
    const std::string reason = files->Error().empty() ? exporter.GetErrorString() : files->Error();
    std::fprintf(stderr, "vantiro-convert: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// One mesh for the textured triangles and one for the other planes, each with its
// material; an embedded texture is the scene's one texture.
void ShapeExporter::BuildScene(ExportScene& built, const ExportScene::Form& form,
                               const std::string& textureReference, bool embedTexture) const {
    built.scene = std::make_unique<aiScene>();
    aiScene& scene = *built.scene;
    aiMesh* const textured = built.TexturedMesh(source, form, progress);
    aiMesh* const plain = built.PlainMesh(source, form, progress);
    // Read before an empty mesh is deleted below.
    const bool anyTextured = textured->mNumFaces > 0;
    std::vector<aiMesh*> meshes;
    std::vector<aiMaterial*> materials;
    for (aiMesh* mesh : {textured, plain}) {
        if (mesh->mNumFaces == 0) {
            delete mesh;
            continue;
        }
        mesh->mMaterialIndex = static_cast<unsigned>(materials.size());
        materials.push_back(mesh == textured ? TexturedMaterial(textureReference)
                                             : NewMaterial("plain", aiColor3D(0.8f, 0.8f, 0.8f)));
        meshes.push_back(mesh);
    }
    scene.mNumMaterials = static_cast<unsigned>(materials.size());
    scene.mMaterials = new aiMaterial*[materials.size()];
    std::copy(materials.begin(), materials.end(), scene.mMaterials);
    if (embedTexture && anyTextured) {
        scene.mNumTextures = 1;
        scene.mTextures = new aiTexture*[1]{EmbeddedTexture(source)};
    }
    scene.mNumMeshes = static_cast<unsigned>(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    scene.mRootNode = new aiNode("model");
    scene.mRootNode->mNumMeshes = scene.mNumMeshes;
    scene.mRootNode->mMeshes = new unsigned[meshes.size()];
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        scene.mMeshes[i] = meshes[i];
        scene.mRootNode->mMeshes[i] = i;
    }
}

std::string ShapeExporter::TextureBeside(const std::string& path) const {
    std::filesystem::path beside(path);
    beside.replace_extension(source.ImageExtension());
    return beside.string();
}

#include "ShapeExporter.h"

#include <algorithm>
#include <cctype>
#include <assimp/Exporter.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "StagingIoSystem.h"
#include "WriteProgress.h"

namespace {

// What becomes of the image: none leaves it out, though the texture coordinates are still handed
// to the exporter; beside makes a file of its own; embedded puts it in the scene.
enum class TextureUse { none, beside, embedded };

struct Format {
    const char* extension;
    const char* assimpId;
    unsigned preprocessing;  // formats without polygons get triangles
    TextureUse texture;
};

// Binary PLY and STL: the forms that tools read fastest and that keep every float exact.
constexpr Format formats[] = {
    {".obj", "obj", 0, TextureUse::beside},
    {".ply", "plyb", 0, TextureUse::none},
    {".stl", "stlb", aiProcess_Triangulate, TextureUse::none},
    {".gltf", "gltf2", aiProcess_Triangulate, TextureUse::embedded},
    {".glb", "glb2", aiProcess_Triangulate, TextureUse::embedded},
};

std::string Extension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "out.d/model" has no extension, while
    // "out.d/Model.OBJ" gives ".obj".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

const Format* FindFormat(const std::string& path) {
    const std::string extension = Extension(path);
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

// Allocates everything with new, because the mesh deletes its arrays in its destructor. The sizes
// are final, so callers count faces and corners first.
aiMesh* NewMesh(unsigned faces, unsigned corners, bool withTexture) {
    auto* mesh = new aiMesh;
    mesh->mNumFaces = faces;
    mesh->mFaces = new aiFace[faces];
    mesh->mNumVertices = corners;
    mesh->mVertices = new aiVector3D[corners];
    if (withTexture) {
        mesh->mTextureCoords[0] = new aiVector3D[corners];
        mesh->mNumUVComponents[0] = 2;
    }
    return mesh;
}

// Assimp keeps single-precision coordinates.
aiVector3D Point(const FstShape& shape, int index) {
    // The index is widened before it is multiplied, as 3 * index overflows int above 715827882.
    // Callers pass only indices that Valid has accepted.
    const double* point = shape.points + 3 * static_cast<std::size_t>(index);
    return aiVector3D(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
}

aiMaterial* NewMaterial(const char* name, const aiColor3D& colour) {
    auto* material = new aiMaterial;
    const aiString text(name);
    material->AddProperty(&text, AI_MATKEY_NAME);
    material->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    // glTF takes a missing metallic factor as 1, which would make the surfaces look like metal.
    const float metallic = 0.0f;
    material->AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
    return material;
}

// The view shows the texture's colours unchanged, without lighting.
aiMaterial* TexturedMaterial(const std::string& reference) {
    aiMaterial* material = NewMaterial("textured", aiColor3D(1.0f, 1.0f, 1.0f));
    // The reference is empty for formats that take no image; the material then names no texture.
    const aiString path(reference);
    if (!reference.empty())
        material->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
    // As the enumeration itself: the glTF exporter reads it as such.
    const aiShadingMode unlit = aiShadingMode_Unlit;
    material->AddProperty(&unlit, 1, AI_MATKEY_SHADING_MODEL);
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

// Roughly the bytes the exporter writes for the scene: what a vertex and a face's corner
// take in the format (text lines for OBJ, with normals; base64 for a .gltf's buffer), and
// the image the file holds or has beside it.
std::uint64_t ExpectedBytes(const std::string& formatId, const aiScene& scene, std::uint64_t imageBytes) {
    std::uint64_t vertices = 0, corners = 0, faces = 0;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        vertices += scene.mMeshes[i]->mNumVertices;
        faces += scene.mMeshes[i]->mNumFaces;
        for (unsigned f = 0; f < scene.mMeshes[i]->mNumFaces; ++f)
            corners += scene.mMeshes[i]->mFaces[f].mNumIndices;
    }
    const std::uint64_t triangles = corners - 2 * faces;
    if (formatId == "obj")
        return 72 * vertices + 24 * corners + imageBytes;
    if (formatId == "plyb")
        return 20 * vertices + faces + 4 * corners;
    if (formatId == "stlb")
        return 84 + 50 * triangles;
    const std::uint64_t buffer = 20 * vertices + 12 * triangles + imageBytes;
    return formatId == "gltf2" ? buffer * 4 / 3 : buffer;
}

unsigned FaceCount(const aiScene& scene) {
    unsigned faces = 0;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        faces += scene.mMeshes[i]->mNumFaces;
    return faces;
}

bool SameFile(const std::string& a, const std::string& b) {
    // With an error code, equivalent gives false instead of throwing when a file does not exist,
    // such as an output not yet written.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

}  // namespace

ShapeExporter::ShapeExporter(const ModelSource& source) : source(source) {}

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
std::string ShapeExporter::NameProblem(const std::string& path) {
    const std::string name = FileName(path);
    if (std::any_of(name.begin(), name.end(), IsControl))
        return "its name holds a line break or another control character";
    const std::string extension = Extension(path);
    const char* reserved = extension == ".obj" ? "#\\" : extension == ".gltf" ? "%#?\\" : "";
    if (name.find_first_of(reserved) != std::string::npos)
        return "a " + extension + " file cannot name the files beside it when the name holds any of " + reserved;
    return {};
}

bool ShapeExporter::Write(const std::string& path, ProgDlg& progress) const {
    const Format& format = *FindFormat(path);
    const bool textured = !source.imageBytes.isEmpty() && format.texture != TextureUse::none;
    const std::string besideTexture =
        textured && format.texture == TextureUse::beside ? TextureBeside(path) : std::string();
    const std::string reference =
        format.texture == TextureUse::embedded ? "*0"
                                               : MaterialReference(std::filesystem::path(besideTexture).filename().string());
    const std::unique_ptr<aiScene> scene = BuildScene(reference, textured && format.texture == TextureUse::embedded);
    if (scene->mNumMeshes == 0) {
        std::fprintf(stderr, "vantiro-convert: the model has no planes to write\n");
        return false;
    }
    const int left = source.shape.planeCount - static_cast<int>(FaceCount(*scene));
    if (left > 0)
        std::fprintf(stderr, "vantiro-convert: %d planes left out: fewer than three corners, or corners "
                             "that are not points or have a coordinate beyond -1e18 to 1e18\n", left);
    const QByteArray& image = format.texture == TextureUse::embedded ? source.embeddedBytes : source.imageBytes;
    WriteProgress written(progress, ExpectedBytes(format.assimpId, *scene, textured ? std::uint64_t(image.size()) : 0));
    return Save(*scene, format.assimpId, format.preprocessing, path, besideTexture, written);
}

bool ShapeExporter::Save(const aiScene& scene, const char* formatId, unsigned preprocessing,
                         const std::string& path, const std::string& besideTexture,
                         WriteProgress& progress) const {
    Assimp::Exporter exporter;
    auto* files = new StagingIoSystem(&progress);  // the exporter owns it
    exporter.SetIOHandler(files);
    const bool written = exporter.Export(&scene, formatId, path, preprocessing) == aiReturn_SUCCESS;
    const bool copied = besideTexture.empty() || SameFile(besideTexture, source.imagePath) ||
                        files->Stage(besideTexture, source.imageBytes.constData(),
                                     static_cast<std::size_t>(source.imageBytes.size()));
    if (written && copied && files->Commit(path))
        return true;
    const std::string reason = files->Error().empty() ? exporter.GetErrorString() : files->Error();
    std::fprintf(stderr, "vantiro-convert: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return false;
}

// One mesh for the textured triangles and one for the other planes, each corner a vertex
// of its own, as each textured corner has coordinates of its own.
std::unique_ptr<aiScene> ShapeExporter::BuildScene(const std::string& textureReference,
                                                   bool embedTexture) const {
    auto scene = std::make_unique<aiScene>();
    aiMesh* const textured = TexturedMesh();
    // Read before the loop, which deletes the mesh when it is empty.
    const bool anyTextured = textured->mNumFaces > 0;
    std::vector<aiMesh*> meshes;
    std::vector<aiMaterial*> materials;
    // Both meshes are built before the first pass, so the plain one cannot reuse the address of a
    // deleted textured one; the comparison below relies on that.
    for (aiMesh* mesh : {textured, PlainMesh()}) {
        if (mesh->mNumFaces == 0) {
            delete mesh;
            continue;
        }
        // Meshes and materials grow together, so the index is right with one mesh or two: a plain
        // mesh alone gets 0.
        mesh->mMaterialIndex = static_cast<unsigned>(materials.size());
        materials.push_back(mesh == textured ? TexturedMaterial(textureReference)
                                             : NewMaterial("plain", aiColor3D(0.8f, 0.8f, 0.8f)));
        meshes.push_back(mesh);
    }
    scene->mNumMaterials = static_cast<unsigned>(materials.size());
    // The scene's destructor deletes these arrays and what they point to, so all of it comes from
    // new.
    scene->mMaterials = new aiMaterial*[materials.size()];
    std::copy(materials.begin(), materials.end(), scene->mMaterials);
    if (embedTexture && anyTextured) {
        scene->mNumTextures = 1;
        scene->mTextures = new aiTexture*[1]{EmbeddedTexture(source)};
    }
    scene->mNumMeshes = static_cast<unsigned>(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    // Meshes are placed in the scene by nodes, so the root lists each one.
    scene->mRootNode = new aiNode("model");
    scene->mRootNode->mNumMeshes = scene->mNumMeshes;
    scene->mRootNode->mMeshes = new unsigned[meshes.size()];
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        scene->mMeshes[i] = meshes[i];
        scene->mRootNode->mMeshes[i] = i;
    }
    return scene;
}

// u = x / width and v = 1 - y / height of the corner's pixel position: the reader's
// t is -(y / height), which the view's repeating texture shows as 1 - y / height.
aiMesh* ShapeExporter::TexturedMesh() const {
    const FstShape& shape = source.shape;
    unsigned faces = 0;
    for (int i = 0; i < shape.planeCount; ++i)
        faces += source.Textured(i) ? 1 : 0;
    aiMesh* mesh = NewMesh(faces, 3 * faces, true);
    mesh->mName = "textured";
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    unsigned face = 0;
    for (int i = 0; i < shape.planeCount; ++i) {
        if (!source.Textured(i))
            continue;
        const PlaneTexCoords& t = shape.texCoords[i];
        // With an image height of 200, a corner at y = 50 has t = -0.25 and gets v = 0.75.
        const double uv[3][2] = {{t.s1, 1.0 + t.t1}, {t.s2, 1.0 + t.t2}, {t.s3, 1.0 + t.t3}};
        aiFace& out = mesh->mFaces[face];
        out.mNumIndices = 3;
        out.mIndices = new unsigned[3];
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned vertex = 3 * face + k;
            out.mIndices[k] = vertex;
            mesh->mVertices[vertex] = Point(shape, shape.planes[i]->vertices[k]);
            mesh->mTextureCoords[0][vertex] =
                aiVector3D(static_cast<float>(uv[k][0]), static_cast<float>(uv[k][1]), 0.0f);
        }
        ++face;
    }
    return mesh;
}

// Planes of fewer than three corners have no surface, and a corner that is not one of
// the points, or lies too far for the formats' numbers, has no place: such planes are left
// out.
aiMesh* ShapeExporter::PlainMesh() const {
    const FstShape& shape = source.shape;
    unsigned faces = 0;
    unsigned corners = 0;
    for (int i = 0; i < shape.planeCount; ++i) {
        if (Plain(i)) {
            ++faces;
            corners += static_cast<unsigned>(shape.planes[i]->vertexCount);
        }
    }
    aiMesh* mesh = NewMesh(faces, corners, false);
    mesh->mName = "plain";
    unsigned face = 0;
    unsigned vertex = 0;
    for (int i = 0; i < shape.planeCount; ++i) {
        if (!Plain(i))
            continue;
        const Plane& plane = *shape.planes[i];
        aiFace& out = mesh->mFaces[face++];
        out.mNumIndices = static_cast<unsigned>(plane.vertexCount);
        out.mIndices = new unsigned[out.mNumIndices];
        // A set of flags: a mesh with both triangles and quads gets both.
        mesh->mPrimitiveTypes |= plane.vertexCount == 3 ? aiPrimitiveType_TRIANGLE : aiPrimitiveType_POLYGON;
        for (int k = 0; k < plane.vertexCount; ++k) {
            out.mIndices[k] = vertex;
            mesh->mVertices[vertex++] = Point(shape, plane.vertices[k]);
        }
    }
    return mesh;
}

bool ShapeExporter::Plain(int plane) const {
    // Textured planes are ruled out first, so no plane lands in both meshes. A quad with texture
    // coordinates comes here, as only triangles are textured.
    return !source.Textured(plane) && source.shape.planes[plane]->vertexCount >= 3 && source.Valid(plane);
}

std::string ShapeExporter::TextureBeside(const std::string& path) const {
    std::filesystem::path beside(path);
    beside.replace_extension(source.ImageExtension());
    return beside.string();
}

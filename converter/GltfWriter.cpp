#include "GltfWriter.h"

#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <assimp/IOStream.hpp>
#include <assimp/scene.h>
#include <cstring>
#include <filesystem>
#include <memory>

#include "BlockWriter.h"
#include "StagingIoSystem.h"

namespace {

constexpr int floatType = 5126;
constexpr int unsignedType = 5125;
constexpr int vertexTarget = 34962;
constexpr int indexTarget = 34963;

std::uint64_t Padded(std::uint64_t length) {
    return (length + 3) & ~std::uint64_t{3};
}

static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "positions are written as they are held");

bool Put(Assimp::IOStream& stream, const void* data, std::size_t size) {
    return size == 0 || stream.Write(data, 1, size) == size;
}

QJsonArray Floats(std::initializer_list<float> values) {
    QJsonArray array;
    for (float v : values)
        array.append(static_cast<double>(v));
    return array;
}

}  // namespace

GltfWriter::GltfWriter(const aiScene& scene, ProgDlg& progress) : scene(scene), progress(progress) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        Lay(*scene.mMeshes[m]);
    if (scene.mNumTextures > 0)
        imageView = AddView(scene.mTextures[0]->mWidth, 0);
}

// The views and accessors of a mesh: its positions (with their bounds, as the format
// asks), its texture positions if it has them, its triangles' indices.
void GltfWriter::Lay(const aiMesh& mesh) {
    aiVector3D low = mesh.mVertices[0];
    aiVector3D high = low;
    for (unsigned v = 1; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        low = aiVector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = aiVector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const int vertices = static_cast<int>(mesh.mNumVertices);
    QJsonObject attributes;
    const int position = AddAccessor(AddView(12ull * vertices, vertexTarget), vertices, "VEC3", floatType);
    QJsonObject bounds = accessors[position].toObject();
    bounds["min"] = Floats({low.x, low.y, low.z});
    bounds["max"] = Floats({high.x, high.y, high.z});
    accessors[position] = bounds;
    attributes["POSITION"] = position;
    if (mesh.HasTextureCoords(0))
        attributes["TEXCOORD_0"] = AddAccessor(AddView(8ull * vertices, vertexTarget), vertices, "VEC2", floatType);
    const int indices = 3 * static_cast<int>(mesh.mNumFaces);
    QJsonObject primitive;
    primitive["attributes"] = attributes;
    primitive["indices"] = AddAccessor(AddView(4ull * indices, indexTarget), indices, "SCALAR", unsignedType);
    primitive["material"] = static_cast<int>(mesh.mMaterialIndex);
    primitive["mode"] = 4;
    primitives.append(primitive);
}

int GltfWriter::AddView(std::uint64_t length, int target) {
    QJsonObject view;
    view["buffer"] = 0;
    view["byteOffset"] = static_cast<double>(bufferLength);
    view["byteLength"] = static_cast<double>(length);
    if (target != 0)
        view["target"] = target;
    bufferViews.append(view);
    views.push_back({bufferLength, length});
    bufferLength += Padded(length);
    return static_cast<int>(views.size()) - 1;
}

int GltfWriter::AddAccessor(int view, int count, const char* type, int componentType) {
    QJsonObject accessor;
    accessor["bufferView"] = view;
    accessor["count"] = count;
    accessor["type"] = type;
    accessor["componentType"] = componentType;
    accessors.append(accessor);
    return static_cast<int>(accessors.size()) - 1;
}

// The textured material shows the image's own colours whatever the lights, as the view
// does: black as a lit surface, the texture as its emission. The base colour keeps the
// texture too (times black), since viewers draw no emission texture on a surface that
// has none (f3d 1.3), and previews that show the base texture alone show it.
QJsonObject GltfWriter::Material(unsigned index) const {
    const aiMaterial& material = *scene.mMaterials[index];
    QJsonObject pbr;
    pbr["metallicFactor"] = 0.0;
    pbr["roughnessFactor"] = 1.0;
    QJsonObject out;
    out["name"] = QString::fromUtf8(material.GetName().C_Str());
    aiString texture;
    if (imageView >= 0 && material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == aiReturn_SUCCESS) {
        pbr["baseColorFactor"] = Floats({0.0f, 0.0f, 0.0f, 1.0f});
        pbr["baseColorTexture"] = QJsonObject{{"index", 0}};
        out["emissiveTexture"] = QJsonObject{{"index", 0}};
        out["emissiveFactor"] = Floats({1.0f, 1.0f, 1.0f});
    } else {
        aiColor3D colour(1.0f, 1.0f, 1.0f);
        material.Get(AI_MATKEY_COLOR_DIFFUSE, colour);
        pbr["baseColorFactor"] = Floats({colour.r, colour.g, colour.b, 1.0f});
    }
    out["pbrMetallicRoughness"] = pbr;
    return out;
}

QJsonObject GltfWriter::Document(const std::string& bufferUri) const {
    QJsonObject buffer{{"byteLength", static_cast<double>(bufferLength)}};
    if (!bufferUri.empty())
        // The name's own bytes, percent-encoded: a URI holds no spaces or quotes, and a name
        // need not be UTF-8.
        buffer["uri"] = QString::fromLatin1(QByteArray::fromStdString(bufferUri).toPercentEncoding());
    QJsonArray materials;
    for (unsigned i = 0; i < scene.mNumMaterials; ++i)
        materials.append(Material(i));
    QJsonObject document{
        {"asset", QJsonObject{{"version", "2.0"}, {"generator", "Vantiro " VANTIRO_VERSION}}},
        {"scene", 0},
        {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
        {"nodes", QJsonArray{QJsonObject{{"name", "model"}, {"mesh", 0}}}},
        {"meshes", QJsonArray{QJsonObject{{"name", "model"}, {"primitives", primitives}}}},
        {"materials", materials},
        {"accessors", accessors},
        {"bufferViews", bufferViews},
        {"buffers", QJsonArray{buffer}},
    };
    if (imageView >= 0) {
        const bool jpeg = std::strcmp(scene.mTextures[0]->achFormatHint, "jpg") == 0;
        document["images"] = QJsonArray{QJsonObject{{"bufferView", imageView},
                                                    {"mimeType", jpeg ? "image/jpeg" : "image/png"}}};
        // Linear filters with mipmaps, repeating, as the view samples its texture.
        document["samplers"] = QJsonArray{
            QJsonObject{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}};
        document["textures"] = QJsonArray{QJsonObject{{"sampler", 0}, {"source", 0}}};
    }
    return document;
}

// In the order of the views: per mesh its positions, texture positions (v turned over,
// glTF counting it from the image's top) and indices; then the image, padded to four
// bytes as every view is.
bool GltfWriter::WriteBuffer(Assimp::IOStream& stream) const {
    std::size_t items = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        items += scene.mMeshes[m]->mNumVertices * (scene.mMeshes[m]->HasTextureCoords(0) ? 2u : 1u) +
                 scene.mMeshes[m]->mNumFaces;
    BlockWriter out(stream, progress, items);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            out.Add(&mesh.mVertices[v], 3 * sizeof(float));
            if (!out.EndItem())
                return false;
        }
        for (unsigned v = 0; mesh.HasTextureCoords(0) && v < mesh.mNumVertices; ++v) {
            const float uv[2] = {mesh.mTextureCoords[0][v].x, 1.0f - mesh.mTextureCoords[0][v].y};
            out.Add(uv, sizeof uv);
            if (!out.EndItem())
                return false;
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            out.Add(mesh.mFaces[f].mIndices, 3 * sizeof(unsigned));
            if (!out.EndItem())
                return false;
        }
    }
    if (imageView >= 0) {
        const aiTexture& image = *scene.mTextures[0];
        const char zeros[3] = {};
        out.Add(image.pcData, image.mWidth);
        out.Add(zeros, Padded(image.mWidth) - image.mWidth);
    }
    return out.Flush();
}

QByteArray GltfWriter::Json(const std::string& bufferUri) const {
    return QJsonDocument(Document(bufferUri)).toJson(QJsonDocument::Compact);
}

bool GltfWriter::FitsGlb() const {
    return 12 + 8 + Padded(Json({}).size()) + 8 + bufferLength <= UINT32_MAX;
}

bool GltfWriter::Write(StagingIoSystem& files, const std::string& path, bool binary) {
    std::filesystem::path bin(path);
    bin.replace_extension(".bin");
    const QByteArray json = Json(binary ? std::string() : bin.filename().string());
    const std::unique_ptr<Assimp::IOStream> stream(files.Open(path.c_str(), "wb"));
    if (stream == nullptr)
        return false;
    if (!binary) {
        // The JSON names the buffer by its URI, a string of its own.
        const std::string uri = "\"" + bin.filename().string() + "\"";
        const std::unique_ptr<Assimp::IOStream> buffer(files.OpenNamed(bin.string(), path, uri));
        return buffer != nullptr && WriteBuffer(*buffer) && Put(*stream, json.constData(), json.size());
    }
    // The header, the JSON chunk padded with spaces and the binary chunk.
    const std::uint32_t jsonLength = static_cast<std::uint32_t>(Padded(json.size()));
    const std::uint32_t header[5] = {0x46546C67u, 2u,
                                     static_cast<std::uint32_t>(12 + 8 + jsonLength + 8 + bufferLength),
                                     jsonLength, 0x4E4F534Au};
    const std::string spaces(jsonLength - json.size(), ' ');
    const std::uint32_t binHeader[2] = {static_cast<std::uint32_t>(bufferLength), 0x004E4942u};
    return Put(*stream, header, sizeof header) && Put(*stream, json.constData(), json.size()) &&
           Put(*stream, spaces.data(), spaces.size()) && Put(*stream, binHeader, sizeof binHeader) &&
           WriteBuffer(*stream);
}

#include "GltfWriter.h"

#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "BlockWriter.h"
#include "StagedFiles.h"

namespace {

constexpr int floatType = 5126;
constexpr int unsignedType = 5125;
constexpr int vertexTarget = 34962;
constexpr int indexTarget = 34963;

std::uint64_t Padded(std::uint64_t length) {
    return (length + 3) & ~std::uint64_t{3};
}

static_assert(sizeof(std::array<float, 3>) == 3 * sizeof(float), "positions are written as they are held");

bool Put(FileReplacement& file, const void* data, std::size_t size) {
    return file.Append(std::string_view(static_cast<const char*>(data), size));
}

QJsonArray Floats(std::initializer_list<float> values) {
    QJsonArray array;
    for (float v : values)
        array.append(static_cast<double>(v));
    return array;
}

}  // namespace

GltfWriter::GltfWriter(const ExportScene& scene, Progress& progress) : scene(scene), progress(progress) {
    for (const ExportScene::Mesh& mesh : scene.meshes)
        Lay(mesh);
    if (!scene.image.isEmpty())
        imageView = AddView(static_cast<std::uint64_t>(scene.image.size()), 0);
}

// The views and accessors of a mesh: its positions (with their bounds, as the format
// asks), its texture positions if it has them, its triangles' indices.
void GltfWriter::Lay(const ExportScene::Mesh& mesh) {
    std::array<float, 3> low = mesh.positions[0];
    std::array<float, 3> high = low;
    for (const std::array<float, 3>& p : mesh.positions) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    }
    const int vertices = static_cast<int>(mesh.positions.size());
    QJsonObject attributes;
    const int position = AddAccessor(AddView(12ull * vertices, vertexTarget), vertices, "VEC3", floatType);
    QJsonObject bounds = accessors[position].toObject();
    bounds["min"] = Floats({low[0], low[1], low[2]});
    bounds["max"] = Floats({high[0], high[1], high[2]});
    accessors[position] = bounds;
    attributes["POSITION"] = position;
    if (!mesh.texturePositions.empty())
        attributes["TEXCOORD_0"] = AddAccessor(AddView(8ull * vertices, vertexTarget), vertices, "VEC2", floatType);
    const int indices = static_cast<int>(mesh.indices.size());
    QJsonObject primitive;
    primitive["attributes"] = attributes;
    primitive["indices"] = AddAccessor(AddView(4ull * indices, indexTarget), indices, "SCALAR", unsignedType);
    primitive["material"] = static_cast<int>(mesh.material);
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
    const ExportScene::Material& material = scene.materials[index];
    QJsonObject pbr;
    pbr["metallicFactor"] = 0.0;
    pbr["roughnessFactor"] = 1.0;
    QJsonObject out;
    out["name"] = QString::fromStdString(material.name);
    if (imageView >= 0 && material.textured) {
        pbr["baseColorFactor"] = Floats({0.0f, 0.0f, 0.0f, 1.0f});
        pbr["baseColorTexture"] = QJsonObject{{"index", 0}};
        out["emissiveTexture"] = QJsonObject{{"index", 0}};
        out["emissiveFactor"] = Floats({1.0f, 1.0f, 1.0f});
    } else {
        const std::array<float, 3>& colour = material.colour;
        pbr["baseColorFactor"] = Floats({colour[0], colour[1], colour[2], 1.0f});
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
    for (unsigned i = 0; i < scene.materials.size(); ++i)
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
        document["images"] = QJsonArray{QJsonObject{{"bufferView", imageView},
                                                    {"mimeType", scene.imageJpeg ? "image/jpeg" : "image/png"}}};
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
bool GltfWriter::WriteBuffer(FileReplacement& file) const {
    std::size_t items = 0;
    for (const ExportScene::Mesh& mesh : scene.meshes)
        items += mesh.positions.size() + mesh.texturePositions.size() + mesh.FaceCount();
    BlockWriter out(file, progress, items);
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        for (const std::array<float, 3>& p : mesh.positions) {
            out.Add(p.data(), sizeof p);
            if (!out.EndItem())
                return false;
        }
        for (const std::array<float, 2>& uv : mesh.texturePositions) {
            const float flipped[2] = {uv[0], 1.0f - uv[1]};
            out.Add(flipped, sizeof flipped);
            if (!out.EndItem())
                return false;
        }
        for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
            out.Add(mesh.indices.data() + 3 * f, 3 * sizeof(unsigned));
            if (!out.EndItem())
                return false;
        }
    }
    if (imageView >= 0) {
        const char zeros[3] = {};
        const std::size_t length = static_cast<std::size_t>(scene.image.size());
        out.Add(scene.image.constData(), length);
        out.Add(zeros, Padded(length) - length);
    }
    return out.Flush();
}

QByteArray GltfWriter::Json(const std::string& bufferUri) const {
    return QJsonDocument(Document(bufferUri)).toJson(QJsonDocument::Compact);
}

bool GltfWriter::FitsGlb() const {
    return 12 + 8 + Padded(Json({}).size()) + 8 + bufferLength <= UINT32_MAX;
}

bool GltfWriter::Write(StagedFiles& files, const std::string& path, bool binary) {
    if (binary && !FitsGlb()) {
        files.Refuse("the model is too large for GLB, which holds 4 GiB at most (.gltf has no such bound)");
        return false;
    }
    std::filesystem::path bin(path);
    bin.replace_extension(".bin");
    const QByteArray json = Json(binary ? std::string() : bin.filename().string());
    FileReplacement* file = files.Open(path);
    if (file == nullptr)
        return false;
    if (!binary) {
        // The JSON names the buffer by its URI, a string of its own.
        const std::string uri = "\"" + bin.filename().string() + "\"";
        FileReplacement* buffer = files.OpenNamed(bin.string(), path, uri);
        return buffer != nullptr && WriteBuffer(*buffer) && Put(*file, json.constData(), json.size());
    }
    // The header, the JSON chunk padded with spaces and the binary chunk.
    const std::uint32_t jsonLength = static_cast<std::uint32_t>(Padded(json.size()));
    const std::uint32_t header[5] = {0x46546C67u, 2u,
                                     static_cast<std::uint32_t>(12 + 8 + jsonLength + 8 + bufferLength),
                                     jsonLength, 0x4E4F534Au};
    const std::string spaces(jsonLength - json.size(), ' ');
    const std::uint32_t binHeader[2] = {static_cast<std::uint32_t>(bufferLength), 0x004E4942u};
    return Put(*file, header, sizeof header) && Put(*file, json.constData(), json.size()) &&
           Put(*file, spaces.data(), spaces.size()) && Put(*file, binHeader, sizeof binHeader) &&
           WriteBuffer(*file);
}

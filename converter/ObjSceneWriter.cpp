/*
 * Writes an export scene as OBJ text with its material library. The library is written first, then
 * the OBJ file: the line that names the library, the vertices of all meshes, their texture
 * positions, and last the faces. OBJ numbers vertices and texture positions through the whole
 * file, so Write carries a running offset for each from mesh to mesh. A failed step ends the
 * writing with false.
 */
#include "ObjSceneWriter.h"

#include <filesystem>

#include "BlockWriter.h"
#include "StagedFiles.h"

namespace {

bool EndLine(BlockWriter& out) {
    out.Add("\n");
    return out.EndItem();
}

// The number of EndLine calls in a full Write, given to the BlockWriter as its total; comment,
// mtllib, g and usemtl lines are not in it. A mesh of 4 positions, 4 texture positions and 2 faces
// counts 10. A new kind of line that ends with EndLine has to be added here too.
std::size_t LineCount(const ExportScene& scene) {
    std::size_t lines = 0;
    for (const ExportScene::Mesh& mesh : scene.meshes)
        lines += mesh.positions.size() + mesh.texturePositions.size() + mesh.FaceCount();
    return lines;
}

bool Vertices(BlockWriter& out, const ExportScene& scene) {
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        for (const auto& p : mesh.positions) {
            out.Add("v ");
            out.AddNumber(p[0]);
            out.Add(" ");
            out.AddNumber(p[1]);
            out.Add(" ");
            out.AddNumber(p[2]);
            if (!EndLine(out))
                return false;
        }
    }
    return true;
}

bool TexturePositions(BlockWriter& out, const ExportScene::Mesh& mesh) {
    for (const auto& uv : mesh.texturePositions) {
        out.Add("vt ");
        out.AddNumber(uv[0]);
        out.Add(" ");
        out.AddNumber(uv[1]);
        if (!EndLine(out))
            return false;
    }
    return true;
}

// Faces of a mesh whose vertices follow first vertices of other meshes; a textured
// mesh's corners name the texture position of the same number.
bool Faces(BlockWriter& out, const ExportScene::Mesh& mesh, unsigned long first, unsigned long firstTexture) {
    // The mesh's name serves as group and as material, so usemtl finds its material only where the
    // scene has one of that name.
    out.Add("g ");
    out.Add(mesh.name);
    out.Add("\nusemtl ");
    out.Add(mesh.name);
    out.Add("\n");
    const bool textured = !mesh.texturePositions.empty();
    // Runs on through all faces, as indices holds their corners end to end: faces of 3 and 4
    // corners take 0 to 2 and 3 to 6.
    std::size_t corner = 0;
    for (std::size_t f = 0; f < mesh.FaceCount(); ++f) {
        out.Add("f");
        for (const std::size_t end = corner + mesh.FaceSize(f); corner < end; ++corner) {
            out.Add(" ");
            out.AddNumber(first + mesh.indices[corner]);
            if (textured) {
                out.Add("/");
                out.AddNumber(firstTexture + mesh.indices[corner]);
            }
        }
        if (!EndLine(out))
            return false;
    }
    return true;
}

}  // namespace

// Both are kept as references and must outlive the writer.
ObjSceneWriter::ObjSceneWriter(const ExportScene& scene, Progress& progress) : scene(scene), progress(progress) {}

std::string ObjSceneWriter::Materials() const {
    std::string text = "# Written by Vantiro " VANTIRO_VERSION "\n";
    for (const ExportScene::Material& material : scene.materials) {
        text += "\nnewmtl " + material.name + "\nKd " + std::to_string(material.colour[0]) + " " +
                std::to_string(material.colour[1]) + " " + std::to_string(material.colour[2]) + "\n";
        if (!material.texture.empty())
            text += "map_Kd " + material.texture + "\n";
    }
    return text;
}

bool ObjSceneWriter::Write(StagedFiles& files, const std::string& path) const {
    std::filesystem::path mtl(path);
    mtl.replace_extension(".mtl");
    // Only the file name, without its folder, so that the two files can be moved together.
    const std::string libraryLine = "mtllib " + mtl.filename().string() + "\n";
    FileReplacement* library = files.OpenNamed(mtl.string(), path, libraryLine);
    if (library == nullptr || !library->Append(Materials()))
        return false;
    FileReplacement* file = files.Open(path);
    if (file == nullptr)
        return false;
    BlockWriter out(*file, progress, LineCount(scene));
    out.Add("# Written by Vantiro " VANTIRO_VERSION "\n");
    out.Add(libraryLine);
    if (!Vertices(out, scene))
        return false;
    for (const ExportScene::Mesh& mesh : scene.meshes)
        if (!TexturePositions(out, mesh))
            return false;
    // OBJ counts from 1, while the meshes' indices count from 0.
    unsigned long first = 1;
    unsigned long firstTexture = 1;
    for (const ExportScene::Mesh& mesh : scene.meshes) {
        if (!Faces(out, mesh, first, firstTexture))
            return false;
        // After a mesh of 8 vertices the next one starts at 9. The texture offset moves on its
        // own, as a mesh without texture positions adds none.
        first += mesh.positions.size();
        firstTexture += mesh.texturePositions.size();
    }
    return out.Flush();
}

#pragma once

#include <memory>
#include <string>

#include "ModelSource.h"

class ProgDlg;
class WriteProgress;
struct aiMesh;
struct aiScene;

// Writes a model in the file format that the output's extension names, through Assimp's
// exporters: each plane a face with the same corners, each textured triangle with the
// texture coordinates the view gives its corners. A failed write leaves no file behind.
class ShapeExporter {
public:
    explicit ShapeExporter(const ModelSource& source);

    // Whether the extension of path names a format that can be written.
    static bool Supported(const std::string& path);
    // The extensions of the formats, for messages: ".obj, .ply, ...".
    static std::string SupportedList();
    // Why the output's name (and the names made from it for the files beside it) cannot
    // be written into the file of the format path names, for a message; empty when it can.
    static std::string NameProblem(const std::string& path);
    // Writes the model to path, the bytes written moving the progress; false, with a
    // message on standard error, on failure.
    bool Write(const std::string& path, ProgDlg& progress) const;

private:
    // Writes the scene, and the texture beside it if one is named, through the staging
    // files; false, with the reason told, when any of them cannot be written.
    bool Save(const aiScene& scene, const char* formatId, unsigned preprocessing,
              const std::string& path, const std::string& besideTexture, WriteProgress& progress) const;

    std::unique_ptr<aiScene> BuildScene(const std::string& textureReference,
                                        bool embedTexture) const;
    aiMesh* TexturedMesh() const;
    aiMesh* PlainMesh() const;
    // Whether plane i is written without texture.
    bool Plain(int plane) const;
    // A texture image file beside path: path's name with the image's extension.
    std::string TextureBeside(const std::string& path) const;

    const ModelSource& source;
};

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <cstdint>
#include <string>
#include <vector>

#include "ExportScene.h"

class FileReplacement;
class Progress;
class StagedFiles;

// glTF 2.0 written from an export scene: one node whose mesh has a primitive for each of
// the scene's meshes, the embedded texture as an image in the buffer, the materials in
// the form that viewers without lighting options draw as the view does. The buffer is
// written straight from the meshes, in blocks, with the progress moving over them.
class GltfWriter {
public:
    GltfWriter(const ExportScene& scene, Progress& progress);

    // Writes path through files: a GLB when binary, else the JSON with its buffer in a
    // .bin file beside it. False when a file could not be written, or when a GLB could
    // not hold the scene (its lengths are 32-bit, so 4 GiB at most), which is told to
    // files as the reason.
    bool Write(StagedFiles& files, const std::string& path, bool binary);

private:
    // A part of the buffer: where it begins and how long it is.
    struct View {
        std::uint64_t offset;
        std::uint64_t length;
    };

    void Lay(const ExportScene::Mesh& mesh);
    int AddView(std::uint64_t length, int target);
    int AddAccessor(int view, int count, const char* type, int componentType);
    QJsonObject Material(unsigned index) const;
    QJsonObject Document(const std::string& bufferUri) const;
    QByteArray Json(const std::string& bufferUri) const;
    bool FitsGlb() const;
    // The buffer's bytes, the progress stepping over them.
    bool WriteBuffer(FileReplacement& file) const;

    const ExportScene& scene;
    Progress& progress;
    std::vector<View> views;
    QJsonArray bufferViews;
    QJsonArray accessors;
    QJsonArray primitives;
    int imageView = -1;
    std::uint64_t bufferLength = 0;
};

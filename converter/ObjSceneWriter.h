#pragma once

#include <string>

#include "ExportScene.h"

class Progress;
class StagedFiles;

// Wavefront OBJ written from an export scene, with its .mtl beside it: every vertex
// once, the textured mesh's texture positions once each, each mesh a group with its
// material. Numbers are written in the shortest form that reads back as the same float;
// the text goes out in blocks, the progress moving over them.
class ObjSceneWriter {
public:
    ObjSceneWriter(const ExportScene& scene, Progress& progress);

    // Writes path and its .mtl through files, each material's texture as the scene names
    // it. False when a file could not be written.
    bool Write(StagedFiles& files, const std::string& path) const;

private:
    std::string Materials() const;

    const ExportScene& scene;
    Progress& progress;
};

#pragma once

#include <string>

#include "ExportScene.h"

class Progress;
class StagedFiles;

// Binary little-endian PLY written from an export scene: every vertex once with its
// texture position (0 for the vertices of untextured planes) twice, as s and t, which
// Blender reads, and as texture_u and texture_v, which MeshLab and VTK read; each face
// its list of corners; the texture named by a "comment TextureFile" line. The data goes
// out in blocks, the progress moving over them.
class PlySceneWriter {
public:
    PlySceneWriter(const ExportScene& scene, Progress& progress);

    // Writes path through files; false when it could not be written.
    bool Write(StagedFiles& files, const std::string& path) const;

private:
    std::string Header() const;

    const ExportScene& scene;
    Progress& progress;
    bool wideCounts = false;
};

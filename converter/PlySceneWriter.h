#pragma once

#include <string>

class ProgDlg;
class StagingIoSystem;
struct aiScene;

// Binary little-endian PLY written from an export scene: every vertex once with its
// texture position (0 for the vertices of untextured planes) twice, as s and t, which
// Blender reads, and as texture_u and texture_v, which MeshLab and VTK read; each face
// its list of corners; the texture named by a "comment TextureFile" line. The data goes out in blocks, the progress moving over
// them.
class PlySceneWriter {
public:
    PlySceneWriter(const aiScene& scene, ProgDlg& progress);

    // Writes path through files; false when it could not be written.
    bool Write(StagingIoSystem& files, const std::string& path) const;

private:
    std::string Header() const;

    const aiScene& scene;
    ProgDlg& progress;
    bool wideCounts = false;
};

#pragma once

#include <string>

class ProgDlg;
class StagingIoSystem;
struct aiScene;

// Binary little-endian PLY written from an export scene: every vertex once with its
// texture position (texture_u, texture_v, as MeshLab and VTK name them; 0 for the
// vertices of untextured planes), each face its list of corners, and the texture named
// by a "comment TextureFile" line. The data goes out in blocks, the progress moving over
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

#pragma once

#include <string>

#include "ExportScene.h"

class Progress;
class StagedFiles;

// Binary STL written from an export scene of triangles: an 80-byte header naming Vantiro,
// the triangles' count, and each triangle with its own normal, worked out from its
// corners as they are written, before them. The data goes out in blocks, the progress
// moving over them.
class StlSceneWriter {
public:
    StlSceneWriter(const ExportScene& scene, Progress& progress);

    // Writes path through files; false when it could not be written.
    bool Write(StagedFiles& files, const std::string& path) const;

private:
    const ExportScene& scene;
    Progress& progress;
};

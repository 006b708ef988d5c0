#pragma once

#include <memory>
#include <vector>

#include "ModelSource.h"

class ProgDlg;
struct aiMesh;
struct aiScene;

// The scene an exporter writes, built in its final form: each vertex shared by the
// corners that have the same point and, in the textured mesh, the same texture
// position; polygons split into triangles where the format has none; the faces' indices
// of a mesh in one block that this object owns.
class ExportScene {
public:
    // How the meshes are built: polygons kept or split; the textured corners' (u, v) as
    // the view draws them (the reader's (s, t) over the texture's extent, v counted from
    // the image's bottom) or as plain parts of the image's width and height.
    struct Form {
        bool splitPolygons = false;
        bool pixelUv = false;
    };

    ExportScene();
    ~ExportScene();  // the faces are unhooked from the blocks before the scene goes
    ExportScene(const ExportScene&) = delete;
    ExportScene& operator=(const ExportScene&) = delete;

    // The textured triangles of source, one face each; progress steps over the passes.
    aiMesh* TexturedMesh(const ModelSource& source, const Form& form, ProgDlg& progress);
    // The other planes with a surface, each a face or its fan of triangles.
    aiMesh* PlainMesh(const ModelSource& source, const Form& form, ProgDlg& progress);

    std::unique_ptr<aiScene> scene;
    // The planes the meshes hold, whether split or not.
    int planesWritten = 0;

private:
    unsigned* NewBlock(std::size_t size);

    std::vector<std::unique_ptr<unsigned[]>> blocks;
};

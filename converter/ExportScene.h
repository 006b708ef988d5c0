#pragma once

#include <QByteArray>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "ModelSource.h"

class Progress;

// The scene an exporter writes, built in its final form: each vertex shared by the
// corners that have the same point and, in the textured mesh, the same texture
// position; polygons split into triangles where the format has none. Coordinates are
// single precision, as every format holds them.
class ExportScene {
public:
    // How the meshes are built: polygons kept or split; the textured corners' (u, v) as
    // the view draws them (the reader's (s, t) over the texture's extent, v counted from
    // the image's bottom) or as plain parts of the image's width and height.
    struct Form {
        bool splitPolygons = false;
        bool pixelUv = false;
    };

    // How a mesh's faces are drawn.
    struct Material {
        std::string name;
        // White under a texture, so that the texture shows its own colours.
        std::array<float, 3> colour;
        // Drawn with the texture: the image file that texture names, or the scene's image.
        bool textured;
        // The image file beside the output, as the output names it; empty for none.
        std::string texture;
    };

    // Vertices and the faces that index them: each face a run of corners in indices.
    struct Mesh {
        std::string name;
        std::vector<std::array<float, 3>> positions;
        // The (u, v) of each vertex; none in a mesh without texture.
        std::vector<std::array<float, 2>> texturePositions;
        std::vector<unsigned> indices;
        // The number of corners of each face; empty where every face is a triangle.
        std::vector<unsigned> faceSizes;
        unsigned material = 0;

        std::size_t FaceCount() const;
        unsigned FaceSize(std::size_t face) const;
    };

    // The scene of source: a mesh of the textured triangles, whose material names
    // textureReference (none when empty) or, with embedImage, the scene's image; and a
    // mesh of the other planes with a surface. A mesh without faces is left out, and a
    // model without planes has none, however many points it claims. Progress steps over
    // the passes.
    ExportScene(const ModelSource& source, const Form& form, const std::string& textureReference, bool embedImage,
                Progress& progress);

    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    // The image that the file holds (glTF's), as a PNG or JPEG file; empty for none.
    QByteArray image;
    bool imageJpeg = false;
    // The planes the meshes hold, whether split or not.
    int planesWritten = 0;

private:
    // The textured triangles of source, one face each.
    Mesh TexturedMesh(const ModelSource& source, const Form& form, Progress& progress);
    // The other planes with a surface, each a face or its fan of triangles.
    Mesh PlainMesh(const ModelSource& source, const Form& form, Progress& progress);
    void Add(Mesh mesh, Material material);
};

/*
 * Writes an import shape as two text files matched by order: both take their planes from
 * ForEachPlane, so the nth plane line of one belongs to the nth of the other. Each count is
 * written ahead of its lines, so the walk must yield exactly planeCount planes. The shape must be
 * built beforehand and outlive the writer.
 */
#include "FstWriter.h"

#include <assimp/scene.h>

#include "BlockWriter.h"
#include "ImportShape.h"

FstWriter::FstWriter(const ImportShape& shape, Progress& progress) : shape(shape), progress(progress) {}

bool FstWriter::WriteShape(FileReplacement& file) const {
    const std::size_t pointCount = shape.points.Count();
    BlockWriter out(file, progress, pointCount + shape.planeCount);
    out.Add("1 FSTShape\n1\n0\n");
    out.AddNumber(static_cast<unsigned long>(pointCount));
    out.Add("\n");
    const float* p = shape.points.coordinates.data();
    for (std::size_t i = 0; i < pointCount; ++i, p += 3) {
        out.AddNumber(p[0]);
        out.Add(" ");
        out.AddNumber(p[1]);
        out.Add(" ");
        out.AddNumber(p[2]);
        out.Add("\n");
        if (!out.EndItem())
            return false;
    }
    out.AddNumber(static_cast<unsigned long>(shape.planeCount));
    out.Add("\n");
    const bool whole = shape.ForEachPlane([&](const ImportShape::Part& part, unsigned f) {
        const aiFace& face = part.mesh->mFaces[f];
        out.Add("0 ");
        out.AddNumber(static_cast<unsigned long>(face.mNumIndices));
        for (unsigned k = 0; k < face.mNumIndices; ++k) {
            out.Add(" ");
            // Turns the mesh's own vertex number into the shape's point number; a face left out
            // may have corners without one.
            out.AddNumber(static_cast<unsigned long>(part.pointOf[face.mIndices[k]]));
        }
        out.Add("\n");
        return out.EndItem();
    });
    return whole && out.Flush();
}

bool FstWriter::WriteTexCoords(FileReplacement& file, const std::string& imageName, int width,
                               int height) const {
    BlockWriter out(file, progress, shape.planeCount);
    out.Add(imageName);
    out.Add("\n");
    out.AddNumber(static_cast<unsigned long>(shape.planeCount));
    out.Add("\n");
    const bool whole = shape.ForEachPlane([&](const ImportShape::Part& part, unsigned f) {
        // Polygons of four or more corners get the filler line too, keeping one line per plane.
        if (!shape.Textured(part, f)) {
            out.Add(untexturedLine);
            return out.EndItem();
        }
        float positions[6];
        // With extent 1 and no lift, (u, v) = (0.25, 0.25) in a 200 x 100 image gives x 50, y 75.
        shape.PixelPositions(part.mesh->mFaces[f], *part.mesh, width, height, positions);
        for (int k = 0; k < 6; ++k) {
            out.AddNumber(positions[k]);
            out.Add(k < 5 ? " " : "\n");
        }
        return out.EndItem();
    });
    return whole && out.Flush();
}

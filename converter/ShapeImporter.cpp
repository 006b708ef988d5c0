/*
 * Turns a model into an FST shape and the files beside it, one step feeding the next: load the
 * source, find an image, build the shape, report what was lost, then stage and commit the files.
 * Nothing is staged until the shape is known to have planes, so the earlier failures leave the
 * output untouched. A missing image does not stop the conversion; only the texture is dropped.
 */
#include "ShapeImporter.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "FileExtension.h"
#include "FstWriter.h"
#include "ImportShape.h"
#include "ImportSource.h"
#include "ImportTexture.h"
#include "Progress.h"
#include "StagedFiles.h"

namespace {

// Writes one staged file; false when it was refused, could not be made or not written.
template <class Write>
bool WriteStaged(FileReplacement* file, Progress& progress, const std::string& path, Write write) {
    progress.SetWindowText("Writing " + path + "..");
    progress.SetPos(0);
    return file != nullptr && write(*file);
}

}  // namespace

ShapeImporter::ShapeImporter(Progress& progress) : progress(progress) {}

bool ShapeImporter::Writes(const std::string& path) {
    return FileExtension::Of(path) == "fsd";
}

bool ShapeImporter::Convert(const std::string& model, const std::string& out) {
    progress.SetWindowText("Reading " + model + "..");
    progress.SetRange(0, 100);
    ImportSource source;
    if (!source.Load(model, progress))
        return false;
    ImportTexture texture;
    // The emptiness test must come first, as it guards the index 0. Only the first textured
    // material is tried, even when its image fails to load.
    const bool textureTaken =
        !source.texturedMaterials.empty() &&
        texture.Load(*source.scene, source.TextureReference(source.texturedMaterials[0]), model);
    progress.SetWindowText("Building the shape for " + out + "..");
    progress.SetPos(0);
    ImportShape shape;
    // Without a loaded image no material is named to Build as the textured one.
    shape.Build(source, textureTaken ? std::optional(source.texturedMaterials[0]) : std::nullopt, texture.width,
                progress);
    if (shape.planeCount == 0) {
        std::fprintf(stderr, "vantiro-convert: the model has no planes to write\n");
        return false;
    }
    Tell(source, shape, textureTaken);
    // An image can load and still go unused, when no plane came out textured; Save then gets null
    // and writes neither image nor .tx.
    return Save(shape, shape.texturedCount > 0 ? &texture : nullptr, out);
}

// These messages are notices only: none stops the conversion, and one model can bring several of
// them.
void ShapeImporter::Tell(const ImportSource& source, const ImportShape& shape, bool textureTaken) {
    if (const std::string dropped = source.Dropped(); !dropped.empty())
        std::fprintf(stderr, "vantiro-convert: left out, as FST cannot hold them: %s\n", dropped.c_str());
    if (shape.leftOut > 0)
        std::fprintf(stderr, "vantiro-convert: %zu faces left out: points, lines, or corners that are no finite "
                             "number\n", shape.leftOut);
    if (textureTaken && shape.texturedCount == 0)
        std::fprintf(stderr, "vantiro-convert: the model is written without texture: FST textures only triangles, "
                             "with texture positions within single precision\n");
    // The first material is not counted among the others: with three textured materials the
    // message speaks of 2 more.
    if (textureTaken && source.texturedMaterials.size() > 1)
        std::fprintf(stderr, "vantiro-convert: %zu triangles of %zu more textured materials written without "
                             "texture: FST holds the image of one, the first\n", shape.otherTextured,
                     source.texturedMaterials.size() - 1);
}

// The image first, so that a file in its way is refused before the long writes; the shape
// file last, so that it appears only with the files beside it.
bool ShapeImporter::Save(const ImportShape& shape, const ImportTexture* texture, const std::string& out) const {
    // Cuts the four characters of ".fsd", so out must be a path that Writes accepts: "out/car.fsd"
    // gives "out/car", and then "out/car.tx".
    const std::string base = out.substr(0, out.size() - 4);
    const std::string texCoordsPath = base + ".tx";
    StagedFiles files;
    const FstWriter writer(shape, progress);
    bool written = true;
    if (texture != nullptr) {
        const std::string imagePath = base + texture->extension;
        const std::string imageName = std::filesystem::path(imagePath).filename().string();
        written = files.Stage(imagePath, texture->foundPath, texture->bytes.constData(),
                              std::size_t(texture->bytes.size()));
        // After a failed Stage the .tx is not even opened, so the error told is that of the image.
        written = written && WriteStaged(files.OpenBeside(texCoordsPath, out), progress, texCoordsPath,
                                         [&](FileReplacement& file) {
                                             return writer.WriteTexCoords(file, imageName, texture->width,
                                                                          texture->height);
                                         });
    } else {
        // Only notes the removal, which Commit carries out. A refusal is not seen here but makes
        // Commit fail.
        files.Remove(texCoordsPath, out);
    }
    written = written && WriteStaged(files.Open(out), progress, out,
                                     [&](FileReplacement& file) { return writer.WriteShape(file); });
    if (written && files.Commit(out))
        return true;
    std::fprintf(stderr, "vantiro-convert: cannot write %s: %s\n", out.c_str(), files.ErrorAbout(out).c_str());
    return false;
}

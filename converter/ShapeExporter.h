#pragma once

#include <string>

#include "ExportScene.h"
#include "ModelSource.h"

class Progress;

// Writes a model in the file format that the output's extension names: each plane a face
// with the same corners, each textured triangle with the texture coordinates the view
// draws at its corners, or the plain pixel positions. A failed write leaves no file
// behind.
class ShapeExporter {
public:
    // A format that can be written: a row of the table of formats.
    struct Format;

    // The shape of source is released once the scene is built; progress tells both steps.
    ShapeExporter(ModelSource& source, bool pixelUv, Progress& progress);

    // Whether the extension of path names a format that can be written.
    static bool Supported(const std::string& path);
    // The extensions of the formats, for messages: ".obj, .ply, ...".
    static std::string SupportedList();
    // Why the output's name (and the names made from it for the files beside it) cannot
    // be written into the file of the format path names, for a message; empty when it can.
    static std::string NameProblem(const std::string& path);
    // The path with its control characters shown as '?', so that a message stays one line.
    static std::string Printable(std::string path);
    // Writes the model to path; false, with a message on standard error, on failure.
    bool Write(const std::string& path);

private:
    // Writes the scene, and the texture beside it if one is named, through the staged
    // files; false, with the reason told, when any of them cannot be written.
    bool Save(const ExportScene& scene, const Format& format, const std::string& path,
              const std::string& besideTexture) const;
    // A texture image file beside path: path's name with the image's extension.
    std::string TextureBeside(const std::string& path) const;

    ModelSource& source;
    const bool pixelUv;
    Progress& progress;
};

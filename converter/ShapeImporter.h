#pragma once

#include <string>

class ImportShape;
class ImportSource;
class ImportTexture;
class Progress;

// Writes a model of any format that Assimp reads as an FST model: OUT.fsd, OUT.tx and the
// texture image beside them, all staged and put in place together as the exports' files
// are; what FST cannot hold is left out and told.
class ShapeImporter {
public:
    explicit ShapeImporter(Progress& progress);

    // Whether path names an FST shape file, which an import writes.
    static bool Writes(const std::string& path);
    // Reads model and writes it to out (a .fsd path); false, with a message on standard
    // error, when it cannot be read or written, and then every file is as it was.
    bool Convert(const std::string& model, const std::string& out);

private:
    static void Tell(const ImportSource& source, const ImportShape& shape, bool textureTaken);
    // texture: null for a shape without texture, whose .tx file, should one belong to the
    // output replaced, is removed.
    bool Save(const ImportShape& shape, const ImportTexture* texture, const std::string& out) const;

    Progress& progress;
};

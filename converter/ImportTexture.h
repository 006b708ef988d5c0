#pragma once

#include <QByteArray>
#include <string>

struct aiScene;

// The texture image of an import, from its file beside the model or from inside the
// model: the bytes to write beside the FST files, as found when they are PNG or JPEG of a
// depth that the viewer shows, otherwise the image as PNG; and its size, which the pixel
// positions are counted in.
class ImportTexture {
public:
    // Finds and reads the image that reference names in scene, read from modelPath;
    // false, with a message on standard error, when it cannot be had.
    bool Load(const aiScene& scene, const std::string& reference, const std::string& modelPath);

    QByteArray bytes;
    // ".png" or ".jpg", after what bytes hold.
    std::string extension;
    // The image file as found beside the model; empty for one inside it.
    std::string foundPath;
    int width = 0;
    int height = 0;

private:
    bool ReadFound(const std::string& reference, const std::string& modelPath);
    bool TakeEmbedded(const aiScene& scene, const std::string& reference);
    // Sets extension, width and height from bytes, encoding them as PNG unless they are
    // PNG or JPEG that the viewer shows; false when they are no image that Qt reads.
    bool Settle();
};

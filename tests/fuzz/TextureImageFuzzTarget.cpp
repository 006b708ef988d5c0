// Image files of any content through the texture decoder and the whole upload: a file
// that decodes gives pixels in the upload layout, packed rows for its width, height and
// depth, and becomes a texture of its size; one that does not is reported by name.

#include <QOpenGLContext>
#include <QWindow>
#include <GL/gl.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzHost.h"
#include "GlSurface.h"
#include "GlView.h"
#include "TextureImage.h"

namespace {

// The view lives until the process ends, as the main window's does.
GlView* view = nullptr;
int largestSide = 0;

void CheckDecoded(const TextureImage& image) {
    FuzzHost::Expect(image.width > 0 && image.height > 0, "a decoded image has pixels");
    FuzzHost::Expect((image.bitsPerPixel > 0 && image.bitsPerPixel % 8 == 0) || image.bitsPerPixel == 1,
                     "whole bytes per pixel, or one bit");
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * image.bitsPerPixel + 7) / 8;
    FuzzHost::Expect(image.pixels.size() == rowBytes * image.height, "packed rows");
}

}  // namespace

// A context needs a display: the offscreen platform takes one from DISPLAY.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    auto* surface = new QWindow;
    GlSurface::MakeOpenGL(*surface);
    view = new GlView;
    view->Bind(surface);
    FuzzHost::Expect(view->renderContext != nullptr && view->renderContext->makeCurrent(surface),
                     "an OpenGL context (is a display set?)");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    view->renderContext->doneCurrent();
    return 0;
}

// The file has no suffix, so that the decoder goes by the content alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzHost::WriteFile("image", data, size);
    if (!FuzzHost::ImageWithinBudget(path, data, size))
        return 0;
    TextureImage image;
    const bool decoded = image.Load(path, largestSide);
    if (decoded)
        CheckDecoded(image);
    if (decoded && !FuzzHost::ImageWithinBudget(image.width, image.height))
        return 0;
    std::pair<int, int> textureSize;
    view->LoadTexture(view->textureName, textureSize, path);
    const std::vector<std::string> messages = FuzzHost::TakeMessages();
    if (!decoded) {
        FuzzHost::Expect(textureSize == std::make_pair(0, 0), "no texture from an image that does not decode");
        FuzzHost::Expect(messages == std::vector<std::string>{"Cannot load image " + path + "\n"},
                         "an image that does not decode is reported by name");
    } else if (image.bitsPerPixel == 8 || image.bitsPerPixel == 24 || image.bitsPerPixel == 32) {
        FuzzHost::Expect(textureSize == std::make_pair(image.width, image.height), "a texture of the image's size");
        FuzzHost::Expect(messages.empty(), "no message for an image that uploads");
    } else {
        FuzzHost::Expect(textureSize == std::make_pair(0, 0), "no texture of a refused depth");
        FuzzHost::Expect(messages == std::vector<std::string>{"Can read only 8,24 or 32 bits images!"},
                         "a refused depth is reported");
    }
    return 0;
}

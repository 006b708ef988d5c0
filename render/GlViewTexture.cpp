#include "GlView.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Progress.h"
#include "TextureImage.h"
#include "Voice.h"

namespace {

// The power of two that GLU scales a side to: the one below, or the one above from one
// and a half times the one below on.
int NearestPowerOfTwo(int side) {
    int power = 1;
    while (power <= side / 2)
        power *= 2;
    return side - power >= power / 2 && side != power ? power * 2 : power;
}

// Scales an image whose sides are not powers of two before the mipmaps are built, as GLU
// would: Mesa's GLU leaves the top row of the full-size level black when it scales the
// width alone. Both buffers hold packed rows, so GLU reads and writes them with an
// alignment of 1; its default of 4 would pad the rows of an image 1 or 2 pixels wide (or
// 1 to 3 grey pixels) and write past the end of the scaled buffer. The decoded pixels go
// once scaled, before the mipmaps are built.
void BuildMipmaps(TextureImage& image, GLenum format) {
    const int components = image.bitsPerPixel / 8;
    const int width = NearestPowerOfTwo(image.width);
    const int height = NearestPowerOfTwo(image.height);
    if (width == image.width && height == image.height) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE,
                          image.pixels.data());
        return;
    }
    std::vector<unsigned char> scaled(static_cast<std::size_t>(width) * height * components);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gluScaleImage(format, image.width, image.height, GL_UNSIGNED_BYTE, image.pixels.data(),
                  width, height, GL_UNSIGNED_BYTE, scaled.data());
    glPopClientAttrib();
    image.pixels = {};
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE,
                      scaled.data());
}

}  // namespace

// GLU scales through two images of 16-bit components, the source's size and the scaled
// size; it builds each smaller level from the one above in buffers of its own, and the
// texture keeps every level, a colour texel in four bytes. Mesa holds the first level in
// storage of its own until the second comes, then makes the storage of every level and
// copies it there: the first level twice at once.
std::uint64_t GlView::UploadPeakBytes(const std::string&, int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    const std::uint64_t components = std::uint64_t(bitsPerPixel) / 8;
    const std::uint64_t source = std::uint64_t(width) * std::uint64_t(height) * components;
    const std::uint64_t scaledPixels = std::uint64_t(NearestPowerOfTwo(width)) * std::uint64_t(NearestPowerOfTwo(height));
    const std::uint64_t scaled = scaledPixels * components;
    const std::uint64_t texel = components == 1 ? 1 : 4;
    const std::uint64_t storage = scaledPixels * texel * 4 / 3 + scaledPixels * texel;
    const std::uint64_t mipmapWork = scaled / 2;
    if (scaledPixels == std::uint64_t(width) * std::uint64_t(height))
        return storage + mipmapWork;
    return std::max(scaled + 2 * (source + scaled), scaled + storage + mipmapWork);
}

void GlView::LoadTexture(unsigned int& slot, std::pair<int, int>& size, std::string fileName) {
    size = {0, 0};
    if (!MakeCurrent())
        return;
    glEnable(GL_TEXTURE_2D);
    if (UploadTexture(slot, fileName) == 1)
        size = {textureWidth, textureHeight};
    // A message box of the upload runs the event loop, and a repaint in it releases the
    // context: make it current again so that the disable reaches it.
    MakeCurrent();
    glDisable(GL_TEXTURE_2D);
    DoneCurrent();
}

int GlView::UploadTexture(unsigned int& slot, std::string fileName) {
    GLint largestSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    TextureImage image;
    if (!image.Open(fileName, largestSide, UploadPeakBytes))
        return 0;
    const std::unique_ptr<Progress> progress = Voice::Program().ShowProgress();
    progress->SetRange(0, 1);
    progress->SetPos(0);
    progress->SetWindowText("Loading texture..");
    // The previous model's texture is not used again.
    glDeleteTextures(1, &slot);
    glGenTextures(1, &slot);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, slot);
    textureWidth = image.width;
    textureHeight = image.height;
    if (!image.CheckDepth())
        return 0;
    const GLenum format = image.bitsPerPixel == 8 ? GL_LUMINANCE : image.bitsPerPixel == 24 ? GL_BGR_EXT : GL_BGRA_EXT;
    progress->SetWindowText("Generating midmaps..");
    BuildMipmaps(image, format);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    return 1;
}

// Image files of any content through the texture decoder: a file that decodes gives
// pixels in the upload layout, packed rows for its width, height and depth.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "TextureImage.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    return 0;
}

// The file has no suffix, so that the decoder goes by the content alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextureImage image;
    if (!image.Load(FuzzHost::WriteFile("image", data, size)))
        return 0;
    FuzzHost::Expect(image.width > 0 && image.height > 0, "a decoded image has pixels");
    FuzzHost::Expect((image.bitsPerPixel > 0 && image.bitsPerPixel % 8 == 0) || image.bitsPerPixel == 1,
                     "whole bytes per pixel, or one bit");
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * image.bitsPerPixel + 7) / 8;
    FuzzHost::Expect(image.pixels.size() == rowBytes * image.height, "packed rows");
    return 0;
}

// Texture-coordinate files of any content: the name-only pass, then full passes with an
// image size and with the size (0, 0) of an image that failed to load.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FstShape.h"
#include "FuzzHost.h"
#include "LineFile.h"
#include "NumberParser.h"

namespace {

// Shapes up to this many planes are matched to the file's count; a file that declares
// more, or a negative count, meets a shape of a few planes and the mismatch message.
constexpr int largestMatchedCount = 1 << 16;

int DeclaredCount(const std::string& path) {
    LineFile file;
    file.Open(path);
    file.ReadLine();
    const std::string line = file.ReadLine();
    return NumberParser::ParseInt(line.data(), line.data() + line.size());
}

bool IsExtent(double extent) {
    int exponent = 0;
    return extent == 0.0 || std::isinf(extent) || std::frexp(extent, &exponent) == 0.5;
}

void FullPass(FstShape& shape, const std::string& path, int width, int height, const std::string& name) {
    std::string imageName;
    const int result = shape.ReadTexCoords(path, width, height, imageName);
    FuzzHost::Expect(imageName == name, "both passes read the same name");
    const std::vector<std::string> messages = FuzzHost::TakeMessages();
    for (const std::string& text : messages)
        FuzzHost::Expect(text == "Texture file does not match fsd file!", "unexpected message: " + text);
    FuzzHost::Expect(result == (messages.empty() ? 1 : 0), "a mismatch and only a mismatch gives 0");
    if (result == 0)
        return;
    FuzzHost::Expect(shape.texCoordCount == shape.planeCount, "one record per plane");
    FuzzHost::Expect(IsExtent(shape.textureExtent), "the extent is a power of two, 0 or infinite");
    double sum = 0.0;
    for (int i = 0; i < shape.texCoordCount; ++i)
        sum += shape.texCoords[i].s1 + shape.texCoords[i].t3;
    volatile double kept = sum;  // so that the reads are not optimised away
    (void)kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzHost::WriteFile("model.tx", data, size);
    std::string name = "unchanged";
    FstShape shape;
    FuzzHost::Expect(shape.ReadTexCoords(path, -1, -1, name) == 1, "the name-only pass opens the file");
    FuzzHost::Expect(FuzzHost::TakeMessages().empty(), "the name-only pass shows nothing");
    const int count = DeclaredCount(path);
    shape.planeCount = count >= 0 && count <= largestMatchedCount ? count : 3;
    FullPass(shape, path, 256, 128, name);
    FullPass(shape, path, 0, 0, name);
    return 0;
}

// Texture-coordinate files of any content: the name-only pass, then full passes with an
// image size and with the size (0, 0) of an image that failed to load, and the file with a
// hole inside against the bytes before the hole.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "FstShape.h"
#include "FuzzHost.h"
#include "LineFile.h"
#include "ModelRead.h"
#include "NumberParser.h"
#include "PlaneLineReader.h"
#include "ShapeAllocator.h"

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

// The same texture-coordinate records, bit for bit.
bool SameRecords(const FstShape& a, const FstShape& b) {
    const std::size_t bytes = sizeof(PlaneTexCoords) * static_cast<std::size_t>(b.texCoordCount);
    return a.texCoordCount == b.texCoordCount && (bytes == 0 || std::memcmp(a.texCoords, b.texCoords, bytes) == 0);
}

// The same records and the same extent.
bool SameTexture(const FstShape& a, const FstShape& b) {
    return SameRecords(a, b) && (a.textureExtent == b.textureExtent ||
                                 (std::isnan(a.textureExtent) && std::isnan(b.textureExtent)));
}

// Files of up to this many planes are also read with a shape, as a model's load reads them.
constexpr int largestReadWithShapeCount = 4096;

// The read of a model with as many planes as the file declares, its parts of the plane
// lines sized from the file as those of a file of a few megabytes are, about four: the full
// pass makes of what it read the records the pass alone reads.
void CheckReadWithShape(const FstShape& read, const std::string& baseName, int width, int height, std::size_t size) {
    std::string fsd = "1 FSTShape\n1\n0\n0\n" + std::to_string(read.planeCount) + "\n";
    for (int j = 0; j < read.planeCount; ++j)
        fsd += "0 0\n";
    FuzzHost::WriteFile(baseName.substr(baseName.find_last_of('/') + 1) + ".fsd",
                        reinterpret_cast<const std::uint8_t*>(fsd.data()), fsd.size());
    ModelRead::Sizes sizes;
    sizes.smallestLinePart = std::max<off_t>(1, static_cast<off_t>(size / 4));
    ModelRead modelRead(baseName + ".fsd", baseName + ".tx", sizes);
    FstShape shape;
    shape.LoadFsd(modelRead);
    std::string imageName;
    FuzzHost::Expect(shape.ReadTexCoords(baseName + ".tx", width, height, imageName, &modelRead) == 1,
                     "the pass with the shape's read completes");
    FuzzHost::Expect(SameTexture(shape, read), "the pass with the shape's read gives the records the pass reads");
}

// The plane lines read in three parts give the numbers of the lines read one by one.
void CheckReadInParts(int count, const std::string& path) {
    LineFile file;
    if (!file.Open(path))
        return;
    file.ReadLine();
    file.ReadLine();
    const off_t first = file.Offset();
    struct stat status {};
    stat(path.c_str(), &status);
    std::vector<PlaneTexCoords> numbers(static_cast<std::size_t>(count));
    const std::atomic<bool> stop = false;
    FuzzHost::Expect(PlaneLineReader::Read(path, first, status.st_size, count, 3, numbers.data(), stop),
                     "the lines are read in parts");
    for (const PlaneTexCoords& record : numbers) {
        const PlaneTexCoords line = FstShape::ReadTexCoordLine(file.ReadLine());
        FuzzHost::Expect(std::memcmp(&record, &line, sizeof line) == 0,
                         "the lines read in parts give the numbers of the lines read one by one");
    }
}

// A hole inside the file ends it: the same name, result, message, records and extent as
// the file of the bytes before the hole.
void CheckHoleInside(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;  // no byte to follow a hole
    const FuzzHost::SparseFile file = FuzzHost::WriteHoledFile("holed.tx", data, size);
    const int count = DeclaredCount(file.heldPath);
    FstShape held;
    FstShape shape;
    held.planeCount = shape.planeCount = count >= 0 && count <= largestMatchedCount ? count : 3;
    std::string heldName;
    const int heldResult = held.ReadTexCoords(file.heldPath, 256, 128, heldName);
    const std::vector<std::string> heldMessages = FuzzHost::TakeMessages();
    std::string name;
    const int result = shape.ReadTexCoords(file.path, 256, 128, name);
    FuzzHost::Expect(result == heldResult && name == heldName && FuzzHost::TakeMessages() == heldMessages &&
                         SameTexture(shape, held),
                     "the file with a hole inside reads as the bytes before the hole");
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
    if (count == shape.planeCount && shape.texCoordCount == count && count <= largestReadWithShapeCount) {
        CheckReadWithShape(shape, path.substr(0, path.size() - 3), 256, 128, size);
        // The same bytes followed by a hole of a terabyte give what the bytes before the
        // hole give.
        const FuzzHost::SparseFile sparse = FuzzHost::WriteSparseFile("sparse.tx", data, size);
        FstShape held;
        held.planeCount = count;
        std::string heldName;
        if (held.ReadTexCoords(sparse.heldPath, 256, 128, heldName) == 1)
            CheckReadWithShape(held, sparse.path.substr(0, sparse.path.size() - 3), 256, 128, size);
    }
    if (count == shape.planeCount && shape.texCoordCount == count)
        CheckReadInParts(count, path);
    FullPass(shape, path, 0, 0, name);
    CheckHoleInside(data, size);
    return 0;
}

// Shape files of any content: the token reader on its own, in a mix of its three reads,
// then LoadFsd into a shape that holds a model already, against which the read with its
// sizes lowered (so that the file is read in parts as a large one is), the reader of a last
// object in parts alone, and both reads of the same file made to claim a terabyte, and of
// the file with a hole inside, are checked.
//
// A negative or unbackable count makes LoadFsd show "Low memory!" and end the process,
// as it must: the files whose counts would do so are left out (FuzzModel::CountsFit).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FsdPartsReader.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "FuzzHost.h"
#include "FuzzModel.h"
#include "ModelRead.h"
#include "ProgDlg.h"

namespace {

// Enough reads to run past the end of the file, where every read must go on yielding
// a value.
void ReadTokens(const std::string& path, std::size_t size) {
    FstTokenReader reader;
    FuzzHost::Expect(reader.Open(path) == 1, "the reader opens a written file");
    const std::size_t reads = 2 * size + 16;
    for (std::size_t i = 0; i < reads; ++i) {
        switch (i % 3) {
        case 0: reader.ReadInt(); break;
        case 1: reader.ReadDouble(); break;
        default: reader.ReadLine(); break;
        }
    }
}

// Every point, plane and index the shape holds is looked at, so that the sanitizers see
// an array that is shorter than its count.
void CheckShape(const FstShape& shape, int result) {
    FuzzHost::Expect(shape.pointCount >= 0 && shape.planeCount >= 0, "counts are not negative");
    FuzzHost::Expect(result == 0 || result == shape.pointCount, "LoadFsd returns the point count or 0");
    double sum = 0.0;
    for (std::int64_t i = 0; i < 3 * std::int64_t{shape.pointCount}; ++i)
        sum += shape.points[i];
    long long indices = 0;
    for (int j = 0; j < shape.planeCount; ++j) {
        const Plane* plane = shape.planes[j];
        FuzzHost::Expect(plane != nullptr, "every plane is read");
        FuzzHost::Expect(plane->vertexCount >= 0, "vertex counts are not negative");
        for (int k = 0; k < plane->vertexCount; ++k)
            indices += plane->vertices[k];
    }
    // Kept, so that the reads are not optimised away.
    volatile double keptSum = sum;
    volatile long long keptIndices = indices;
    (void)keptSum;
    (void)keptIndices;
}

// Tokens of the file: runs of bytes other than space, LF, CR and 0. The reader drops the
// rest of a chunk from a 0 byte on, which can only take tokens away.
std::int64_t TokenCount(const std::uint8_t* data, std::size_t size) {
    std::int64_t tokens = 0;
    bool inToken = false;
    for (std::size_t i = 0; i < size; ++i) {
        const bool separator = data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == 0;
        tokens += !separator && !inToken;
        inToken = !separator;
    }
    return tokens;
}

// Nothing is made up past the end of the file: a shape read from it holds no more values
// than the file has tokens. A token cut at a chunk's end can give a value of its own
// once per 128 bytes or so, hence the allowance.
void CheckNothingMadeUp(const FstShape& shape, std::int64_t tokens, std::size_t size) {
    std::int64_t values = 3 * std::int64_t{shape.pointCount};
    for (int j = 0; j < shape.planeCount; ++j)
        values += 2 + shape.planes[j]->vertexCount;
    FuzzHost::Expect(values <= tokens + static_cast<std::int64_t>(size / 64) + 1, "values read past the end of the file");
}

// Loads the file into a shape that holds the square; the shape's values are checked
// against the file when the file replaced the square's points. Whether the user was told
// that the file ends early.
bool Load(FstShape& shape, const std::string& path, std::int64_t tokens = -1, std::size_t size = 0) {
    const double* before = shape.points;
    const int result = shape.LoadFsd(path);
    bool endsEarly = false;
    for (const std::string& text : FuzzHost::TakeMessages()) {
        endsEarly = endsEarly || text == "File " + path + " ends early!";
        FuzzHost::Expect(text == "File " + path + " is not FST file!" || text == "File " + path + " ends early!",
                         "unexpected message: " + text);
    }
    CheckShape(shape, result);
    if (tokens >= 0 && shape.points != before)
        CheckNothingMadeUp(shape, tokens, size);
    return endsEarly;
}

const std::string square = "1 FSTShape\n1\n0\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2\n7 3 0 1 2\n8 4 0 2 3 1\n";

// A shape that holds a model already, for a read to replace.
void LoadSquare(FstShape& shape) {
    Load(shape, FuzzHost::WriteFile("square.fsd", reinterpret_cast<const std::uint8_t*>(square.data()), square.size()));
}

// The points and planes of shape are those LoadFsd read into loaded.
void ExpectSameShape(const FstShape& shape, const FstShape& loaded, const std::string& reader) {
    FuzzHost::Expect(shape.pointCount == loaded.pointCount && shape.planeCount == loaded.planeCount,
                     reader + " reads the counts LoadFsd reads");
    const std::size_t pointBytes = 3 * sizeof(double) * static_cast<std::size_t>(shape.pointCount);
    FuzzHost::Expect(pointBytes == 0 || std::memcmp(shape.points, loaded.points, pointBytes) == 0,
                     reader + " reads the points LoadFsd reads");
    for (int j = 0; j < shape.planeCount; ++j) {
        const Plane& a = *shape.planes[j];
        const Plane& b = *loaded.planes[j];
        FuzzHost::Expect(a.attribute == b.attribute && a.vertexCount == b.vertexCount &&
                             std::equal(a.vertices, a.vertices + a.vertexCount, b.vertices),
                         reader + " reads the planes LoadFsd reads");
    }
}

// The read of the same file with its sizes lowered, so that it reads the file in parts as it
// reads a large one, takes the points and planes that LoadFsd reads, telling that the file
// ends early where LoadFsd tells it. Its chunks are sized from the file as a file of a few
// megabytes is cut, into about four.
void CheckReadInParts(const FstShape& loaded, const std::string& path, std::size_t size, bool endsEarly) {
    FstShape shape;
    LoadSquare(shape);
    ModelRead::Sizes sizes;
    sizes.chunkBytes = std::max<off_t>(16, static_cast<off_t>(size / 4));
    sizes.shapeInPartsFrom = 0;
    ModelRead read(path, {}, sizes);
    shape.LoadFsd(read);
    const std::vector<std::string> told = FuzzHost::TakeMessages();
    FuzzHost::Expect(std::count(told.begin(), told.end(), "File " + path + " ends early!") == (endsEarly ? 1 : 0),
                     "the read in parts tells what LoadFsd tells");
    ExpectSameShape(shape, loaded, "the read in parts");
}

// Read by the parts reader alone in parts of a few bytes, the file gives the shape LoadFsd
// reads, whether the parts reader takes the object or refuses it.
void CheckPartsReader(const FstShape& loaded, const std::string& path, std::size_t size) {
    FstShape shape;
    LoadSquare(shape);
    FstTokenReader reader;
    if (reader.Open(path) == 0 || reader.ReadLine() != "1 FSTShape")
        return;
    ProgDlg progress;
    progress.Create();
    const std::atomic<bool> stop = false;
    FsdPartsReader parts(path, static_cast<off_t>(size), 3, 7, stop);
    shape.ReadObjects<Progress>(reader, progress, &parts);
    ExpectSameShape(shape, loaded, "the parts reader");
}

// LoadFsd of the file into a shape that holds the square; the messages it showed, with
// "@" in place of the path.
std::vector<std::string> LoadOverSquare(FstShape& shape, const std::string& path) {
    LoadSquare(shape);
    shape.LoadFsd(path);
    std::vector<std::string> messages = FuzzHost::TakeMessages();
    for (std::string& text : messages)
        if (const std::size_t at = text.find(path); at != std::string::npos)
            text = text.substr(0, at) + "@" + text.substr(at + path.size());
    return messages;
}

bool EndsEarly(const std::vector<std::string>& messages) {
    return std::find(messages.begin(), messages.end(), "File @ ends early!") != messages.end();
}

// The same bytes followed by a hole of a terabyte give the shape that the bytes before the
// hole give, read at production sizes and in parts.
void CheckSparse(const std::uint8_t* data, std::size_t size) {
    const FuzzHost::SparseFile file = FuzzHost::WriteSparseFile("sparse.fsd", data, size);
    // The zeros before the hole are no end of the file: a count can be read again there.
    if (!FuzzModel::CountsFit(file.heldPath))
        return;
    FstShape held;
    const std::vector<std::string> heldMessages = LoadOverSquare(held, file.heldPath);
    FstShape shape;
    LoadOverSquare(shape, file.path);
    ExpectSameShape(shape, held, "LoadFsd of the sparse file");
    CheckReadInParts(held, file.path, size, EndsEarly(heldMessages));
}

// A hole inside the file ends it: the same shape and messages as the file of the bytes
// before the hole, read at production sizes and in parts.
void CheckHoleInside(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;  // no byte to follow a hole
    const FuzzHost::SparseFile file = FuzzHost::WriteHoledFile("holed.fsd", data, size);
    if (!FuzzModel::CountsFit(file.heldPath))
        return;
    FstShape held;
    const std::vector<std::string> heldMessages = LoadOverSquare(held, file.heldPath);
    FstShape shape;
    FuzzHost::Expect(LoadOverSquare(shape, file.path) == heldMessages,
                     "LoadFsd of the file with a hole inside shows the messages of the bytes before it");
    ExpectSameShape(shape, held, "LoadFsd of the file with a hole inside");
    CheckReadInParts(held, file.path, size, EndsEarly(heldMessages));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzHost::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzHost::WriteFile("model.fsd", data, size);
    ReadTokens(path, size);
    if (!FuzzModel::CountsFit(path))
        return -1;  // not added to the corpus
    FstShape shape;
    LoadSquare(shape);
    const bool endsEarly = Load(shape, path, TokenCount(data, size), size);
    CheckReadInParts(shape, path, size, endsEarly);
    CheckPartsReader(shape, path, size);
    CheckSparse(data, size);
    CheckHoleInside(data, size);
    return 0;
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FstShape.h"
#include "LineFile.h"
#include "ModelRead.h"
#include "NumberParser.h"
#include "Processors.h"
#include "Progress.h"
#include "ShapeAllocator.h"
#include "Voice.h"

namespace {

// The larger of the two; maximum when s is no number.
double Larger(double maximum, double s) {
    return s > maximum ? s : maximum;
}

// Pixels to parts of the image's width and height, t turned over; the largest s of the
// record, or 0 when none is larger.
double ToTextureSpace(PlaneTexCoords& c, int width, int height) {
    c = {c.s1 / width, -(c.t1 / height), c.s2 / width, -(c.t2 / height), c.s3 / width, -(c.t3 / height)};
    return Larger(Larger(Larger(0.0, c.s1), c.s2), c.s3);
}

// Converts records[begin .. end), each first read from the next line of file when there
// is one, stepping the window a hundred times over them when there is one; the largest s
// among them.
double ConvertRange(PlaneTexCoords* records, int begin, int end, int width, int height, Progress* progress,
                    LineFile* file) {
    const double step = (end - begin) * 0.01;
    double threshold = begin + step;
    double maximum = 0.0;
    std::string storage;
    for (int i = begin; i < end; ++i) {
        if (file != nullptr)
            records[i] = FstShape::ReadTexCoordLine(file->ReadLine(storage));
        maximum = Larger(maximum, ToTextureSpace(records[i], width, height));
        if (progress != nullptr && static_cast<double>(i) > threshold) {
            progress->StepIt();
            threshold += step;
            progress->PumpMessages();
        }
    }
    return maximum;
}

// Numbers read already, converted in as many parts as there are processors to spare: the
// first on this thread, which shows its progress as that of all, each part being as large.
double ConvertInParts(PlaneTexCoords* records, int count, int width, int height, Progress& progress) {
    constexpr int smallest = 65536;
    const int parts = std::clamp(count / smallest, 1, Processors::ForParts());
    std::vector<double> maxima(static_cast<std::size_t>(parts), 0.0);
    const auto bound = [&](int k) { return static_cast<int>(std::int64_t{count} * k / parts); };
    Processors::Run(parts, [&](int k) {
        maxima[k] = ConvertRange(records, bound(k), bound(k + 1), width, height, k == 0 ? &progress : nullptr, nullptr);
    });
    double maximum = 0.0;
    for (double m : maxima)
        maximum = Larger(maximum, m);
    return maximum;
}

}  // namespace

// Without a read under way, one of the .tx file alone.
int FstShape::ReadTexCoords(std::string path, int width, int height, std::string& imageName, ModelRead* read) {
    std::unique_ptr<ModelRead> own;
    if (read == nullptr) {
        own = std::make_unique<ModelRead>(std::string(), path);
        read = own.get();
    }
    const ModelRead::TexCoordHead& head = read->Head();
    if (!head.opened)
        return 2;
    imageName = head.imageName;
    if (width < 0)
        return 1;
    const int count = read->Count();
    if (count != planeCount) {
        Voice::Program().Tell("Texture file does not match fsd file!");
        return 0;
    }
    // Built aside and put into the shape once complete, so a repaint during the pass
    // draws with the previous coordinates. Read by the read already, or read here from
    // its file; converted in place. The read is waited for before the window comes, which
    // would take the processors from it.
    std::unique_ptr<PlaneTexCoords[], void (*)(void*)> coords(read->TakeNumbers(count), ShapeAllocator::Release);
    const std::unique_ptr<Progress> progress = ShowProgress();
    progress->SetWindowText(FormatCount("Loading texture information (%i points)", count));
    const bool readAlready = coords != nullptr;
    if (!readAlready)
        coords.reset(ShapeAllocator::AllocateArray<PlaneTexCoords>(count));
    const double maximum = readAlready
                               ? ConvertInParts(coords.get(), count, width, height, *progress)
                               : ConvertRange(coords.get(), 0, count, width, height, progress.get(), &read->PlaneLines());
    ShapeAllocator::Release(texCoords);
    texCoords = coords.release();
    texCoordCount = count;
    textureExtent = std::pow(2.0, std::ceil(std::log(maximum)));
    return 1;
}

// Number 1 from the start of the line; each later one from the next space after the
// space the previous one was taken from. Numbers that no space precedes are 0. No number
// holds a space: when a number begins right where the search for the next space would
// begin, the search begins at its end.
PlaneTexCoords FstShape::ReadTexCoordLine(std::string_view line) {
    const char* const last = line.data() + line.size();
    const char* parseAt = line.data();
    const char* searchFrom = line.data();
    double numbers[6] = {};
    for (int k = 0; k < 6; ++k) {
        NumberParser::Span number;
        numbers[k] = NumberParser::ParseDouble(parseAt, last, false, &number);
        if (k == 5)
            break;
        if (number.begin == searchFrom)
            searchFrom = number.end;
        const char* space = std::find(searchFrom, last, ' ');
        if (space == last)
            break;
        parseAt = space;
        searchFrom = space + 1;
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
}

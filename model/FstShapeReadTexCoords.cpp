#include <algorithm>
#include <cmath>
#include <memory>

#include "FstShape.h"
#include "LineFile.h"
#include "NumberParser.h"
#include "ProgDlg.h"
#include "ShapeAllocator.h"
#include "WindowServices.h"

int FstShape::ReadTexCoords(std::string path, int width, int height, std::string& imageName,
                            PlaneTexCoords* numbers) {
    std::unique_ptr<PlaneTexCoords[], void (*)(void*)> coords(numbers, ShapeAllocator::Release);
    LineFile file;
    if (!file.Open(path))
        return 2;
    imageName = file.ReadLine();
    if (width < 0)
        return 1;
    const std::string countLine = file.ReadLine();
    const int count = NumberParser::ParseInt(countLine.data(), countLine.data() + countLine.size());
    if (count != planeCount) {
        WindowServices::MessageBox("Texture file does not match fsd file!");
        return 0;
    }
    ProgDlg progress;
    ShowProgress(progress);
    progress.SetWindowText(FormatCount("Loading texture information (%i points)", count));
    const double step = count * 0.01;
    double threshold = step;
    // Built aside and put into the shape once complete, so a repaint during the pass
    // draws with the previous coordinates. Read here, or given read already; converted in
    // place.
    const bool readAlready = coords != nullptr;
    if (!readAlready)
        coords.reset(ShapeAllocator::AllocateArray<PlaneTexCoords>(count));
    PlaneTexCoords* const records = coords.get();
    double maximum = 0.0;
    std::string storage;
    for (int i = 0; i < count; ++i) {
        if (!readAlready)
            records[i] = ReadTexCoordLine(file.ReadLine(storage));
        PlaneTexCoords& c = records[i];
        c = {c.s1 / width, -(c.t1 / height), c.s2 / width, -(c.t2 / height), c.s3 / width, -(c.t3 / height)};
        for (double s : {c.s1, c.s2, c.s3})
            if (s > maximum)
                maximum = s;
        if (static_cast<double>(i) > threshold) {
            progress.StepIt();
            threshold += step;
            progress.PumpMessages();
        }
    }
    file.Close();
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

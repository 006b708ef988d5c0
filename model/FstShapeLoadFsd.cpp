#include <cstdint>
#include <utility>

#include "FstShape.h"
#include "FstTokenReader.h"
#include "ModelReadAhead.h"
#include "ProgDlg.h"
#include "ShapeAllocator.h"
#include "WindowServices.h"

int FstShape::LoadFsd(const std::string& path) {
    ProgDlg progress;
    ShowProgress(progress);
    FstTokenReader reader;
    if (reader.Open(path) == 0)
        return 0;
    if (reader.ReadLine() != "1 FSTShape") {
        WindowServices::MessageBox("File " + path + " is not FST file!");
        return 0;
    }
    ReadObjects(reader, progress);
    reader.Close();
    return pointCount;
}

void FstShape::TakePointsAndPlanes(FstShape& source) {
    ReleasePlanes();
    ShapeAllocator::Release(points);
    points = std::exchange(source.points, nullptr);
    pointCount = std::exchange(source.pointCount, 0);
    planes = std::exchange(source.planes, nullptr);
    planeCount = std::exchange(source.planeCount, 0);
}

template <class Progress>
int FstShape::ReadObjects(FstTokenReader& reader, Progress& progress) {
    const int objectCount = reader.ReadInt();
    int object = 0;
    while (object < objectCount) {
        // Once the reader is stuck (at the end of the file, or on a token too long to
        // end), every further object reads the same as this one: a cut-off file that
        // claims billions of objects ends here instead of looping for hours.
        const bool stuck = reader.Exhausted();
        reader.ReadInt();  // object header, unused
        ReadPoints(reader, progress);
        ReadPlanes(reader, progress);
        ++object;
        if (stuck)
            break;
    }
    return object;
}

// The count and array change together, so that a repaint while "Low memory!" is shown
// never sees a count that the array does not have.
template <class Progress>
void FstShape::ReadPoints(FstTokenReader& reader, Progress& progress) {
    const int count = reader.ReadInt();
    ShapeAllocator::Release(points);
    points = nullptr;
    pointCount = 0;
    points = ShapeAllocator::AllocateArray<double>(3 * std::int64_t{count});
    pointCount = count;
    progress.SetWindowText(FormatCount("Loading %i points..", pointCount));
    const double step = pointCount * 0.03;
    double threshold = step;
    const std::int64_t valueCount = 3 * std::int64_t{pointCount};
    for (std::int64_t i = 0; i < valueCount; ++i) {
        points[i] = reader.ReadDouble();
        if (static_cast<double>(i) > threshold) {
            progress.StepIt();
            threshold += step;
            progress.PumpMessages();
        }
    }
}

// Entries of planes stay null until their plane is read completely.
template <class Progress>
void FstShape::ReadPlanes(FstTokenReader& reader, Progress& progress) {
    const int count = reader.ReadInt();
    ReleasePlanes();
    planeCount = 0;
    planes = ShapeAllocator::AllocateArray<Plane*>(count);
    planeCount = count;
    progress.SetPos(0);
    progress.SetWindowText(FormatCount("Loading %i triangles..", planeCount));
    const double step = planeCount * 0.01;
    double threshold = step;
    for (int j = 0; j < planeCount; ++j) {
        const int attribute = reader.ReadInt();
        Plane* plane = Plane::Allocate(reader.ReadInt());
        plane->attribute = attribute;
        for (int k = 0; k < plane->vertexCount; ++k)
            plane->vertices[k] = reader.ReadInt();
        planes[j] = plane;
        if (static_cast<double>(j) > threshold) {
            progress.StepIt();
            threshold += step;
            progress.PumpMessages();
        }
    }
}

template int FstShape::ReadObjects(FstTokenReader&, ProgDlg&);
template int FstShape::ReadObjects(FstTokenReader&, ModelReadAhead::Progress&);

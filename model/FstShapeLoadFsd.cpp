#include <cstdint>

#include "FstShape.h"
#include "FstTokenReader.h"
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
    const int objectCount = reader.ReadInt();
    for (int object = 0; object < objectCount; ++object) {
        // Once the reader is stuck (at the end of the file, or on a token too long to
        // end), every further object reads the same as this one: a cut-off file that
        // claims billions of objects ends here instead of looping for hours.
        const bool stuck = reader.Exhausted();
        reader.ReadInt();  // object header, unused
        ReadPoints(reader, progress);
        ReadPlanes(reader, progress);
        if (stuck)
            break;
    }
    reader.Close();
    return pointCount;
}

// The count and array change together, so that a repaint while "Low memory!" is shown
// never sees a count that the array does not have.
void FstShape::ReadPoints(FstTokenReader& reader, ProgDlg& progress) {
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
void FstShape::ReadPlanes(FstTokenReader& reader, ProgDlg& progress) {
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

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "FsdPartsReader.h"
#include "FstShape.h"
#include "FstTokenReader.h"
#include "ModelRead.h"
#include "Progress.h"
#include "ShapeAllocator.h"
#include "ShapeReadProgress.h"
#include "Voice.h"

int FstShape::LoadFsd(const std::string& path) {
    ModelRead read(path, {});
    return LoadFsd(read);
}

int FstShape::LoadFsd(ModelRead& read) {
    const std::unique_ptr<Progress> progress = ShowProgress();
    const ModelRead::ShapeFound found = read.TakeShape(*this, *progress);
    for (const std::string& text : found.messages)
        Voice::Program().Tell(text);
    return found.fst ? pointCount : 0;
}

void FstShape::TakePointsAndPlanes(FstShape& source) {
    ReleasePlanes();
    ShapeAllocator::Release(points);
    points = std::exchange(source.points, nullptr);
    pointCount = std::exchange(source.pointCount, 0);
    planes = std::exchange(source.planes, nullptr);
    planePool.Swap(source.planePool);
    planeCount = std::exchange(source.planeCount, 0);
}

// Nothing is made up past the end of the file: the read stops at the first value that
// the file does not hold. The shape keeps what was complete: the object before, when the
// file ends before the next one's points, else the complete points and planes of the
// object it ends in; nothing when it ends before the first object's points.
template <class Progress>
int FstShape::ReadObjects(FstTokenReader& reader, Progress& progress, FsdPartsReader* parts) {
    const int objectCount = reader.ReadInt();
    if (reader.Overrun())
        Empty();
    int object = 0;
    while (object < objectCount && ReadObject(reader, object == 0, progress, object + 1 == objectCount ? parts : nullptr))
        ++object;
    return object;
}

// Whether the object was read to its end.
template <class Progress>
bool FstShape::ReadObject(FstTokenReader& reader, bool first, Progress& progress, FsdPartsReader* parts) {
    reader.ReadInt();  // object header, unused
    const int count = reader.ReadInt();
    if (reader.Overrun()) {
        if (first)
            Empty();
        return false;
    }
    if (parts != nullptr && ReadInParts(reader, count, *parts, progress))
        return true;
    const bool pointsRead = ReadPoints(reader, count, progress);
    const int planesToRead = pointsRead ? reader.ReadInt() : 0;
    if (!pointsRead || reader.Overrun()) {
        ReleasePlanes();  // those of the object before, which index other points
        planeCount = 0;
        return false;
    }
    return ReadPlanes(reader, planesToRead, progress);
}

// The arrays, counts and captions of ReadPoints and ReadPlanes, the values read in parts.
// The reader is left where it is: the object is the file's last. When the parts reader
// refuses the file, ReadPoints and ReadPlanes start over.
template <class Progress>
bool FstShape::ReadInParts(FstTokenReader& reader, int count, FsdPartsReader& parts, Progress& progress) {
    const off_t first = reader.TokenOffset();
    const std::optional<FsdPartsReader::Layout> layout = first < 0 ? std::nullopt : parts.Count(first, count);
    if (!layout)
        return false;
    StartPoints(count, count, progress);
    StartPlanes(layout->planeCount, layout->planeCount, progress);
    return parts.Convert(*layout, points, planes, planePool.AllocateRun(planeCount, 3));
}

// The count and array change together, so that a repaint while "Low memory!" is shown
// never sees a count that the array does not have.
template <class Progress>
void FstShape::StartPoints(int count, int room, Progress& progress) {
    ShapeAllocator::Release(points);
    points = nullptr;
    pointCount = 0;
    points = ShapeAllocator::AllocateArray<double>(3 * std::int64_t{room});
    pointCount = room;
    progress.SetWindowText(FormatCount("Loading %i points..", count));
}

void FstShape::GrowPoints(int count) {
    const int room = static_cast<int>(std::min(std::int64_t{count}, 2 * std::int64_t{pointCount}));
    points = ShapeAllocator::GrowArray(points, 3 * std::int64_t{pointCount}, 3 * std::int64_t{room});
    pointCount = room;
}

// Cut off, the points keep the complete ones. While they are read, the point count is
// the room of the array.
template <class Progress>
bool FstShape::ReadPoints(FstTokenReader& reader, int count, Progress& progress) {
    StartPoints(count, static_cast<int>(std::min<std::int64_t>(count, reader.BytesLeft() / 6 + 1)), progress);
    const double step = count * 0.03;
    double threshold = step;
    const std::int64_t valueCount = 3 * std::int64_t{count};
    for (std::int64_t i = 0; i < valueCount; ++i) {
        const double value = reader.ReadDouble();
        if (reader.Overrun()) {
            pointCount = static_cast<int>(i / 3);
            return false;
        }
        if (i == 3 * std::int64_t{pointCount}) [[unlikely]]
            GrowPoints(count);
        points[i] = value;
        if (static_cast<double>(i) > threshold)
            Step(progress, threshold, step);
    }
    return true;
}

template <class Progress>
void FstShape::Step(Progress& progress, double& threshold, double step) {
    progress.StepIt();
    threshold += step;
    progress.PumpMessages();
}

// Entries of planes stay null until their plane is read completely. A progress that
// takes the plane count is handed it.
template <class Progress>
void FstShape::StartPlanes(int count, int room, Progress& progress) {
    ReleasePlanes();
    planeCount = 0;
    planes = ShapeAllocator::AllocateArray<Plane*>(room);
    planeCount = room;
    progress.SetPos(0);
    progress.SetWindowText(FormatCount("Loading %i triangles..", count));
    if constexpr (requires { progress.PlanesKnown(count); })
        progress.PlanesKnown(count);
}

void FstShape::GrowPlanes(int count) {
    const int room = static_cast<int>(std::min(std::int64_t{count}, 2 * std::int64_t{planeCount}));
    planes = ShapeAllocator::GrowArray(planes, planeCount, room);
    planeCount = room;
}

int FstShape::IndexRoom(const FstTokenReader& reader, int vertexCount) {
    return static_cast<int>(std::min<std::int64_t>(vertexCount, reader.BytesLeft() / 2 + 1));
}

// Cut off, the planes keep the complete ones. While they are read, the plane count is the
// room of the array.
template <class Progress>
bool FstShape::ReadPlanes(FstTokenReader& reader, int count, Progress& progress) {
    StartPlanes(count, static_cast<int>(std::min<std::int64_t>(count, reader.BytesLeft() / 4 + 1)), progress);
    const double step = count * 0.01;
    double threshold = step;
    for (int j = 0; j < count; ++j) {
        const int attribute = reader.ReadInt();
        const int vertexCount = reader.ReadInt();
        // The indices stop at the end of the file: a count is no promise of them, and the
        // plane starts with room for what the bytes left can hold at most.
        Plane* plane = reader.Overrun() ? nullptr : planePool.Allocate(IndexRoom(reader, vertexCount));
        for (int k = 0; plane != nullptr && k < vertexCount && !reader.Overrun(); ++k) {
            if (k == plane->vertexCount) [[unlikely]]
                plane = planePool.Grow(plane, vertexCount);
            plane->vertices[k] = reader.ReadInt();
        }
        if (reader.Overrun()) {
            // An incomplete plane stays in the pool until the shape's planes go.
            planeCount = j;
            return false;
        }
        plane->attribute = attribute;
        if (j == planeCount) [[unlikely]]
            GrowPlanes(count);
        planes[j] = plane;
        if (static_cast<double>(j) > threshold)
            Step(progress, threshold, step);
    }
    return true;
}

template int FstShape::ReadObjects(FstTokenReader&, Progress&, FsdPartsReader*);
template int FstShape::ReadObjects(FstTokenReader&, ShapeReadProgress&, FsdPartsReader*);

#include "FstShape.h"

#include <cstdio>

#include "ProgDlg.h"
#include "ShapeAllocator.h"

FstShape::FstShape() = default;

FstShape::~FstShape() {
    ReleasePlanes();
    ShapeAllocator::Release(points);
    ShapeAllocator::Release(texCoords);
}

double FstShape::GetMean(int axis) const {
    if (axis < 0 || axis > 2)
        return 0.0;
    double sum = 0.0;
    for (int k = 0; k < pointCount; ++k)
        sum += points[3 * static_cast<long long>(k) + axis];
    return sum / static_cast<double>(pointCount);
}

int FstShape::GetPlaneCount() const {
    return planeCount;
}

int FstShape::GetPointCount() const {
    return pointCount;
}

double FstShape::GetTextureExtent() const {
    return textureExtent;
}

// Every Plane record, then the array; the shape keeps planeCount for the caller to reset.
void FstShape::ReleasePlanes() {
    if (planes != nullptr)
        for (int j = 0; j < planeCount; ++j)
            Plane::Release(planes[j]);
    ShapeAllocator::Release(planes);
    planes = nullptr;
}

// The progress window of a counting reader: shown, range 0 .. 100, position 0, step 1.
void FstShape::ShowProgress(ProgDlg& progress) {
    progress.Create();
    progress.Show();
    progress.SetRange(0, 100);
    progress.SetPos(0);
    progress.SetStep(1);
}

std::string FstShape::FormatCount(const char* format, int count) {
    char text[128];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

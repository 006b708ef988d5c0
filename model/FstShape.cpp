#include "FstShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Progress.h"
#include "ShapeAllocator.h"
#include "Voice.h"

FstShape::FstShape() = default;

FstShape::~FstShape() {
    ReleasePlanes();
    ShapeAllocator::Release(points);
    ShapeAllocator::Release(texCoords);
}

// Infinite and NaN coordinates would make the whole view infinite, so only the finite
// ones count. Their plain sum gives the mean as it always has; only when that sum
// overflows is each value divided by the count first, which cannot overflow.
double FstShape::GetMean(int axis) const {
    if (axis < 0 || axis > 2)
        return 0.0;
    double sum = 0.0;
    long long count = 0;
    for (int k = 0; k < pointCount; ++k) {
        const double value = points[3 * static_cast<long long>(k) + axis];
        if (std::isfinite(value)) {
            sum += value;
            ++count;
        }
    }
    if (count == 0)
        return 0.0;
    const double n = static_cast<double>(count);
    if (std::isfinite(sum))
        return sum / n;
    double mean = 0.0;
    for (int k = 0; k < pointCount; ++k) {
        const double value = points[3 * static_cast<long long>(k) + axis];
        if (std::isfinite(value))
            mean += value / n;
    }
    // Rounding could carry a mean of values near the largest double just past it.
    constexpr double largest = std::numeric_limits<double>::max();
    return std::clamp(mean, -largest, largest);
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
    planePool.Release();
    ShapeAllocator::Release(planes);
    planes = nullptr;
}

void FstShape::Empty() {
    ReleasePlanes();
    planeCount = 0;
    ShapeAllocator::Release(points);
    points = nullptr;
    pointCount = 0;
}

std::unique_ptr<Progress> FstShape::ShowProgress() {
    std::unique_ptr<Progress> progress = Voice::Program().ShowProgress();
    progress->SetRange(0, 100);
    progress->SetPos(0);
    progress->SetStep(1);
    return progress;
}

std::string FstShape::FormatCount(const char* format, int count) {
    char text[128];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

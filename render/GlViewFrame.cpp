#include "GlView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "FstShape.h"

namespace {

// The framed shape is brought to the size of the example models, well inside the depth
// range of the projection (1 to 5000).
constexpr double framedRadius = 100.0;
// Room around the shape's bounding sphere, as a factor of the distance that just fits it.
constexpr double margin = 1.05;
// Half the vertical field of view of the projection.
constexpr double halfFieldOfView = 30.0 * std::numbers::pi / 180.0;

struct Sphere {
    double centre[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
};

bool IsFinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// Centred on the middle of the bounding box of the finite points, through the farthest.
Sphere BoundingSphere(const FstShape& shape) {
    Sphere sphere;
    const int count = shape.points != nullptr ? std::max(shape.pointCount, 0) : 0;
    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < count; ++i) {
        const double* p = shape.points + 3 * static_cast<std::size_t>(i);
        if (!IsFinitePoint(p))
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    if (low[0] > high[0])
        return sphere;
    for (int axis = 0; axis < 3; ++axis)
        sphere.centre[axis] = low[axis] / 2.0 + high[axis] / 2.0;
    for (int i = 0; i < count; ++i) {
        const double* p = shape.points + 3 * static_cast<std::size_t>(i);
        if (IsFinitePoint(p))
            sphere.radius = std::max(sphere.radius, std::hypot(p[0] - sphere.centre[0],
                                                               p[1] - sphere.centre[1],
                                                               p[2] - sphere.centre[2]));
    }
    return sphere;
}

}  // namespace

// The bounding sphere, scaled to framedRadius, just fits the narrower of the two fields
// of view at the distance framedRadius / sin(half angle), then a margin further away.
void GlView::Frame(const FstShape& shape, double aspect) {
    rotateX = 1.0;
    rotateY = -1.0;
    rotateZ = 0.0;
    const Sphere sphere = BoundingSphere(shape);
    SetTranslation(-sphere.centre[0], -sphere.centre[1], -sphere.centre[2]);
    const double fitted = framedRadius / sphere.radius;
    scale = std::isfinite(fitted) && fitted > 0.0 ? fitted : 1.0;
    const double horizontal = std::atan(std::tan(halfFieldOfView) * (aspect > 0.0 ? aspect : 1.0));
    distance = framedRadius / std::sin(std::min(halfFieldOfView, horizontal)) * margin;
}

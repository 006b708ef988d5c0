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
// Room around the shape: the fields of view it is fitted into are this much narrower.
constexpr double margin = 1.08;
// Depth in front of the eye that the nearest point keeps at least.
constexpr double minimumDepth = 10.0;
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
    // The squares are compared, and the root taken once: Home on a scan of millions of
    // points answers within a frame's time.
    double farthest = 0.0;
    for (int i = 0; i < count; ++i) {
        const double* p = shape.points + 3 * static_cast<std::size_t>(i);
        if (!IsFinitePoint(p))
            continue;
        const double d[3] = {p[0] - sphere.centre[0], p[1] - sphere.centre[1], p[2] - sphere.centre[2]};
        farthest = std::max(farthest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    sphere.radius = std::sqrt(farthest);
    return sphere;
}

// A point relative to the centre, scaled and turned as BeginFrame turns it (about z, then
// y, then x), in the eye's axes.
struct Turn {
    explicit Turn(const GlView& view) {
        constexpr double degree = std::numbers::pi / 180.0;
        const double x = view.rotateX * degree, y = view.rotateY * degree, z = view.rotateZ * degree;
        sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y);
        sz = std::sin(z), cz = std::cos(z);
    }
    void Apply(double p[3]) const {
        const double x1 = cz * p[0] - sz * p[1], y1 = sz * p[0] + cz * p[1];
        const double x2 = cy * x1 + sy * p[2], z2 = -sy * x1 + cy * p[2];
        p[0] = x2;
        p[1] = cx * y1 - sx * z2;
        p[2] = sx * y1 + cx * z2;
    }
    double sx, cx, sy, cy, sz, cz;
};

}  // namespace

// The scale brings the bounding sphere to framedRadius. The distance is the least at which
// every turned point lies inside both fields of view, narrowed by the margin: a point
// (x, y, z) is inside when |x| <= tan(half angle) * (distance - z), and so for y.
void GlView::Frame(const FstShape& shape, double aspect) {
    rotateX = 1.0;
    rotateY = -1.0;
    rotateZ = 0.0;
    const Sphere sphere = BoundingSphere(shape);
    SetTranslation(-sphere.centre[0], -sphere.centre[1], -sphere.centre[2]);
    const double fitted = framedRadius / sphere.radius;
    scale = std::isfinite(fitted) && fitted > 0.0 ? fitted : 1.0;
    const double tanY = std::tan(halfFieldOfView) / margin;
    const double tanX = tanY * (aspect > 0.0 ? aspect : 1.0);
    const Turn turn(*this);
    const int count = shape.points != nullptr ? std::max(shape.pointCount, 0) : 0;
    double fit = 0.0, nearest = 0.0;
    for (int i = 0; i < count; ++i) {
        const double* p = shape.points + 3 * static_cast<std::size_t>(i);
        if (!IsFinitePoint(p))
            continue;
        double q[3] = {(p[0] - sphere.centre[0]) * scale, (p[1] - sphere.centre[1]) * scale,
                       (p[2] - sphere.centre[2]) * scale};
        turn.Apply(q);
        fit = std::max(fit, std::max(std::abs(q[0]) / tanX, std::abs(q[1]) / tanY) + q[2]);
        nearest = std::max(nearest, q[2]);
    }
    // The nearest point stays well behind the near plane (1).
    distance = std::max(fit, nearest + minimumDepth);
}

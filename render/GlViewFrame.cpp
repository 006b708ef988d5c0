#include "GlView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "FstShape.h"
#include "Processors.h"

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

// Fewer points than this a part are not worth a thread.
constexpr int leastPointsInAPart = 1 << 20;

bool IsFinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

int PointCount(const FstShape& shape) {
    return shape.points != nullptr ? std::max(shape.pointCount, 0) : 0;
}

// The shape's finite points handed to look(p) in parts, each part with a Result of its
// own, on threads where there are millions of points: Home on a scan answers within a
// frame's time. Each part's result is folded into the first with fold, as the results are
// extremes, the same whatever the parts.
template <class Result, class Look, class Fold>
Result OverThePoints(const FstShape& shape, Result start, const Look& look, const Fold& fold) {
    const int count = PointCount(shape);
    const int parts = std::clamp(count / leastPointsInAPart, 1, Processors::ForParts());
    std::vector<Result> results(static_cast<std::size_t>(parts), start);
    Processors::Run(parts, [&](int part) {
        // Kept apart from the other parts' results until the end: they share a cache line.
        Result result = start;
        const int end = static_cast<int>(static_cast<long long>(count) * (part + 1) / parts);
        for (int i = static_cast<int>(static_cast<long long>(count) * part / parts); i < end; ++i) {
            const double* p = shape.points + 3 * static_cast<std::size_t>(i);
            if (IsFinitePoint(p))
                look(result, p);
        }
        results[static_cast<std::size_t>(part)] = result;
    });
    for (int part = 1; part < parts; ++part)
        fold(results[0], results[static_cast<std::size_t>(part)]);
    return results[0];
}

struct Box {
    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};

    void Take(const double* p) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    void Take(const Box& other) {
        Take(other.low);
        Take(other.high);
    }
};

// Centred on the middle of the bounding box of the finite points, through the farthest.
Sphere BoundingSphere(const FstShape& shape) {
    Sphere sphere;
    const Box box = OverThePoints(
        shape, Box{}, [](Box& part, const double* p) { part.Take(p); },
        [](Box& whole, const Box& part) { whole.Take(part); });
    if (box.low[0] > box.high[0])
        return sphere;
    for (int axis = 0; axis < 3; ++axis)
        sphere.centre[axis] = box.low[axis] / 2.0 + box.high[axis] / 2.0;
    // The squares are compared, and the root taken once.
    const double* c = sphere.centre;
    const double farthest = OverThePoints(
        shape, 0.0,
        [c](double& part, const double* p) {
            const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
            part = std::max(part, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        },
        [](double& whole, double part) { whole = std::max(whole, part); });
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
    struct Depths {
        double fit = 0.0, nearest = 0.0;
    };
    const double* c = sphere.centre;
    const double s = scale;
    const Depths depths = OverThePoints(
        shape, Depths{},
        [&](Depths& part, const double* p) {
            double q[3] = {(p[0] - c[0]) * s, (p[1] - c[1]) * s, (p[2] - c[2]) * s};
            turn.Apply(q);
            part.fit = std::max(part.fit, std::max(std::abs(q[0]) / tanX, std::abs(q[1]) / tanY) + q[2]);
            part.nearest = std::max(part.nearest, q[2]);
        },
        [](Depths& whole, const Depths& part) {
            whole.fit = std::max(whole.fit, part.fit);
            whole.nearest = std::max(whole.nearest, part.nearest);
        });
    // The nearest point stays well behind the near plane (1).
    distance = std::max(depths.fit, depths.nearest + minimumDepth);
}

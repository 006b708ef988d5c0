#include "FrameBudget.h"

#include <algorithm>

#include "FstShape.h"

namespace {

// The simplified copy is sized for this share of the budget: the frame's own costs
// (clearing, filling the pixels, presenting) do not shrink with the triangles.
constexpr double triangleShare = 0.5;

}  // namespace

FrameBudget::FrameBudget(std::function<void()> redraw) : redraw(std::move(redraw)) {
    pause.setSingleShot(true);
    pause.setInterval(pauseMilliseconds);
    QObject::connect(&pause, &QTimer::timeout, [this] { Pause(); });
}

void FrameBudget::Move() {
    moving = true;
    pause.start();
}

void FrameBudget::Release() {
    pause.stop();
    Pause();
}

void FrameBudget::Pause() {
    moving = false;
    if (lastSimplified)
        redraw();
}

const FstShape& FrameBudget::ShapeToDraw(const FstShape& shape) const {
    const FstShape* simplified = Simplified();
    if (moving && simplified != nullptr && fullMilliseconds > budgetMilliseconds)
        return *simplified;
    return shape;
}

void FrameBudget::StartFrame() {
    clock.start();
}

void FrameBudget::EndFrame(const FstShape& shape, const FstShape& drawn) {
    lastSimplified = &drawn != &shape;
    if (lastSimplified)
        return;
    const double milliseconds = clock.nsecsElapsed() / 1e6;
    fullMilliseconds = fullMilliseconds < 0.0 ? milliseconds : std::min(fullMilliseconds, milliseconds);
    if (started || fullMilliseconds <= budgetMilliseconds || shape.GetPlaneCount() < leastPlanes)
        return;
    started = true;
    simplifier.Start(shape, SimplifiedPlanes(shape.GetPlaneCount(), fullMilliseconds));
}

int FrameBudget::SimplifiedPlanes(int planes, double fullMilliseconds) {
    return static_cast<int>(triangleShare * budgetMilliseconds / fullMilliseconds * planes);
}

void FrameBudget::Drop() {
    simplifier.Stop();
    started = false;
    lastSimplified = false;
    fullMilliseconds = -1.0;
}

const FstShape* FrameBudget::Simplified() const {
    return simplifier.Result();
}

bool FrameBudget::LastFrameSimplified() const {
    return lastSimplified;
}

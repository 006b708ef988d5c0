#include "FrameBudget.h"

#include <algorithm>
#include <utility>

#include "FstShape.h"

namespace {

// A copy is sized for this share of the budget: the frame's own costs (clearing, filling
// the pixels, presenting) do not shrink with the triangles, and the frames vary.
constexpr double triangleShare = 0.5;
// A copy whose frames run over is built again for this share of the budget: its frames'
// time holds those costs already.
constexpr double correctedShare = 0.85;

}  // namespace

FrameBudget::FrameBudget(std::function<void()> redraw) : redraw(std::move(redraw)) {
    pause.setSingleShot(true);
    pause.setInterval(pauseMilliseconds);
    QObject::connect(&pause, &QTimer::timeout, [this] { PauseTimedOut(); });
}

void FrameBudget::Move() {
    moving = true;
    answered = false;
    pause.start();
}

void FrameBudget::Release() {
    pause.stop();
    pauseAfterFrame = false;
    Pause();
}

// A frame that waits longer than the pause to be drawn (for the compositor's frame
// callback on Wayland, or on a busy machine) still answers its input from the copy: the
// pause starts again once it is drawn.
void FrameBudget::PauseTimedOut() {
    if (answered)
        Pause();
    else
        pauseAfterFrame = true;
}

void FrameBudget::Pause() {
    moving = false;
    if (lastSimplified)
        redraw();
}

const FstShape& FrameBudget::ShapeToDraw(const FstShape& shape, int look) {
    if (smaller && smaller->Result() != nullptr) {
        simplifier = std::move(smaller);
        copyFrames.clear();
    }
    const FstShape* simplified = Simplified();
    if (moving && simplified != nullptr && FullMilliseconds(look) > budgetMilliseconds)
        return *simplified;
    return shape;
}

double FrameBudget::FullMilliseconds(int look) const {
    const auto known = fullMilliseconds.find(look);
    if (known != fullMilliseconds.end())
        return known->second;
    double longest = -1.0;
    for (const auto& [other, milliseconds] : fullMilliseconds)
        longest = std::max(longest, milliseconds);
    return longest;
}

bool FrameBudget::DrawsInSlices(const FstShape& shape) {
    return shape.GetPlaneCount() >= leastPlanes;
}

void FrameBudget::StartFrame() {
    clock.start();
}

void FrameBudget::EndFrame(const FstShape& shape, const FstShape& drawn, int look) {
    FrameDrawn(shape, drawn, clock.nsecsElapsed() / 1e6, look);
}

void FrameBudget::FrameDrawn(const FstShape& shape, const FstShape& drawn, double milliseconds, int look) {
    lastSimplified = &drawn != &shape;
    answered = true;
    if (std::exchange(pauseAfterFrame, false))
        pause.start();
    if (lastSimplified) {
        CopyFrameDrawn(shape, drawn, milliseconds, look);
        return;
    }
    const auto known = fullMilliseconds.try_emplace(look, milliseconds).first;
    known->second = std::min(known->second, milliseconds);
    if (started || milliseconds <= budgetMilliseconds || shape.GetPlaneCount() < leastPlanes)
        return;
    started = true;
    simplifier->Start(shape, SimplifiedPlanes(shape.GetPlaneCount(), milliseconds));
}

void FrameBudget::CopyFrameDrawn(const FstShape& shape, const FstShape& copy, double milliseconds, int look) {
    if (smaller)
        return;
    if (look != copyLook)
        copyFrames.clear();
    copyLook = look;
    copyFrames.push_back(milliseconds);
    if (static_cast<int>(copyFrames.size()) < measuredFrames)
        return;
    const auto middle = copyFrames.begin() + measuredFrames / 2;
    std::nth_element(copyFrames.begin(), middle, copyFrames.end());
    const double median = *middle;
    copyFrames.clear();
    if (median <= budgetMilliseconds)
        return;
    smaller = std::make_unique<ShapeSimplifier>();
    smaller->Start(shape, static_cast<int>(correctedShare * budgetMilliseconds / median * copy.GetPlaneCount()));
}

int FrameBudget::SimplifiedPlanes(int planes, double milliseconds) {
    return static_cast<int>(triangleShare * budgetMilliseconds / milliseconds * planes);
}

void FrameBudget::Drop() {
    smaller.reset();
    simplifier->Stop();
    copyFrames.clear();
    started = false;
    lastSimplified = false;
    fullMilliseconds.clear();
}

const FstShape* FrameBudget::Simplified() const {
    return simplifier->Result();
}

bool FrameBudget::LastFrameSimplified() const {
    return lastSimplified;
}

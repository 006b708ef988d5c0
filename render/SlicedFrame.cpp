/*
 * Spreads the drawing of one frame over several calls. Start opens the frame and suspends the
 * view; each Continue resumes it, draws some items and suspends it again, until the call that
 * draws the last item ends the frame. The members pass and next carry the position between calls,
 * and a null shape means that no frame is under way.
 */
#include "SlicedFrame.h"

#include <algorithm>
#include <iterator>

#include "FstShape.h"
#include "GlView.h"

void SlicedFrame::Start(GlView& target, const FstShape& drawn, int displayFlags) {
    QElapsedTimer clock;
    clock.start();
    // Only addresses are kept: view and shape must outlive the frame.
    view = &target;
    shape = &drawn;
    flags = displayFlags;
    pass = 0;
    next = 0;
    view->BeginFrame();
    view->DrawAxes();
    view->SuspendFrame();
    drawnMilliseconds = clock.nsecsElapsed() / 1e6;
}

bool SlicedFrame::Continue(double milliseconds) {
    if (!Running())
        return false;
    QElapsedTimer clock;
    clock.start();
    if (!view->ResumeFrame()) {
        Abandon();
        return false;
    }
    const bool drawn = DrawPasses(clock, milliseconds);
    if (drawn) {
        view->DrawLookAtMarker();
        view->EndFrame();
        shape = nullptr;
    } else {
        view->SuspendFrame();
    }
    drawnMilliseconds += clock.nsecsElapsed() / 1e6;
    return drawn;
}

bool SlicedFrame::DrawPasses(const QElapsedTimer& clock, double slice) {
    constexpr int passes = static_cast<int>(std::size(FstShape::drawPasses));
    for (; pass < passes; ++pass, next = 0) {
        const int bit = FstShape::drawPasses[pass];
        if (!(flags & bit))
            continue;
        const int length = shape->PassLength(bit);
        while (next < length) {
            const int last = std::min(length, next + itemsPerStep);
            shape->DrawPass(*view, bit, next, last);
            next = last;
            // Read after a step, so even a slice of 0 ms advances. A pass of 20000 items stops at
            // 8192, 16384 and 20000, the last without this look.
            if (next < length && clock.nsecsElapsed() / 1e6 >= slice)
                return false;
        }
    }
    return true;
}

void SlicedFrame::Abandon() {
    shape = nullptr;
}

bool SlicedFrame::Running() const {
    return shape != nullptr;
}

double SlicedFrame::Milliseconds() const {
    return drawnMilliseconds;
}

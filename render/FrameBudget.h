#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "ShapeSimplifier.h"

class FstShape;

// Keeps the frames quick while the model moves: a shape whose full frame takes longer
// than the budget is drawn from a simplified copy while a drag, a wheel turn or a framing
// goes on, and whole again once the input pauses or the button is released. The full
// frame's time is the shortest of the full frames drawn of the shape; the simplified copy
// is built after the first of them, off the main thread, sized by that time.
class FrameBudget {
public:
    // The longest a frame may take while the model moves.
    static constexpr double budgetMilliseconds = 40.0;
    // The input has paused when none came for this long.
    static constexpr int pauseMilliseconds = 150;
    // Smaller shapes are always drawn whole: their tenth would be too coarse to look like
    // them, and Mesa draws them well inside the budget.
    static constexpr int leastPlanes = 100000;

    // redraw is called when the input pauses after a simplified frame.
    explicit FrameBudget(std::function<void()> redraw);

    // An input that moves the model.
    void Move();
    // The button that moved the model was released.
    void Release();
    // What a frame draws now: the simplified copy of shape while the model moves and its
    // full frame is over the budget, else shape.
    const FstShape& ShapeToDraw(const FstShape& shape) const;
    // Around the drawing of one frame of shape; drawn is what ShapeToDraw gave.
    void StartFrame();
    void EndFrame(const FstShape& shape, const FstShape& drawn);
    // The shape is about to change: the copy and the times are dropped.
    void Drop();
    // The triangles of the simplified copy of a shape of planes planes whose full frame
    // takes fullMilliseconds.
    static int SimplifiedPlanes(int planes, double fullMilliseconds);
    // The simplified copy once built, else null.
    const FstShape* Simplified() const;
    // True when the last frame drew the simplified copy.
    bool LastFrameSimplified() const;

private:
    void Pause();

    std::function<void()> redraw;
    QTimer pause;
    QElapsedTimer clock;
    ShapeSimplifier simplifier;
    bool moving = false;
    bool started = false;
    bool lastSimplified = false;
    // The shortest full frame of the shape, in milliseconds; negative before the first.
    double fullMilliseconds = -1.0;
};

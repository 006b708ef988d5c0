#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ShapeSimplifier.h"

class FstShape;

// Keeps the frames quick while the model moves: a shape whose full frame takes longer
// than the budget is drawn from a simplified copy while a drag, a wheel turn, a key, a
// framing or a resize goes on, and whole again once the input pauses or the button is
// released. The full frame's time is the shortest of the full frames drawn of the shape
// with the same look (what the display flags and the wireframe switch draw): a look not
// drawn yet takes the longest time known. The simplified copy is built after the first
// full frame over the budget, off the main thread, sized by its time, and built again
// smaller, from its own frames' time, when they run over.
class FrameBudget {
public:
    // The longest a frame may take while the model moves: one frame of a 60 Hz display.
    static constexpr double budgetMilliseconds = 16.0;
    // The input has paused when none came for this long: longer than the gaps between the
    // events of one movement (a mouse reports every 8 ms, a slow touchpad every 17 ms),
    // and short beside a full frame over the budget, which follows the pause.
    static constexpr int pauseMilliseconds = 25;
    // Smaller shapes are always drawn whole: their tenth would be too coarse to look like
    // them, and Mesa draws them well inside the budget.
    static constexpr int leastPlanes = 100000;
    // The copy's frames whose median tells whether they run over.
    static constexpr int measuredFrames = 9;

    // redraw is called when the input pauses after a simplified frame.
    explicit FrameBudget(std::function<void()> redraw);

    // An input that changes the picture.
    void Move();
    // The button that moved the model was released.
    void Release();
    // What a frame of the look draws now: the simplified copy of shape while the model
    // moves and its full frame is over the budget, else shape.
    const FstShape& ShapeToDraw(const FstShape& shape, int look);
    // True when the full frames of shape are drawn in slices.
    static bool DrawsInSlices(const FstShape& shape);
    // Around the drawing of one frame of shape, drawn at once; drawn is what ShapeToDraw gave.
    void StartFrame();
    void EndFrame(const FstShape& shape, const FstShape& drawn, int look);
    // A frame of drawn with the look that took milliseconds to draw.
    void FrameDrawn(const FstShape& shape, const FstShape& drawn, double milliseconds, int look);
    // The shape is about to change: the copy and the times are dropped.
    void Drop();
    // The triangles of a copy whose frames take milliseconds with planes triangles, for
    // frames inside the budget.
    static int SimplifiedPlanes(int planes, double milliseconds);
    // The simplified copy once built, else null.
    const FstShape* Simplified() const;
    // True when the last frame shown drew the simplified copy.
    bool LastFrameSimplified() const;

private:
    // The pause timer: the movement ends once the last input's own frame is drawn.
    void PauseTimedOut();
    void Pause();
    // The copy's frame took milliseconds: once enough of them ran over, a smaller copy is
    // built in its place.
    void CopyFrameDrawn(const FstShape& shape, const FstShape& copy, double milliseconds, int look);
    // The full frame's time for the look; negative before the first full frame.
    double FullMilliseconds(int look) const;

    std::function<void()> redraw;
    QTimer pause;
    QElapsedTimer clock;
    // The copy drawn, and a smaller one under way that takes its place once built.
    std::unique_ptr<ShapeSimplifier> simplifier = std::make_unique<ShapeSimplifier>();
    std::unique_ptr<ShapeSimplifier> smaller;
    // The copy's frames of one look, the last copyLook.
    std::vector<double> copyFrames;
    int copyLook = 0;
    bool moving = false;
    // The last input's frame is drawn; the pause came before it was.
    bool answered = true;
    bool pauseAfterFrame = false;
    bool started = false;
    bool lastSimplified = false;
    // The shortest full frame of the shape by look, in milliseconds.
    std::map<int, double> fullMilliseconds;
};

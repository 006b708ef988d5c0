#pragma once

#include <QElapsedTimer>

class FstShape;
class GlView;

// One full frame of a shape drawn in slices of a few milliseconds each, so that the input
// that comes while it is drawn is handled between them: the axes, the shape's passes in
// parts, the look-at marker, then the frame shown. Its pixels are those of the frame drawn
// at once. Abandoned, it shows nothing; nothing else may draw on the view between its
// slices.
class SlicedFrame {
public:
    // A slice ends once it has drawn for this long.
    static constexpr double sliceMilliseconds = 8.0;
    // The items a slice draws between two looks at its clock.
    static constexpr int itemsPerStep = 8192;

    // Opens the frame of shape with the display flags on view: cleared, with the axes.
    void Start(GlView& view, const FstShape& shape, int displayFlags);
    // Draws one slice, of at least one step, for about milliseconds; true once the frame
    // is whole and shown.
    bool Continue(double milliseconds = sliceMilliseconds);
    // Drops the frame under way, unshown.
    void Abandon();
    bool Running() const;
    // The time its slices took, without the time between them.
    double Milliseconds() const;

private:
    // Draws the parts of the passes until the slice's time is up; true when all are drawn.
    bool DrawPasses(const QElapsedTimer& clock, double slice);

    GlView* view = nullptr;
    const FstShape* shape = nullptr;
    int flags = 0;
    // The pass under way (an index of FstShape::drawPasses) and its next item.
    int pass = 0;
    int next = 0;
    double drawnMilliseconds = 0.0;
};

#pragma once

#include <QImage>

// Counts of a frame's pixels by kind: what the main window's view shows, told apart by
// colour.
struct FrameStats {
    int grey = 0;      // the background
    int dark = 0;      // black lines and points
    int red = 0, green = 0, blue = 0;  // the axes
    int other = 0;     // texture
};

FrameStats Stats(const QImage& frame);
// Whether the pixel is the background's grey.
bool IsGrey(QRgb pixel);
QRgb Centre(const QImage& frame);

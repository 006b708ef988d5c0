/*
 * Sorts each pixel of a rendered frame into exactly one kind by its colour, so that the counts add
 * up to width times height.
 */
#include "FrameStats.h"

#include <cstdlib>

// Allows 2 levels either way, so each channel may lie between 126 and 130.
bool IsGrey(QRgb pixel) {
    return std::abs(qRed(pixel) - 128) <= 2 && std::abs(qGreen(pixel) - 128) <= 2 &&
           std::abs(qBlue(pixel) - 128) <= 2;
}

FrameStats Stats(const QImage& frame) {
    FrameStats stats;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (IsGrey(p))
                ++stats.grey;
            else if (r < 48 && g < 48 && b < 48)
                ++stats.dark;
            else if (r > 200 && g < 60 && b < 60)
                ++stats.red;
            else if (g > 200 && r < 60 && b < 60)
                ++stats.green;
            else if (b > 200 && r < 60 && g < 60)
                ++stats.blue;
            else
                ++stats.other;
        }
    return stats;
}

// With an even side this is the pixel just past the middle: column 2 of 4.
QRgb Centre(const QImage& frame) {
    return frame.pixel(frame.width() / 2, frame.height() / 2);
}

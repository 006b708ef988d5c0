#pragma once

#include <QImage>
#include <QRect>
#include <functional>

// The smallest rectangle holding every pixel of the picture that the test picks; empty
// when it picks none.
inline QRect PixelBox(const QImage& picture, const std::function<bool(QRgb)>& picked) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picked(picture.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The box covers at least that share of the picture's width or height (the larger side),
// and keeps off all four edges.
inline bool FillsAndKeepsOffTheEdges(const QRect& box, const QSize& picture, double share) {
    const bool fills = box.width() >= share * picture.width() ||
                       box.height() >= share * picture.height();
    return fills && box.left() > 0 && box.top() > 0 && box.right() < picture.width() - 1 &&
           box.bottom() < picture.height() - 1;
}

#pragma once

#include <QImage>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "GlView.h"
#include "ScratchFolder.h"

// A small bound view on a shown surface, cleared to the main window's grey, with frames
// read back from the back buffer before they are shown.
class RenderFixture : public testing::Test {
protected:
    static constexpr int width = 64;
    static constexpr int height = 64;

    void SetUp() override;

    // One frame: BeginFrame, draw, read back, EndFrame. Also keeps the frame's matrices
    // for Project.
    QImage Frame(const std::function<void()>& draw);
    // Runs body with the view's context current, the way a test looks at OpenGL state.
    void WithContext(const std::function<void()>& body);
    // Window pixel (top-down) of a model point in the last frame.
    QPoint Project(double x, double y, double z) const;
    // Resizes to the surface's size in device pixels.
    void ResizeToSurface();
    // Saves the image as a PNG and loads it as the view's texture.
    void LoadImage(const QImage& image);

    ScratchFolder textureDir;
    QWindow surface;
    GlView view;
    double modelView[16] = {};
    double projection[16] = {};
    int viewport[4] = {};
};

// Compares a frame with tests/render/baselines/<name>.png, each channel within a small
// tolerance. With VANTIRO_UPDATE_BASELINES set the baseline is written instead.
void ExpectMatchesBaseline(const QImage& frame, const std::string& name);

// Largest difference of any channel between two colours.
int ColourDistance(QRgb a, QRgb b);

// Whether some pixel within radius of at has a colour within tolerance of colour.
bool HasColourNear(const QImage& frame, QPoint at, QRgb colour, int radius = 1, int tolerance = 12);

// Pixels of the frame that are not within tolerance of colour.
int CountOtherThan(const QImage& frame, QRgb colour, int tolerance = 2);

extern const QRgb grey;

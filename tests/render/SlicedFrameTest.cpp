#include <GL/gl.h>
#include <gtest/gtest.h>

#include "FstShape.h"
#include "RenderFixture.h"
#include "RowName.h"
#include "ScanShapes.h"
#include "SlicedFrame.h"

namespace {

struct SliceCase {
    const char* name;
    int displayFlags;
    bool wireframe;
    bool lookAt;
};

// A frame drawn in slices, each of one step, shows the pixels of the frame drawn at once.
class SlicedFrames : public RenderFixture, public testing::WithParamInterface<SliceCase> {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadImage(ScanShapes::Texture(256));
        view.SetTextureScale(1.0);
        view.Frame(*shape, 1.0);
        view.wireframe = GetParam().wireframe;
        view.lookAt = GetParam().lookAt;
    }

    // The frame that was shown last, from the back buffer it was swapped out of.
    QImage Shown() {
        QImage frame(width, height, QImage::Format_RGBA8888);
        WithContext([&] {
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
        });
        return frame;
    }

    // 20,000 triangles and 10,201 points: each pass takes more than one step.
    const std::unique_ptr<FstShape> shape = ScanShapes::Grid(100);
};

TEST_P(SlicedFrames, ShowThePixelsOfTheFrameDrawnAtOnce) {
    const int flags = GetParam().displayFlags;
    view.BeginFrame();
    view.DrawAxes();
    shape->Draw(view, flags);
    view.DrawLookAtMarker();
    view.EndFrame();
    const QImage atOnce = Shown();
    SlicedFrame sliced;
    sliced.Start(view, *shape, flags);
    int slices = 1;
    while (!sliced.Continue(0.0))
        ++slices;
    EXPECT_FALSE(sliced.Running());
    EXPECT_GT(slices, 2);
    EXPECT_EQ(Shown(), atOnce);
}

const SliceCase sliceCases[] = {
    {"Planes", 4, false, false},
    {"PlanesLinesAndPoints", 7, false, false},
    {"LinesAndPoints", 3, false, false},
    {"Wireframe", 4, true, false},
    {"LookAtMarker", 5, false, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, SlicedFrames, testing::ValuesIn(sliceCases), RowName());

}  // namespace

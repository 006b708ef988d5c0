#include <GL/gl.h>
#include <QTest>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "FstShape.h"
#include "RenderFixture.h"
#include "RowName.h"
#include "ScanShapes.h"
#include "ShapeSimplifier.h"

namespace {

// The window of the benchmarks.
constexpr int frameWidth = 560;
constexpr int frameHeight = 352;
// The copy of a scan of millions of triangles that the frame budget draws has about this
// many.
constexpr int copyPlanes = 80000;

struct FidelityCase {
    const char* name;
    std::function<std::unique_ptr<FstShape>()> make;
    // Turns the framed camera.
    std::function<void(GlView&)> turn;
};

// A moving frame, of the simplified copy, against the full frame at the same camera: at
// most 1 % of the pixels differ by more than 5 % in a channel.
class CopyFidelity : public RenderFixture, public testing::WithParamInterface<FidelityCase> {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        surface.resize(frameWidth, frameHeight);
        ASSERT_TRUE(QTest::qWaitFor([this] { return surface.size() == QSize(frameWidth, frameHeight); }));
        ResizeToSurface();
        // The buffers take the new size with the first frame after it.
        Frame([] {});
        LoadImage(ScanShapes::Texture(1024));
        view.SetTextureScale(1.0);
    }
};

TEST_P(CopyFidelity, DiffersInAtMostOnePercentOfThePixels) {
    const auto shape = GetParam().make();
    const std::atomic<bool> goOn = false;
    const auto copy = ShapeSimplifier::Build(*shape, copyPlanes, goOn);
    ASSERT_NE(copy, nullptr);
    view.Frame(*shape, double(frameWidth) / frameHeight);
    GetParam().turn(view);
    const QImage full = Frame([&] { shape->Draw(view, 4); });
    const QImage moving = Frame([&] { copy->Draw(view, 4); });
    ASSERT_EQ(full.size(), moving.size());
    int differing = 0, model = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) {
            differing += ColourDistance(full.pixel(x, y), moving.pixel(x, y)) > 255 / 20;
            model += full.pixel(x, y) != grey;
        }
    EXPECT_GT(model, full.width() * full.height() / 4);
    EXPECT_LE(differing, full.width() * full.height() / 100)
        << differing << " of " << full.width() * full.height() << " pixels differ";
}

void Framed(GlView&) {}

void TurnedAndNearer(GlView& view) {
    view.rotateX += 35.0;
    view.rotateY += 50.0;
    view.distance *= 0.6;
}

const FidelityCase fidelityCases[] = {
    {"Grid", [] { return ScanShapes::Grid(700); }, Framed},
    {"GridTurnedAndNearer", [] { return ScanShapes::Grid(700); }, TurnedAndNearer},
    {"BumpySphere", [] { return ScanShapes::BumpySphere(500); }, Framed},
    {"BumpySphereTurnedAndNearer", [] { return ScanShapes::BumpySphere(500); }, TurnedAndNearer},
};

INSTANTIATE_TEST_SUITE_P(Rows, CopyFidelity, testing::ValuesIn(fidelityCases), RowName());

}  // namespace

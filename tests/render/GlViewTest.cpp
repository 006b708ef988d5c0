/*
 * Checks the GL view from its unbound state to finished frames. The tests read back the GL state,
 * compare matrices with ones built by QMatrix4x4, and look at the pixels of frames drawn through
 * the fixture. GL state can be queried only while a context is current, hence the lambdas run
 * inside Frame or WithContext. Outside an open frame the view is expected to leave no context
 * current. The last test needs no GL at all and compares only the camera that GlView::Frame works
 * out.
 */
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "FstShape.h"
#include "GlSurface.h"
#include "RenderFixture.h"
#include "ScratchFolder.h"
#include "TestShape.h"
#include "WindowWatcher.h"

namespace {

// Both matrices are in column order, so the elements compare index by index. The tolerance grows
// with the value, as QMatrix4x4 holds floats: 0.0001 around 0, but about 0.03 around -300.
void ExpectMatrix(const double actual[16], const QMatrix4x4& expected, const char* what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected.constData()[i], 1e-4 * (1.0 + std::abs(expected.constData()[i])))
            << what << " element " << i;
}

// A triangle across the middle of the view, for drawing through views that must not draw.
void MakeTriangle(FstShape& shape) {
    // All three corners have z = 0 and lie around the origin, so the triangle would be hard to
    // miss if it were drawn.
    TestShape::SetPoints(shape, {-50, -50, 0, 50, -50, 0, 0, 50, 0});
    TestShape::SetPlanes(shape, {{0, 1, 2}});
    TestShape::SetTexCoords(shape, {{0, 0, 1, 0, 0.5, 1}});
}

}  // namespace

TEST(GlViewBind, StartsUnboundAndBindTakesTheSurfaceWithTheCameraDefaults) {
    GlView view;
    EXPECT_EQ(view.clearColor[0], 0.0f);
    EXPECT_EQ(view.clearColor[1], 0.0f);
    EXPECT_EQ(view.clearColor[2], 0.0f);
    EXPECT_FALSE(view.wireframe);
    EXPECT_FALSE(view.lookAt);
    EXPECT_EQ(view.deviceContext, nullptr);
    EXPECT_EQ(view.renderContext, nullptr);

    // The camera gets values unlike the defaults, so that the checks after Bind show a reset and
    // not merely untouched fields.
    view.distance = 10.0;
    view.rotateX = 7.0;
    view.rotateY = 8.0;
    view.rotateZ = 9.0;
    view.SetTranslation(1.0, 2.0, 3.0);
    QWindow surface;
    GlSurface::MakeOpenGL(surface);
    surface.resize(64, 64);
    view.Bind(&surface);
    EXPECT_EQ(view.deviceContext, &surface);
    ASSERT_NE(view.renderContext, nullptr);
    // Bind makes a context but does not leave it current.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(view.distance, 400.0);
    EXPECT_EQ(view.rotateX, 1.0);
    EXPECT_EQ(view.rotateY, -1.0);
    EXPECT_EQ(view.rotateZ, 0.0);
    EXPECT_EQ(view.translateX, 0.0);
    EXPECT_EQ(view.translateY, 0.0);
    EXPECT_EQ(view.translateZ, 0.0);

    const QSurfaceFormat format = view.renderContext->format();
    EXPECT_EQ(format.redBufferSize(), 8);
    EXPECT_EQ(format.greenBufferSize(), 8);
    EXPECT_EQ(format.blueBufferSize(), 8);
    // QSurfaceFormat reports -1 for a size that was not set, so both -1 and 0 mean no alpha here.
    EXPECT_LE(format.alphaBufferSize(), 0);
    EXPECT_GT(format.depthBufferSize(), 0);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CompatibilityProfile);
}

using GlViewTest = RenderFixture;

TEST_F(GlViewTest, AnUnboundViewDrawsNothingAndNeverCrashes) {
    GlView unbound;
    unbound.lookAt = true;
    FstShape shape;
    MakeTriangle(shape);
    WindowWatcher watcher;

    // The calls of a whole repaint in their usual order, none of them with a context to work on.
    unbound.Resize(width, height);
    unbound.BeginFrame();
    unbound.DrawAxes();
    shape.Draw(unbound, 7);
    unbound.DrawLookAtMarker();
    unbound.EndFrame();
    unsigned int slot = 0;
    // The size starts at 5 x 5, so that the zeros below can only come from LoadTexture clearing
    // it.
    std::pair<int, int> size{5, 5};
    unbound.LoadTexture(slot, size, "missing.png");
    EXPECT_EQ(size, std::make_pair(0, 0));
    EXPECT_EQ(slot, 0u);
    // Without a context a missing image raises no message box, unlike on a bound view.
    EXPECT_TRUE(watcher.closer.boxes.empty());
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);

    // Not even into a frame that another view has open.
    const QImage frame = Frame([&] {
        unbound.DrawAxes();
        unbound.DrawLookAtMarker();
        shape.Draw(unbound, 7);
    });
    // The open frame belongs to the fixture's view, whose context is current. A guard that asked
    // only for some current context would let the unbound view draw into it.
    EXPECT_EQ(CountOtherThan(frame, grey), 0);
}

TEST_F(GlViewTest, ResizeSetsTheWholeStateAndLeavesTheModelViewMatrixCurrent) {
    // Nothing is resized in this body: it reads the state in which the fixture has left the
    // context.
    WithContext([] {
        GLint value = 0;
        glGetIntegerv(GL_SHADE_MODEL, &value);
        EXPECT_EQ(value, GL_SMOOTH);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_FLOAT_EQ(clear[0], 0.5f);
        EXPECT_FLOAT_EQ(clear[1], 0.5f);
        EXPECT_FLOAT_EQ(clear[2], 0.5f);
        EXPECT_FLOAT_EQ(clear[3], 0.0f);
        GLdouble depth = 0.0;
        glGetDoublev(GL_DEPTH_CLEAR_VALUE, &depth);
        EXPECT_EQ(depth, 1.0);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        glGetIntegerv(GL_DEPTH_FUNC, &value);
        // With GL_LEQUAL a fragment at the same depth as the stored one passes, so things drawn in
        // one plane can lie over each other.
        EXPECT_EQ(value, GL_LEQUAL);
        glGetIntegerv(GL_DEPTH_BITS, &value);
        EXPECT_GT(value, 0);
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
        EXPECT_EQ(value, GL_NICEST);
        glGetIntegerv(GL_BLEND_SRC, &value);
        EXPECT_EQ(value, GL_SRC_ALPHA);
        glGetIntegerv(GL_BLEND_DST, &value);
        EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        glGetIntegerv(GL_MATRIX_MODE, &value);
        EXPECT_EQ(value, GL_MODELVIEW);
        double modelView[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
        // A default QMatrix4x4 is the identity.
        ExpectMatrix(modelView, QMatrix4x4(), "model-view");
    });
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(GlViewTest, ResizeSetsTheViewportAndTheProjectionWithItsAspect) {
    struct Row { int width, height; double aspect; };
    // The last row has no height: the aspect is then taken as 64 / 1 = 64 instead of dividing by
    // zero, while the viewport keeps the height of 0.
    const Row rows[] = {{64, 64, 1.0}, {64, 32, 2.0}, {30, 60, 0.5}, {64, 0, 64.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        view.Resize(row.width, row.height);
        WithContext([&] {
            GLint box[4];
            glGetIntegerv(GL_VIEWPORT, box);
            EXPECT_EQ(box[0], 0);
            EXPECT_EQ(box[1], 0);
            EXPECT_EQ(box[2], row.width);
            EXPECT_EQ(box[3], row.height);
            double matrix[16];
            glGetDoublev(GL_PROJECTION_MATRIX, matrix);
            QMatrix4x4 expected;
            // The angle of 60 degrees is the vertical one, so a wider view shows more at the sides
            // and keeps its height.
            expected.perspective(60.0f, float(row.aspect), 1.0f, 5000.0f);
            ExpectMatrix(matrix, expected, "projection");
        });
    }
}

TEST_F(GlViewTest, TheClearColourReachesTheFrameOnlyAtTheNextResize) {
    EXPECT_EQ(CountOtherThan(Frame([] {}), grey), 0);
    view.SetClearColor(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(view.clearColor[0], 1.0f);
    // The field already holds red, but the frame is still cleared with the grey that GL was given
    // before.
    EXPECT_EQ(CountOtherThan(Frame([] {}), grey), 0);
    ResizeToSurface();
    EXPECT_EQ(CountOtherThan(Frame([] {}), qRgb(255, 0, 0)), 0);
}

TEST_F(GlViewTest, BeginFrameMovesThenTurnsAboutZYXThenPushesAway) {
    view.distance = 300.0;
    view.rotateX = 20.0;
    view.rotateY = -35.0;
    view.rotateZ = 10.0;
    view.SetTranslation(3.0, -4.0, 5.0);
    Frame([] {});
    // The matrices multiply from the right, so the last call acts on a point first: the model is
    // moved by (3, -4, 5), turned about z, y and x, and at last pushed back by 300. The three
    // angles differ, so that a changed order shows.
    QMatrix4x4 expected;
    expected.translate(0.0f, 0.0f, -300.0f);
    expected.rotate(20.0f, 1.0f, 0.0f, 0.0f);
    expected.rotate(-35.0f, 0.0f, 1.0f, 0.0f);
    expected.rotate(10.0f, 0.0f, 0.0f, 1.0f);
    expected.translate(3.0f, -4.0f, 5.0f);
    ExpectMatrix(modelView, expected, "model-view");
}

TEST_F(GlViewTest, ToggleWireframeSwitchesThePolygonModeOfTheNextFrame) {
    const GLint modes[] = {GL_FILL, GL_LINE, GL_FILL};
    for (int toggles = 0; toggles < 3; ++toggles) {
        // GL returns two values for this query, one for front and one for back faces, so the array
        // needs two elements.
        GLint mode[2] = {};
        Frame([&] { glGetIntegerv(GL_POLYGON_MODE, mode); });
        EXPECT_EQ(mode[0], modes[toggles]) << toggles << " toggles";
        EXPECT_EQ(mode[1], modes[toggles]) << toggles << " toggles";
        // Toggled after the frame is read: the three frames follow 0, 1 and 2 toggles, which fits
        // the order of the modes.
        view.ToggleWireframe();
    }
}

TEST_F(GlViewTest, TheAxesAreRedGreenAndBlueFromTheModelsOrigin) {
    struct Row { double rotateX, rotateY, x, y, z; const char* baseline; };
    const Row rows[] = {
        {30.0, -40.0, 0.0, 0.0, 0.0, "axes"},
        {30.0, -40.0, -60.0, -40.0, 20.0, "axes-moved"},
        {-20.0, 60.0, 0.0, 0.0, 0.0, "axes-turned"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.baseline);
        view.rotateX = row.rotateX;
        view.rotateY = row.rotateY;
        // The translation moves the model's origin, and the axes have to go with it.
        view.SetTranslation(row.x, row.y, row.z);
        const QImage frame = Frame([&] { view.DrawAxes(); });
        // The point 128 along an axis is projected through the same camera, so the colour is
        // looked for where that axis must pass. This tells which axis is wrong, where the baseline
        // shows only that the picture differs.
        EXPECT_TRUE(HasColourNear(frame, Project(128, 0, 0), qRgb(255, 0, 0)));
        EXPECT_TRUE(HasColourNear(frame, Project(0, 128, 0), qRgb(0, 255, 0)));
        EXPECT_TRUE(HasColourNear(frame, Project(0, 0, 128), qRgb(0, 0, 255)));
        ExpectMatchesBaseline(frame, row.baseline);
    }
}

TEST_F(GlViewTest, TheMarkerIsAHalfTransparentBlueSphereThatStaysAtTheOrbitCentre) {
    view.distance = 30.0;
    view.lookAt = true;
    GLfloat colour[4];
    GLint depth = 0;
    const QImage centred = Frame([&] {
        view.DrawLookAtMarker();
        // Read straight after the marker and within its frame, to see what the call leaves behind
        // in the GL state.
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    });
    ExpectMatchesBaseline(centred, "marker");
    const QPoint centre(width / 2, height / 2);
    // Blue at half strength over the grey, nowhere pure blue; a line sphere, hollow.
    EXPECT_TRUE(HasColourNear(centred, centre, qRgb(64, 64, 191), 12, 3));
    // The count of pixels other than pure blue has to be the whole image, which means that no
    // pixel is pure blue.
    EXPECT_EQ(CountOtherThan(centred, qRgb(0, 0, 255), 3), centred.width() * centred.height());
    EXPECT_GT(CountOtherThan(centred, grey), 40);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_EQ(colour[3], 0.5f);
    // An unused matrix stack has a depth of 1, so a push in the marker without its pop would show
    // here.
    EXPECT_EQ(depth, 1);

    view.SetTranslation(40.0, 30.0, -20.0);
    const QImage moved = Frame([&] { view.DrawLookAtMarker(); });
    // The translation moves the model, not the orbit centre, so the two frames must match exactly.
    EXPECT_EQ(moved, centred);
}

TEST_F(GlViewTest, WithoutLookAtTheMarkerTouchesNothing) {
    view.distance = 30.0;
    GLfloat colour[4];
    const QImage frame = Frame([&] {
        // A colour that the marker does not use, so that any colour it set would be seen
        // afterwards.
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        view.DrawLookAtMarker();
        glGetFloatv(GL_CURRENT_COLOR, colour);
    });
    EXPECT_EQ(CountOtherThan(frame, grey), 0);
    EXPECT_EQ(colour[0], 0.25f);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[2], 0.75f);
}

TEST_F(GlViewTest, NoContextIsCurrentAfterAnyOperation) {
    ScratchFolder dir;
    const std::string image = dir.SaveImage("t.png", QImage(8, 8, QImage::Format_RGB32));
    // An image of one bit per pixel, the depth that LoadTexture refuses.
    const std::string mono = dir.SaveImage("m.png", QImage(8, 8, QImage::Format_Mono));
    WindowWatcher watcher;
    std::pair<int, int> size;
    // Bind gets a view and a surface of its own, so that the fixture's view stays bound as the
    // other rows need it.
    GlView fresh;
    QWindow freshSurface;
    GlSurface::MakeOpenGL(freshSurface);
    struct Row { const char* name; std::function<void()> operation; };
    const Row rows[] = {
        {"Bind", [&] { fresh.Bind(&freshSurface); }},
        {"Resize", [&] { view.Resize(width, height); }},
        {"frame", [&] { view.BeginFrame(); view.DrawAxes(); view.EndFrame(); }},
        {"LoadTexture", [&] { view.LoadTexture(view.textureName, size, image); }},
        {"LoadTexture of a missing file", [&] { view.LoadTexture(view.textureName, size, "none.png"); }},
        {"LoadTexture of a refused depth", [&] { view.LoadTexture(view.textureName, size, mono); }},
    };
    for (const Row& row : rows) {
        // A context current beforehand is released too.
        view.renderContext->makeCurrent(&surface);
        row.operation();
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << row.name;
    }
    // An open frame is the exception: the context stays current from BeginFrame to EndFrame, so
    // that the drawing between them has one to work on.
    view.BeginFrame();
    EXPECT_EQ(QOpenGLContext::currentContext(), view.renderContext);
    view.EndFrame();
    // The two failing loads, of the missing file and of the refused depth, account for one box
    // each; the other rows raise none.
    EXPECT_EQ(watcher.closer.boxes.size(), 2u);
}

// Home on millions of points looks at them in parts, on threads: it frames them as their
// outermost points alone frame them, one of them in the first part and one in the last.
TEST(GlViewFrame, MillionsOfPointsFrameAsTheirOutermostPointsDo) {
    // The eight corners of a cube from -1 to 1.
    const std::vector<double> outermost = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1,
                                           -1, -1, 1,  1, -1, 1,  -1, 1, 1,  1, 1, 1};
    const double far[3] = {40, 3, -2};
    // Only the first corner goes in front; the other seven follow the random points, so the extent
    // is complete only when the first and last parts are both counted.
    std::vector<double> many(outermost.begin(), outermost.begin() + 3);
    unsigned state = 12345;
    for (int i = 0; i < 3 * 3000000; ++i) {
        // Unsigned overflow wraps round, and the start value is fixed, so every run gets the same
        // points.
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which divided by 2 to the 24th give a value from 0 to just
        // under 1. Coordinates thus run from -0.9 to just under 0.9, inside the cube, and cannot
        // widen the extent.
        many.push_back(-0.9 + 1.8 * (state >> 8) / double(1 << 24));
    }
    many.insert(many.end(), outermost.begin() + 3, outermost.end());
    // The far point is the very last of 3000009, so losing the end of the array would change the
    // result greatly.
    many.insert(many.end(), far, far + 3);
    std::vector<double> alone = outermost;
    alone.insert(alone.end(), far, far + 3);
    FstShape manyShape, aloneShape;
    TestShape::SetPoints(manyShape, many);
    TestShape::SetPoints(aloneShape, alone);

    GlView manyView, aloneView;
    // Neither view is bound: framing needs only the points and the aspect.
    manyView.Frame(manyShape, 1.5);
    aloneView.Frame(aloneShape, 1.5);
    EXPECT_DOUBLE_EQ(manyView.distance, aloneView.distance);
    EXPECT_DOUBLE_EQ(manyView.scale, aloneView.scale);
    EXPECT_DOUBLE_EQ(manyView.translateX, aloneView.translateX);
    EXPECT_DOUBLE_EQ(manyView.translateY, aloneView.translateY);
    EXPECT_DOUBLE_EQ(manyView.translateZ, aloneView.translateZ);
}

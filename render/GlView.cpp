#include "GlView.h"

#include <QOpenGLContext>
#include <QWindow>
#include <GL/gl.h>
#include <GL/glu.h>

void GlView::Bind(QWindow* surface) {
    deviceContext = surface;
    if (surface != nullptr) {
        if (surface->handle() == nullptr)
            surface->create();
        // The surface owns the context, so both go together.
        auto* context = new QOpenGLContext(surface);
        context->setFormat(surface->requestedFormat());
        if (context->create())
            renderContext = context;
        else
            delete context;
    }
    translateX = translateY = translateZ = 0.0;
    distance = 400.0;
    rotateX = 1.0;
    rotateY = -1.0;
    rotateZ = 0.0;
    DoneCurrent();
}

void GlView::BindCurrent() {
    Bind(nullptr);
    usesCurrentContext = true;
}

bool GlView::IsCurrent() const {
    return usesCurrentContext ||
           (renderContext != nullptr && QOpenGLContext::currentContext() == renderContext);
}

void GlView::SetClearColor(float red, float green, float blue) {
    clearColor[0] = red;
    clearColor[1] = green;
    clearColor[2] = blue;
}

// Sets the whole persistent state: blending stays on and the model-view matrix stays the
// current matrix for every frame after.
void GlView::Resize(int width, int height) {
    if (!MakeCurrent())
        return;
    glShadeModel(GL_SMOOTH);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double h = height == 0 ? 1.0 : static_cast<double>(height);
    gluPerspective(60.0, width / h, 1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DoneCurrent();
}

// A model point is moved by the translation, turned about z, y and x, then pushed
// distance units away from the eye.
void GlView::BeginFrame() {
    if (!MakeCurrent())
        return;
    inFrame = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -distance);
    glRotated(rotateX, 1.0, 0.0, 0.0);
    glRotated(rotateY, 0.0, 1.0, 0.0);
    glRotated(rotateZ, 0.0, 0.0, 1.0);
    if (scale != 1.0)
        glScaled(scale, scale, scale);
    glTranslated(translateX, translateY, translateZ);
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void GlView::EndFrame() {
    if (!inFrame)
        return;
    inFrame = false;
    // A window that is not exposed (minimised, unmapped) has nothing to show.
    if (deviceContext != nullptr && deviceContext->isExposed())
        Present();
    DoneCurrent();
}

void GlView::SuspendFrame() {
    if (!inFrame)
        return;
    inFrame = false;
    glFlush();
    DoneCurrent();
}

bool GlView::ResumeFrame() {
    inFrame = MakeCurrent();
    return inFrame;
}

void GlView::DrawAxes() {
    if (!inFrame)
        return;
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(256.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 256.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 256.0f);
    glEnd();
}

// A half-transparent blue line sphere at the orbit centre: the translation and the scale
// of the frame are undone, so the marker stays put and keeps its size when the model moves.
void GlView::DrawLookAtMarker() {
    if (!lookAt || !inFrame)
        return;
    glPushMatrix();
    glTranslated(-translateX, -translateY, -translateZ);
    if (scale != 1.0)
        glScaled(1.0 / scale, 1.0 / scale, 1.0 / scale);
    GLUquadric* quadric = gluNewQuadric();
    glColor4f(0.0f, 0.0f, 1.0f, 0.5f);
    gluQuadricDrawStyle(quadric, GLU_LINE);
    gluSphere(quadric, 5.0, 20, 20);
    gluDeleteQuadric(quadric);
    glPopMatrix();
}

void GlView::ToggleWireframe() {
    wireframe = !wireframe;
}

void GlView::SetTranslation(double x, double y, double z) {
    translateX = x;
    translateY = y;
    translateZ = z;
}

void GlView::SetTextureScale(double extent) {
    textureScale = 1.0 / extent;
}

// Filled planes are pushed back in depth by their depth slope across one pixel and one
// depth unit more, so that the outlines on them, drawn later at the same depth, show
// whole rather than dashed where lines and faces round their depths differently.
void GlView::OffsetPlanes(bool on) {
    if (!on) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    glPolygonOffset(1.0f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

bool GlView::MakeCurrent() {
    if (usesCurrentContext)
        return true;
    if (renderContext == nullptr)
        return false;
    if (renderContext->makeCurrent(deviceContext))
        return true;
    renderContext->doneCurrent();
    return false;
}

// A window system may give the window an alpha channel although none was asked for
// (Wayland does, for the decorations drawn around it), and the frame is cleared with alpha
// 0: the alpha is set to 1 before the swap, so the frame shows opaque.
void GlView::Present() {
    if (deviceContext->format().alphaBufferSize() > 0) {
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    renderContext->swapBuffers(deviceContext);
}

void GlView::DoneCurrent() {
    if (renderContext != nullptr)
        renderContext->doneCurrent();
}

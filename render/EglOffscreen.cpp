/*
 * Sets up an OpenGL context without a window, gives it a framebuffer to draw into, and copies the
 * picture back to memory. Create goes step by step from display to context to framebuffer and
 * leaves at the first step that fails, with the reason in error. The handles set by then tell the
 * destructor what to undo. ReadPixels needs a successful Create, and the same thread with that
 * context still current.
 */
#include "EglOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "AvailableMemory.h"

namespace {

// The framebuffer functions are beyond OpenGL 1.1: taken from the driver.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;

    // False unless all nine functions are found, so later code calls them without checking.
    bool Load() {
        genFramebuffers = Get<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        bindFramebuffer = Get<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        deleteFramebuffers = Get<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        genRenderbuffers = Get<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        bindRenderbuffer = Get<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        deleteRenderbuffers = Get<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
        renderbufferStorage = Get<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        framebufferRenderbuffer =
            Get<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        checkFramebufferStatus = Get<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        return genFramebuffers && bindFramebuffer && deleteFramebuffers && genRenderbuffers &&
               bindRenderbuffer && deleteRenderbuffers && renderbufferStorage &&
               framebufferRenderbuffer && checkFramebufferStatus;
    }

    template <class Function>
    static Function Get(const char* name) {
        return reinterpret_cast<Function>(eglGetProcAddress(name));
    }
};

// One table serves every object here. A framebuffer name other than 0 exists only after Load
// succeeded, so the destructor can rely on these pointers.
FramebufferFunctions gl;

// eglGetError reports the thread's latest EGL call and resets the error, so this must run before
// any other EGL call. An error of 0x3001 reads "EGL error 0x3001".
std::string EglErrorText() {
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04x", static_cast<unsigned>(eglGetError()));
    return text;
}

}  // namespace

// The order matters: the framebuffer objects are deleted while their context is still current, and
// the context is released before it is destroyed, since EGL puts off destroying one that is
// current. It must therefore run on the thread that called Create.
EglOffscreen::~EglOffscreen() {
    if (context != nullptr) {
        if (framebuffer != 0) {
            gl.deleteFramebuffers(1, &framebuffer);
            gl.deleteRenderbuffers(2, renderbuffers);
        }
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
    if (display != nullptr)
        eglTerminate(display);
}

bool EglOffscreen::Create(int size, std::uint64_t bytesPerPixel) {
    this->size = size;
    EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                           nullptr);
    if (dpy == EGL_NO_DISPLAY)
        return Fail("no surfaceless EGL display (" + EglErrorText() + ")");
    if (!eglInitialize(dpy, nullptr, nullptr))
        return Fail("EGL cannot be initialised (" + EglErrorText() + ")");
    // Kept only once initialised, so the destructor never terminates a display that failed to
    // start.
    display = dpy;
    // The compatibility profile, so that OpenGL 1.1 immediate mode works.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail("EGL offers no desktop OpenGL (" + EglErrorText() + ")");
    // No config is needed because no EGL surface is ever made: the context is made current without
    // one, and drawing goes to the framebuffer object below.
    context = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        context = nullptr;
        return Fail("no OpenGL context (" + EglErrorText() + ")");
    }
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
        return Fail("the OpenGL context cannot be made current (" + EglErrorText() + ")");
    if (!gl.Load())
        return Fail("the OpenGL driver has no framebuffer objects");
    // Starting from 0, a query that writes nothing makes any positive size fail here rather than
    // in the storage calls.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (size > largest)
        return Fail("a picture of " + std::to_string(size) + " pixels is larger than the " +
                    std::to_string(largest) + " the driver can draw");
    // The product is taken in 64 bits, as 50000 x 50000 overflows an int, and the memory is
    // divided so that the bytes needed cannot overflow either. With 11,000,000 bytes left at 12 a
    // pixel, 916,666 pixels fit and a size of 1000 is refused. bytesPerPixel must not be 0.
    if (std::uint64_t(size) * std::uint64_t(size) > AvailableMemory::LeftBytes() / bytesPerPixel)
        return Fail("Low memory!");
    gl.genFramebuffers(1, &framebuffer);
    // Stays bound after Create, so the caller's drawing and ReadPixels both use it.
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.genRenderbuffers(2, renderbuffers);
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // The storage call acts on the renderbuffer bound just before it. Both get the same size,
    // index 0 as colour and index 1 as depth.
    for (int i = 0; i < 2; ++i) {
        gl.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        gl.renderbufferStorage(GL_RENDERBUFFER, formats[i], size, size);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER,
                                   renderbuffers[i]);
    }
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return Fail("no framebuffer of " + std::to_string(size) + " x " + std::to_string(size) +
                    " pixels");
    return true;
}

std::vector<unsigned char> EglOffscreen::ReadPixels() const {
    const std::size_t row = static_cast<std::size_t>(size) * 4;
    std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(size));
    // Rows are packed without padding, so each starts exactly row bytes after the last, as the
    // copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    // OpenGL hands over the bottom row first. For a size of 3, row 2 goes to row 0, row 1 stays
    // and row 0 goes to row 2.
    for (std::size_t y = 0; y < static_cast<std::size_t>(size); ++y)
        std::copy_n(bottomUp.data() + (size - 1 - y) * row, row, topDown.data() + y * row);
    return topDown;
}

// Returns false so that Create can record the reason and leave in one statement. It releases
// nothing; that is left to the destructor.
bool EglOffscreen::Fail(const std::string& what) {
    error = what;
    return false;
}

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ModelLoad.h"

class FstShape;
class QOpenGLContext;
class QWindow;

// The OpenGL drawing surface and camera of the main window: sets up the state and the
// perspective projection, opens and closes every frame, draws the axes and the look-at
// marker, and holds the texture the shape is drawn with. Its context is current only
// inside Resize, a frame (BeginFrame .. EndFrame, or the parts of a frame that
// SuspendFrame and ResumeFrame split it into) and LoadTexture.
class GlView {
public:
    GlView() = default;
    GlView(const GlView&) = delete;
    GlView& operator=(const GlView&) = delete;

    // Takes the surface, an OpenGL window (made here if it is not yet), and makes a
    // context for it; sets the camera defaults. Leaves no context current.
    void Bind(QWindow* surface);
    // Draws with the context that the program has made current and keeps current (one
    // without a window): the view then neither makes a context current nor releases one,
    // and the end of a frame presents nothing. Sets the camera defaults as Bind does.
    void BindCurrent();
    // True when the view's context is the current one.
    bool IsCurrent() const;
    // Stored only; reaches OpenGL at the next Resize.
    void SetClearColor(float red, float green, float blue);
    void Resize(int width, int height);
    void BeginFrame();
    void DrawAxes();
    void DrawLookAtMarker();
    void EndFrame();
    // Leaves the frame under way unshown, its context released and what was drawn kept in
    // the back buffer, for ResumeFrame to go on with. Nothing else may draw meanwhile.
    void SuspendFrame();
    // Goes on with the suspended frame; false when its context cannot be made current.
    bool ResumeFrame();
    void ToggleWireframe();
    void SetTranslation(double x, double y, double z);
    void SetTextureScale(double extent);
    // Scale, distance and translation such that the whole shape fills most of a view of
    // this aspect (width / height), whatever its size; the turn back to the start.
    void Frame(const FstShape& shape, double aspect);
    // Switches the depth offset of filled planes on or off; both drawing paths of the
    // planes use it, so that outlines show over them alike.
    static void OffsetPlanes(bool on);
    // Decodes fileName into a new mipmapped texture in slot; size gets the image's
    // width and height, or (0, 0) when no texture was made.
    void LoadTexture(unsigned int& slot, std::pair<int, int>& size, std::string fileName);
    // 1 when the texture was built, 0 when not. Called by LoadTexture only.
    int UploadTexture(unsigned int& slot, std::string fileName);
    // The bytes the upload of an image of that size and depth holds at its peak besides
    // the decoded pixels: the image scaled to powers of two, GLU's work and the texture's
    // own storage with its mipmaps; 0 for a depth the upload refuses.
    static std::uint64_t UploadPeakBytes(const std::string& fileName, int width, int height, int bitsPerPixel);
    // Loads the model that path names into shape (ModelLoad), its image as the view's
    // texture (LoadTexture), the view taking the shape's texture scale and centred on the
    // shape. read: one of the model's files already under way, as ModelLoad takes it.
    ModelLoad LoadModel(FstShape& shape, const std::string& path, std::unique_ptr<ModelRead> read = nullptr);

    float clearColor[3] = {0.0f, 0.0f, 0.0f};
    bool wireframe = false;
    double textureScale = 1.0;
    int textureWidth = 0;
    int textureHeight = 0;
    QWindow* deviceContext = nullptr;
    QOpenGLContext* renderContext = nullptr;
    double distance = 400.0;
    double translateX = 0.0;
    double translateY = 0.0;
    double translateZ = 0.0;
    double rotateX = 1.0;
    double rotateY = -1.0;
    double rotateZ = 0.0;
    unsigned int textureName = 0;
    bool lookAt = false;
    // Applied to the model after its translation: framing brings a shape of any size to
    // one that the fixed depth range shows.
    double scale = 1.0;
    bool usesCurrentContext = false;

private:
    // Makes renderContext current on deviceContext; false (and none current) when it
    // cannot be, which is always the case for an unbound view.
    bool MakeCurrent();
    void DoneCurrent();
    // Shows the frame drawn in the back buffer, opaque.
    void Present();

    // Between a BeginFrame that made the context current and its EndFrame; the drawing
    // operations draw nothing outside a frame.
    bool inFrame = false;
};

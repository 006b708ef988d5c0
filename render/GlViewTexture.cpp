#include "GlView.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "ProgDlg.h"
#include "TextureImage.h"
#include "WindowServices.h"

void GlView::LoadTexture(unsigned int& slot, std::pair<int, int>& size, std::string fileName) {
    size = {0, 0};
    if (!MakeCurrent())
        return;
    glEnable(GL_TEXTURE_2D);
    if (UploadTexture(slot, fileName) == 1)
        size = {textureWidth, textureHeight};
    // A message box of the upload runs the event loop, and a repaint in it releases the
    // context: make it current again so that the disable reaches it.
    MakeCurrent();
    glDisable(GL_TEXTURE_2D);
    DoneCurrent();
}

int GlView::UploadTexture(unsigned int& slot, std::string fileName) {
    TextureImage image;
    if (!image.Load(fileName)) {
        WindowServices::MessageBox("Cannot load image " + fileName + "\n");
        return 0;
    }
    ProgDlg progress;
    progress.Create();
    progress.Show();
    progress.SetRange(0, 1);
    progress.SetPos(0);
    progress.SetWindowText("Loading texture..");
    // The previous model's texture is not used again.
    glDeleteTextures(1, &slot);
    glGenTextures(1, &slot);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, slot);
    textureWidth = image.width;
    textureHeight = image.height;
    GLenum format;
    switch (image.bitsPerPixel) {
    case 8: format = GL_LUMINANCE; break;
    case 24: format = GL_BGR_EXT; break;
    case 32: format = GL_BGRA_EXT; break;
    default:
        WindowServices::MessageBox("Can read only 8,24 or 32 bits images!");
        return 0;
    }
    progress.SetWindowText("Generating midmaps..");
    gluBuild2DMipmaps(GL_TEXTURE_2D, image.bitsPerPixel / 8, image.width, image.height, format,
                      GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    return 1;
}

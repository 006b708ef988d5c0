/*
 * Writes images to a scratch folder, has the fixture's view load them as textures, and reads the
 * result back from OpenGL to compare it with the source pixels. A load is judged by the size it
 * returns, the view's own texture fields, the captions and message boxes that the watcher
 * recorded, and the texels. Since a load must leave no OpenGL context current, the GL checks run
 * inside WithContext. The watcher's records pile up over a test, so loops over several files clear
 * what they compare before the next load. The narrow ramps at the end compare texels with a
 * computed box filter instead of single source pixels.
 */
#include <QApplication>
#include <QWidget>
#include <QOpenGLContext>
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "PngFile.h"
#include "WindowWatcher.h"

namespace {

// In the order a complete load shows them. A load refused for its depth is expected to show the
// first two only, so the order matters to that test as well.
const std::vector<std::string> uploadCaptions = {"Loading FST object", "Loading texture..", "Generating midmaps.."};
const std::string depthMessage = "Can read only 8,24 or 32 bits images!";

// Level 0 of a texture, bottom row first, as RGBA; its components' sizes.
struct Texture {
    int width = 0, height = 0;
    int red = 0, luminance = 0, alpha = 0;
    std::vector<QRgb> texels;

    // Row 0 is the bottom row, so callers flip y when they compare with a QImage. The cast makes
    // the index a std::size_t before it is multiplied. There is no range check.
    QRgb At(int x, int y) const { return texels[std::size_t(y) * width + x]; }
};

// Needs a current context and leaves the texture bound, so a test that checks the binding must
// query it first. A level that does not exist reports width 0 and yields no texels, which callers
// use to find an empty texture or the end of the mipmaps.
Texture ReadTexture(unsigned int name, int level = 0) {
    Texture texture;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &texture.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &texture.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_RED_SIZE, &texture.red);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_LUMINANCE_SIZE, &texture.luminance);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_ALPHA_SIZE, &texture.alpha);
    std::vector<unsigned char> bytes(std::size_t(texture.width) * texture.height * 4);
    // The buffer has room for exactly width * height * 4 bytes. Under a pack alignment of 8, an
    // odd width would gain 4 bytes of padding a row and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        texture.texels.push_back(qRgba(bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]));
    return texture;
}

// Alpha is compared apart from ColourDistance and the larger difference counts, so a texel with
// the right colour but the wrong alpha still fails.
int Distance(QRgb a, QRgb b) {
    return std::max(ColourDistance(a, b), std::abs(qAlpha(a) - qAlpha(b)));
}

// Red grows to the right, green grows downwards and blue mixes both, so a flipped, swapped or
// shifted image shows up as wrong texels. At width 8, red runs 0, 31, 63 up to 223. Alpha stays
// within 60 to 249, so in a format with alpha no pixel is fully opaque.
QImage Pattern(QImage::Format format, int width, int height) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, (x + 3 * y) % 256, 60 + (x * y) % 190));
    return image;
}

// One colour per row, so that scaling a width that is no power of two keeps the rows.
QImage Rows(QImage::Format format, int width) {
    // Four rows are already a power of two, so only the width needs scaling, and averaging
    // neighbours of one colour gives that colour back.
    const QRgb colours[4] = {qRgb(200, 30, 10), qRgb(20, 210, 40), qRgb(10, 60, 220), qRgb(250, 250, 5)};
    QImage image(width, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[y]);
    return image.convertToFormat(format);
}

}  // namespace

class TextureLoadTest : public RenderFixture {
protected:
    // Loads into the view's own slot, the way the loading sequence does.
    std::pair<int, int> Load(const std::string& path) {
        // Starts at a size that no test expects, so the 0, 0 expected of a failed load can only
        // come from LoadTexture itself.
        std::pair<int, int> size{-1, -1};
        view.LoadTexture(view.textureName, size, path);
        return size;
    }

    bool ProgressWindowOnScreen() const {
        // Qt lists hidden top-level widgets too, so a progress window that was closed but not
        // destroyed must not count.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle().startsWith("Loading"))
                return true;
        return false;
    }

    std::vector<std::string> CaptionTexts() const {
        std::vector<std::string> texts;
        for (const WindowWatcher::Caption& caption : watcher.captions)
            texts.push_back(caption.text);
        return texts;
    }

    ScratchFolder dir;
    WindowWatcher watcher;
};

TEST_F(TextureLoadTest, DecodedImagesBecomeMipmappedTexturesOfTheirOwnDepth) {
    struct Row {
        const char* file;
        QImage image;
        // 1 expects a luminance texture, 3 one with red but no alpha, 4 one with red and alpha.
        int components;
        // The largest difference allowed for a texel. Only the JPEG row needs one above 0, because
        // its compression is lossy.
        int tolerance;
    };
    // An indexed image whose table is the plain grey scale must come out as luminance, not colour.
    // The indices 16 * x + 60 * y reach 48 + 180 = 228 at most and so stay inside the table.
    QImage greyRamp(4, 4, QImage::Format_Indexed8);
    for (int i = 0; i < 256; ++i)
        greyRamp.setColor(i, qRgb(i, i, i));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            greyRamp.setPixel(x, y, uint(16 * x + 60 * y));
    QImage palette(8, 4, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgba(0, 255, 0, 255), qRgb(250, 250, 0)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            palette.setPixel(x, y, uint((x + y) % 4));
    // Differs from the palette above in one entry's alpha, which alone must turn the expected
    // texture from 3 components to 4.
    QImage translucentPalette = palette;
    translucentPalette.setColor(2, qRgba(0, 255, 0, 100));
    QImage solid(16, 16, QImage::Format_RGB32);
    solid.fill(qRgb(200, 100, 50));
    const Row rows[] = {
        {"grey.png", Pattern(QImage::Format_RGB32, 8, 4).convertToFormat(QImage::Format_Grayscale8), 1, 0},
        {"ramp.bmp", greyRamp, 1, 0},
        {"colour.png", Pattern(QImage::Format_RGB32, 512, 256), 3, 0},
        {"alpha.png", Pattern(QImage::Format_ARGB32, 8, 8), 4, 0},
        {"palette.png", palette, 3, 0},
        {"palette-alpha.png", translucentPalette, 4, 0},
        {"colour.jpg", solid, 3, 6},
        {"rows3.png", Rows(QImage::Format_RGB32, 3), 3, 0},
        {"rows5.bmp", Rows(QImage::Format_RGB32, 5), 3, 0},
        {"greyrows3.png", Rows(QImage::Format_Grayscale8, 3), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        watcher.captions.clear();
        const std::string path = dir.SaveImage(row.file, row.image);
        const std::pair<int, int> size = Load(path);
        // The reported size is that of the image, even where the texture itself was scaled to
        // other sides.
        EXPECT_EQ(size, std::make_pair(row.image.width(), row.image.height()));
        EXPECT_EQ(view.textureWidth, row.image.width());
        EXPECT_EQ(view.textureHeight, row.image.height());
        EXPECT_NE(view.textureName, 0u);
        EXPECT_EQ(CaptionTexts(), uploadCaptions);
        // The expectation above does not stop the test when it fails, so this guards the access to
        // captions[1] below.
        ASSERT_GE(watcher.captions.size(), 2u);
        EXPECT_EQ(watcher.captions[1].maximum, 1);
        EXPECT_EQ(watcher.captions[1].position, 0);
        EXPECT_FALSE(ProgressWindowOnScreen());
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        WithContext([&] {
            const Texture texture = ReadTexture(view.textureName);
            EXPECT_EQ(texture.luminance > 0, row.components == 1);
            EXPECT_EQ(texture.red > 0, row.components >= 3);
            EXPECT_EQ(texture.alpha > 0, row.components == 4);
            // A side that is no power of two is scaled to one; every row must come through.
            const QImage expected = row.image.convertToFormat(QImage::Format_ARGB32);
            int wrong = 0;
            for (int y = 0; y < texture.height; ++y)
                for (int x = 0; x < texture.width; ++x) {
                    // Finds the source pixel under a texel, turning y over because the texture
                    // starts at the bottom. For the 3 x 4 rows at a texture width of 4, x = 3
                    // gives 3 * 3 / 4 = 2, the last column, and y = 0 gives 4 - 1 - 0 = 3, the
                    // last row.
                    const QRgb want = expected.pixel(x * expected.width() / texture.width,
                                                     expected.height() - 1 - y * expected.height() / texture.height);
                    // A luminance texture reads back in red alone.
                    const QRgb got = texture.At(x, y);
                    wrong += row.components == 1 ? std::abs(qRed(got) - qRed(want)) > row.tolerance
                                                 : Distance(got, want) > row.tolerance;
                }
            EXPECT_EQ(wrong, 0) << texture.width << " x " << texture.height;
            // Counts the levels above 0 until one is missing. An 8 x 4 texture has 4 x 2, 2 x 1
            // and 1 x 1, so the count is 3 and level 3 is the last. A chain that breaks off early
            // ends on a level larger than 1 x 1.
            int levels = 0;
            while (ReadTexture(view.textureName, levels + 1).width > 0)
                ++levels;
            const Texture last = ReadTexture(view.textureName, levels);
            EXPECT_EQ(last.width, 1);
            EXPECT_EQ(last.height, 1);
        });
    }
}

TEST_F(TextureLoadTest, AFinishedLoadLeavesTheStateOfTheUpload) {
    const std::string path = dir.SaveImage("t.png", Pattern(QImage::Format_RGB32, 16, 16));
    Load(path);
    WithContext([&] {
        GLint value = 0;
        // The binding is checked first because the parameter queries below read whichever texture
        // is bound.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(GLuint(value), view.textureName);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        EXPECT_EQ(value, 1);
        const GLenum parameters[][2] = {
            {GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST}, {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
            {GL_TEXTURE_WRAP_S, GL_REPEAT}, {GL_TEXTURE_WRAP_T, GL_REPEAT}};
        for (const auto& parameter : parameters) {
            glGetTexParameteriv(GL_TEXTURE_2D, parameter[0], &value);
            EXPECT_EQ(GLenum(value), parameter[1]) << std::hex << parameter[0];
        }
    });
}

TEST_F(TextureLoadTest, DepthsOtherThan8_24And32AreRefusedOverTheOpenProgressWindow) {
    QImage deep(4, 4, QImage::Format_RGBA64);
    deep.fill(Qt::darkRed);
    QImage deepOpaque(4, 4, QImage::Format_RGBX64);
    deepOpaque.fill(Qt::darkRed);
    QImage deepGrey(4, 4, QImage::Format_Grayscale16);
    deepGrey.fill(Qt::gray);
    QImage mono(5, 3, QImage::Format_Mono);
    // Sets the pixels to index 1. The content plays no part in these rows; only the depth decides.
    mono.fill(1);
    // Decoded at 64 bits a pixel, twice what Qt counts an image at the least.
    QImage deepLarge(1024, 1024, QImage::Format_RGBA64);
    deepLarge.fill(Qt::darkRed);
    const std::pair<const char*, QImage> rows[] = {
        {"mono.png", mono}, {"mono.pbm", mono}, {"deep.png", deep}, {"deep-opaque.png", deepOpaque},
        {"deep-grey.png", deepGrey}, {"deep-large.png", deepLarge},
    };
    for (const auto& [file, image] : rows) {
        SCOPED_TRACE(file);
        watcher.captions.clear();
        watcher.closer.boxes.clear();
        // The returned size is 0, 0, while the view's textureWidth and textureHeight below are
        // expected to hold the refused image's size.
        EXPECT_EQ(Load(dir.SaveImage(file, image)), std::make_pair(0, 0));
        ASSERT_EQ(watcher.closer.boxes.size(), 1u);
        EXPECT_EQ(watcher.closer.boxes[0].text, depthMessage);
        // Captured while the box was open: the depth is refused only after the progress window has
        // appeared, unlike a file that cannot be decoded.
        EXPECT_EQ(watcher.closer.boxes[0].windowsOnScreen, std::vector<std::string>{"Loading texture.."});
        EXPECT_EQ(CaptionTexts(), std::vector<std::string>(uploadCaptions.begin(), uploadCaptions.begin() + 2));
        EXPECT_FALSE(ProgressWindowOnScreen());
        EXPECT_EQ(view.textureWidth, image.width());
        EXPECT_EQ(view.textureHeight, image.height());
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        // A new, empty texture object, bound, in the slot.
        EXPECT_NE(view.textureName, 0u);
        WithContext([&] {
            GLint bound = 0;
            // Must come before ReadTexture, which would bind the texture itself and make this
            // check pass regardless.
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(GLuint(bound), view.textureName);
            EXPECT_TRUE(glIsTexture(view.textureName));
            EXPECT_EQ(ReadTexture(view.textureName).width, 0);
        });
    }
}

TEST_F(TextureLoadTest, AnImageThatCannotBeDecodedIsReportedByName) {
    // Gives the view a name and a size that the failing loads below must leave untouched.
    Load(dir.SaveImage("first.png", Pattern(QImage::Format_RGB32, 8, 8)));
    const unsigned int name = view.textureName;
    watcher.captions.clear();
    const std::string rows[] = {
        dir.Path("missing.png"),
        dir.Write("text.png", "not an image\n"),
        dir.Write("oversized.png", PngFile::Lying(40000, 40000)),
        dir.root.string(),
        "relative/missing.jpg",
    };
    for (const std::string& path : rows) {
        SCOPED_TRACE(path);
        watcher.closer.boxes.clear();
        EXPECT_EQ(Load(path), std::make_pair(0, 0));
        ASSERT_EQ(watcher.closer.boxes.size(), 1u);
        EXPECT_EQ(watcher.closer.boxes[0].text, "Cannot load image " + path + "\n");
        EXPECT_TRUE(watcher.closer.boxes[0].windowsOnScreen.empty());
        // Decoding fails before any progress is shown, so neither a window nor a caption may
        // appear.
        EXPECT_TRUE(watcher.captions.empty());
        EXPECT_EQ(view.textureName, name);
        EXPECT_EQ(view.textureWidth, 8);
        EXPECT_EQ(view.textureHeight, 8);
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        WithContext([&] { EXPECT_EQ(ReadTexture(name).width, 8); });
    }
}

// Every load after the first releases the texture it replaces.
TEST_F(TextureLoadTest, ANewTextureReplacesThePreviousOne) {
    const std::string good = dir.SaveImage("a.png", Pattern(QImage::Format_RGB32, 8, 8));
    const std::string refused = dir.SaveImage("m.png", QImage(8, 8, QImage::Format_Mono));
    std::vector<unsigned int> names;
    // The sequence puts a good load after a good one, a refused one after a good one and a good
    // one after a refused one, since a refusal also leaves a new texture object in the slot that
    // the next load has to release.
    for (const std::string& path : {good, good, refused, good, refused, good}) {
        Load(path);
        names.push_back(view.textureName);
    }
    WithContext([&] {
        // OpenGL may hand out a released name again, so an earlier name equal to the current one
        // is no leak.
        for (unsigned int name : names)
            EXPECT_TRUE(name == view.textureName || !glIsTexture(name)) << name;
    });
}

// A message box runs the event loop, and a repaint then releases the context: texturing
// must be switched off again all the same, or every later frame would draw textured axes.
TEST_F(TextureLoadTest, ARepaintDuringAMessageLeavesTexturingOff) {
    watcher.closer.whileOpen = [this] {
        view.BeginFrame();
        view.DrawAxes();
        view.EndFrame();
    };
    // The first file fails with the progress window open and a new texture bound, the second
    // before either happens, so both message paths get a repaint.
    const std::string rows[] = {
        dir.SaveImage("m.png", QImage(8, 8, QImage::Format_Mono)),
        dir.Path("missing.png"),
    };
    for (const std::string& path : rows) {
        watcher.closer.boxes.clear();
        Load(path);
        EXPECT_EQ(watcher.closer.boxes.size(), 1u);
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        WithContext([&] { EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << path; });
    }
}

namespace {

// An image of a smooth ramp in each direction, no side of which need be a power of two.
struct RampImage {
    // 8 is grey, 24 is opaque colour and 32 is colour with alpha.
    int width, height, bitsPerPixel;
};

// The ramp's channels at a point of the image, x across and y down, both in pixels.
QRgb RampColour(const RampImage& ramp, double x, double y) {
    // The height must be at least 2, or this divides by zero. Across, the slopes are per pixel and
    // suit widths up to 8: grey ends at 30 + 15 * 7 + 120 = 255, and one more column would
    // overflow the channel.
    const double down = y / (ramp.height - 1);
    if (ramp.bitsPerPixel == 8) {
        const int level = int(std::lround(30 + 15 * x + 120 * down));
        return qRgba(level, level, level, 255);
    }
    const int alpha = ramp.bitsPerPixel == 32 ? int(std::lround(250 - 15 * x)) : 255;
    return qRgba(int(std::lround(40 + 20 * x)), int(std::lround(60 + 120 * down)),
                 int(std::lround(200 - 10 * x)), alpha);
}

QImage MakeRamp(const RampImage& ramp) {
    QImage image(ramp.width, ramp.height, QImage::Format_ARGB32);
    for (int y = 0; y < ramp.height; ++y)
        for (int x = 0; x < ramp.width; ++x)
            image.setPixel(x, y, RampColour(ramp, x, y));
    switch (ramp.bitsPerPixel) {
    case 8: return image.convertToFormat(QImage::Format_Grayscale8);
    case 24: return image.convertToFormat(QImage::Format_RGB32);
    default: return image;
    }
}

std::vector<RampImage> NarrowRamps() {
    std::vector<RampImage> ramps;
    // 3 depths, 5 heights and 8 widths make 120 images.
    for (int bits : {8, 24, 32})
        for (int height : {3, 6, 7, 100, 3000})
            for (int width = 1; width <= 8; ++width)
                ramps.push_back({width, height, bits});
    return ramps;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RampImage.
void PrintTo(const RampImage& ramp, std::ostream* out) {
    *out << ramp.width << " x " << ramp.height << " at " << ramp.bitsPerPixel << " bits";
}

// Gives names such as 3x100At24Bits. GoogleTest requires them to be unique and free of spaces and
// punctuation.
std::string RampName(const testing::TestParamInfo<RampImage>& info) {
    const RampImage& ramp = info.param;
    return std::to_string(ramp.width) + "x" + std::to_string(ramp.height) + "At" +
           std::to_string(ramp.bitsPerPixel) + "Bits";
}

// The mean pixel position, along one side, under a texel of a box filter that scales
// pixels to texels: the box spans the texel, or one pixel when the side grows, and wraps
// around the side as the texture does. The ramps are linear, so the mean position gives
// the filtered colour.
double BoxMean(int texel, int texels, int pixels) {
    // For texel 0 of 4 over 3 pixels the scale is 0.75, the centre 0.375 and half 0.5, so the box
    // runs from -0.125 to 0.875. Pixel -1 wraps to 2 with weight 0.125 and pixel 0 has weight
    // 0.875, so the mean is 0.25.
    const double scale = double(pixels) / texels;
    const double centre = scale * (texel + 0.5), half = std::max(scale, 1.0) / 2;
    double sum = 0, weight = 0;
    for (double from = centre - half; from < centre + half;) {
        const double cell = std::floor(from);
        const double to = std::min(cell + 1, centre + half);
        // The remainder of a negative number is negative in C++, so pixels is added before the
        // second remainder: -1 becomes the last pixel.
        sum += (to - from) * ((int(cell) % pixels + pixels) % pixels);
        weight += to - from;
        from = to;
    }
    return sum / weight;
}

}  // namespace

// Narrow images whose rows are not a multiple of 4 bytes, scaled to powers of two: every
// texel of the full-size level is the image under it, with no stripes or stray bytes.
class NarrowTexture : public RenderFixture, public testing::WithParamInterface<RampImage> {
protected:
    ScratchFolder dir;
    WindowWatcher watcher;
};

TEST_P(NarrowTexture, IsTheImageScaled) {
    const RampImage& ramp = GetParam();
    const std::string path = dir.SaveImage("ramp.png", MakeRamp(ramp));
    std::pair<int, int> size;
    view.LoadTexture(view.textureName, size, path);
    // Stops here if the load failed, as there would be no texels to compare.
    ASSERT_EQ(size, std::make_pair(ramp.width, ramp.height));
    WithContext([&] {
        const Texture texture = ReadTexture(view.textureName);
        int worst = 0;
        for (int y = 0; y < texture.height; ++y)
            for (int x = 0; x < texture.width; ++x) {
                // BoxMean counts from the bottom, as the texture does, while RampColour counts
                // from the top. With 3 rows scaled to 4, texel row 0 has mean 0.25 and so lies at
                // 2 - 0.25 = 1.75.
                const double down = ramp.height - 1 - BoxMean(y, texture.height, ramp.height);
                const QRgb want = RampColour(ramp, BoxMean(x, texture.width, ramp.width), down);
                const QRgb got = texture.At(x, y);
                // A luminance texture reads back in red alone.
                worst = std::max(worst, ramp.bitsPerPixel == 8 ? std::abs(qRed(got) - qRed(want)) : Distance(got, want));
            }
        // Ramp and expectation are both rounded to whole levels, so an exact match cannot be asked
        // for.
        EXPECT_LE(worst, 3) << texture.width << " x " << texture.height;
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, NarrowTexture, testing::ValuesIn(NarrowRamps()), RampName);

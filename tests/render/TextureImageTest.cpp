/*
 * Checks which bytes TextureImage::Load makes of an image file and which files it turns down. The
 * tests put files into a ScratchFolder, mostly by saving a QImage built in memory, load them by
 * path into a fresh TextureImage and compare its size, depth and pixels with the source. The
 * helpers build images whose stored values are known exactly, so the expected bytes can be written
 * out by hand.
 */
#include <QColor>
#include <QImageReader>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

#include "PngFile.h"
#include "ScratchFolder.h"
#include "TextureImage.h"

namespace {

// Levels are written through scanLine for each row, because QImage pads its rows to four bytes: at
// width 3 the second row starts at byte 4, not 3.
QImage Grey(int width, int height, std::vector<int> levels) {
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar(levels[y * width + x]);
    return image;
}

QImage Indexed(int width, int height, QList<QRgb> table, std::vector<int> indices) {
    QImage image(width, height, QImage::Format_Indexed8);
    // The table has to be set before the pixels, since setPixel on an indexed image takes an index
    // and rejects one outside the table.
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint(indices[y * width + x]));
    return image;
}

QImage Colour(QImage::Format format, int width, int height, std::vector<QRgb> colours) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[y * width + x]);
    return image;
}

// Entry i is grey level i, so an index already equals its level and the table can be left
// unapplied.
QList<QRgb> GreyRamp() {
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(qRgb(i, i, i));
    return table;
}

}  // namespace

// Rows bottom-up and packed, blue-green-red(-alpha), at the image's own depth; a colour
// table applied unless it is the plain grey ramp.
TEST(TextureImage, DecodesIntoTheLayoutOfTheUpload) {
    struct Row {
        const char* file;
        QImage image;
        int bitsPerPixel;
        std::vector<unsigned char> pixels;  // empty: only the size is checked
        // Counted in bytes, with each row rounded up to whole bytes only: three mono pixels take
        // one byte, so two rows make 2, and 2 by 2 pixels of 64 bits make 32.
        std::size_t size;
    };
    // In grey.png the bottom row 40, 50, 60 comes first and 10 follows at once, with no padding.
    // In colour.png the first pixel of the bottom row, (10, 11, 12), becomes 12, 11, 10. A palette
    // gives 24 bits, or 32 once one entry is translucent, as in palette-alpha.png. The two greys
    // of short-ramp.png are no full ramp of 256, so that table is applied as well.
    const Row rows[] = {
        {"grey.png", Grey(3, 2, {10, 20, 30, 40, 50, 60}), 8, {40, 50, 60, 10, 20, 30}, 6},
        {"ramp.bmp", Indexed(3, 2, GreyRamp(), {1, 2, 3, 200, 201, 202}), 8, {200, 201, 202, 1, 2, 3}, 6},
        {"colour.png",
         Colour(QImage::Format_RGB32, 3, 2,
                {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12), qRgb(13, 14, 15), qRgb(16, 17, 18)}),
         24, {12, 11, 10, 15, 14, 13, 18, 17, 16, 3, 2, 1, 6, 5, 4, 9, 8, 7}, 18},
        {"alpha.png", Colour(QImage::Format_ARGB32, 1, 2, {qRgba(1, 2, 3, 40), qRgba(4, 5, 6, 50)}), 32,
         {6, 5, 4, 50, 3, 2, 1, 40}, 8},
        {"palette.png", Indexed(2, 1, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, {0, 1}), 24, {0, 0, 255, 255, 0, 0}, 6},
        {"palette.bmp", Indexed(2, 1, {qRgb(250, 0, 0), qRgb(0, 0, 250)}, {1, 0}), 24, {250, 0, 0, 0, 0, 250}, 6},
        {"palette-alpha.png", Indexed(2, 1, {qRgba(255, 0, 0, 128), qRgb(0, 255, 0)}, {1, 0}), 32,
         {0, 255, 0, 255, 0, 0, 255, 128}, 8},
        {"short-ramp.png", Indexed(2, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {1, 0}), 24,
         {255, 255, 255, 0, 0, 0}, 6},
        {"mono.png", QImage(3, 2, QImage::Format_Mono), 1, {}, 2},
        {"deep.png", Colour(QImage::Format_RGBA64, 2, 2, std::vector<QRgb>(4, qRgba(1, 2, 3, 4))), 64, {}, 32},
        {"deep-opaque.png", Colour(QImage::Format_RGBX64, 3, 1, std::vector<QRgb>(3, qRgb(1, 2, 3))), 64, {}, 24},
        {"deep-grey.png", QImage(3, 1, QImage::Format_Grayscale16), 16, {}, 6},
        {"grey.jpg", QImage(8, 8, QImage::Format_Grayscale8), 8, {}, 64},
        {"colour.jpg", QImage(8, 8, QImage::Format_RGB32), 24, {}, 192},
    };
    ScratchFolder dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        QImage source = row.image;
        // A QImage made from size and format alone has uninitialised pixels; filling it gives the
        // encoder defined content.
        if (row.pixels.empty() && source.format() != QImage::Format_Indexed8)
            source.fill(Qt::darkCyan);
        const std::string path = dir.SaveImage(row.file, source);
        ASSERT_FALSE(path.empty());
        TextureImage image;
        ASSERT_TRUE(image.Load(path));
        EXPECT_EQ(image.width, source.width());
        EXPECT_EQ(image.height, source.height());
        EXPECT_EQ(image.bitsPerPixel, row.bitsPerPixel);
        EXPECT_EQ(image.pixels.size(), row.size);
        if (!row.pixels.empty()) {
            EXPECT_EQ(image.pixels, row.pixels);
        }
    }
}

TEST(TextureImage, RefusesWhatCannotBeDecoded) {
    ScratchFolder dir;
    const std::string fifo = dir.Path("fifo.png");
    // Nobody writes to this fifo, so a plain blocking open for reading would hang the test instead
    // of failing. /dev/zero is the opposite case, a source that never ends.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string rows[] = {
        fifo,
        "/dev/zero",
        dir.Path("missing.png"),
        dir.Write("text.png", "not an image\n"),
        dir.Write("text", "not an image\n"),
        dir.Write("oversized.png", PngFile::Lying(40000, 40000)),
        dir.root.string(),
        "",
    };
    for (const std::string& path : rows) {
        TextureImage image;
        EXPECT_FALSE(image.Load(path)) << path;
    }
}

// A suffix that names no format the reader knows, or none, leaves the format to what the
// file holds.
TEST(TextureImage, ReadsTheFormatTheFileHoldsWithoutAKnownSuffix) {
    ScratchFolder dir;
    const std::string bmp = dir.SaveImage("image.bmp", QImage(3, 2, QImage::Format_RGB32));
    for (const char* name : {"image.dat", "no-suffix", "image.bmp"}) {
        // One BMP file is renamed to each name in turn, so the bytes stay the same and only the
        // suffix differs. For the last name the rename is onto itself, which succeeds and changes
        // nothing.
        const std::string path = dir.Path(name);
        ASSERT_EQ(std::rename(bmp.c_str(), path.c_str()), 0);
        TextureImage image;
        EXPECT_TRUE(image.Load(path)) << name;
        EXPECT_EQ(image.width, 3) << name;
        // The file goes back to its first name, from which the next round renames it.
        ASSERT_EQ(std::rename(path.c_str(), bmp.c_str()), 0);
    }
}

// A name is the system's bytes, whether they are UTF-8 or not.
TEST(TextureImage, TakesNamesAsTheirBytes) {
    ScratchFolder dir;
    const std::string utf8 = dir.SaveImage("t\xc3\xa9xture.png", QImage(2, 2, QImage::Format_RGB32));
    // Makes sure the file really carries these two UTF-8 bytes, or the load below would prove
    // nothing about names.
    ASSERT_NE(utf8.find("t\xc3\xa9xture.png"), std::string::npos);
    EXPECT_TRUE(TextureImage().Load(utf8));
    // The single byte e9 is not valid UTF-8, so a name decoded as UTF-8 on the way would no longer
    // match the file. std::rename hands the bytes to the system unchanged.
    const std::string latin1 = dir.Path("caf\xe9.png");
    ASSERT_EQ(std::rename(utf8.c_str(), latin1.c_str()), 0);
    TextureImage image;
    EXPECT_TRUE(image.Load(latin1));
    EXPECT_EQ(image.width, 2);
}

// A side beyond the largest the upload takes is refused; up to it, the image loads.
TEST(TextureImage, RefusesSidesBeyondTheLargestGiven) {
    ScratchFolder dir;
    struct Row { const char* file; int width, height; bool loads; };
    // The limit passed below is 8 and is inclusive: 8 by 8 loads, while 9 by 2 fails by its width
    // alone and 2 by 9 by its height alone.
    const Row rows[] = {
        {"fits.png", 8, 8, true}, {"wide.png", 9, 2, false}, {"tall.bmp", 2, 9, false}, {"both.jpg", 9, 9, false},
    };
    for (const Row& row : rows) {
        QImage source(row.width, row.height, QImage::Format_RGB32);
        source.fill(Qt::darkCyan);
        TextureImage image;
        EXPECT_EQ(image.Load(dir.SaveImage(row.file, source), 8), row.loads) << row.file;
    }
}

// The reader's allocation limit is the process's: other images (icons, say) are read under
// the limit they had before a texture was loaded.
TEST(TextureImage, LeavesTheReadersAllocationLimitAsItWas) {
    ScratchFolder dir;
    const int before = QImageReader::allocationLimit();
    TextureImage image;
    // The load has to succeed, so that the limit is compared after a complete read and not after
    // an early refusal.
    ASSERT_TRUE(image.Load(dir.SaveImage("small.png", QImage(2, 2, QImage::Format_RGB32))));
    EXPECT_EQ(QImageReader::allocationLimit(), before);
}

// Image files of at most 2 MB that decode to gigabytes, as the texture of a model drawn by
// vantiro-render: each whole load is counted before decoding, and is refused or decoded
// with a peak within what was counted; with little memory, each is refused as the viewer
// refuses an image, and the picture is drawn without it.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "AddressSanitizer.h"
#include "BombImages.h"
#include "GlView.h"
#include "RowName.h"
#include "ScratchFolder.h"
#include "TextureImage.h"
#include "TracedRun.h"

namespace {

// Runs vantiro-render on the model into a picture beside it, under an address-space
// limit when one is given.
TracedRun Render(const ScratchFolder& folder, const std::string& model, rlim_t addressSpace = RLIM_INFINITY) {
    return TracedRun::Of({VANTIRO_RENDER, "--size", "64", model, folder.Path("out.png")}, folder.Path("err.txt"),
                         addressSpace);
}

// A triangle whose texture is the image given.
std::string Model(const ScratchFolder& folder, const std::string& image) {
    folder.Write("model.tx", image + "\n1\n0 0 8 0 8 8\n");
    return folder.Write("model.fsd", "1 FSTShape\n1\n0\n3\n0 0 0\n1 0 0\n0 1 0\n1\n0 3 0 1 2\n");
}

struct BombCase {
    const char* name;
    const char* file;
    std::function<void(const std::string&)> write;
};

void PrintTo(const BombCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageBombTest : public testing::TestWithParam<BombCase> {
protected:
    void SetUp() override {
        GetParam().write(folder.Path(GetParam().file));
        ASSERT_LE(std::filesystem::file_size(folder.Path(GetParam().file)), 2u << 20);
        model = Model(folder, folder.Path(GetParam().file));
    }

    ScratchFolder folder;
    std::string model;
};

// The count of the guard, as the renderer makes it, from the same image, and the seconds
// its decoding takes.
std::uint64_t Counted(const std::string& path, double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    TextureImage image;
    image.Load(path, std::numeric_limits<int>::max(), GlView::UploadPeakBytes);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return image.countedBytes;
}

TEST_P(ImageBombTest, IsDrawnWithinItsCountOrRefused) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's heap makes the peak larger than the program's own";
    ScratchFolder plain;
    plain.WriteImage("small.png", 8, 8);
    const TracedRun baseline = Render(plain, Model(plain, plain.Path("small.png")));
    ASSERT_EQ(baseline.status, 0) << baseline.err;

    const TracedRun run = Render(folder, model);
    double decoding = 0;
    const std::uint64_t counted = Counted(folder.Path(GetParam().file), decoding);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::uint64_t added = run.residentPeakBytes > baseline.residentPeakBytes ? run.residentPeakBytes - baseline.residentPeakBytes : 0;
    std::printf("%s: counted %llu MB, peak %llu MB above the plain run's, decoded in %.1f s, drawn in %.1f s, %s\n",
                GetParam().name, static_cast<unsigned long long>(counted >> 20),
                static_cast<unsigned long long>(added >> 20), decoding, run.seconds,
                run.err.find("Cannot load image") == std::string::npos ? "drawn" : "refused");
    // Beyond the count, the slack of the allocators' arenas.
    EXPECT_LE(added, counted + (64 << 20)) << "counted " << counted;
}

// With the address space a little above what drawing the plain model takes on this machine
// (Mesa's rasterizer threads, one a processor, each take a stack and an arena), every image
// is refused with the viewer's message, and the model is drawn without it.
TEST_P(ImageBombTest, IsRefusedWithLittleMemory) {
    if (addressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    ScratchFolder plain;
    plain.WriteImage("small.png", 8, 8);
    const TracedRun baseline = Render(plain, Model(plain, plain.Path("small.png")));
    ASSERT_EQ(baseline.status, 0) << baseline.err;
    ASSERT_GT(baseline.addressSpacePeakBytes, 0u);
    // Room for two more of glibc's 64 MB arenas, which threads take or not from run to run.
    const TracedRun run = Render(folder, model, baseline.addressSpacePeakBytes + (rlim_t(128) << 20));
    std::printf("%s: refused under %llu MB of address space\n", GetParam().name,
                static_cast<unsigned long long>((baseline.addressSpacePeakBytes >> 20) + 128));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Cannot load image " + folder.Path(GetParam().file) + "\n"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("out.png")));
}

const BombCase bombCases[] = {
    {"RleBmp16384", "bomb.bmp", [](const std::string& p) { BombImages::WriteRleBmp(p, 16384, 16384); }},
    {"RgbaPng16384", "rgba.png", [](const std::string& p) { BombImages::WritePng(p, 16384, 16384, 4); }},
    {"RgbPng16383", "rgb.png", [](const std::string& p) { BombImages::WritePng(p, 16383, 16383, 3); }},
    {"RgbPng12289", "scaledup.png", [](const std::string& p) { BombImages::WritePng(p, 12289, 12289, 3); }},
    // Scaled to powers of two by GLU before the mipmaps: down to 4096, up to 8192.
    {"RgbPng6000", "down.png", [](const std::string& p) { BombImages::WritePng(p, 6000, 6000, 3); }},
    {"RgbPng7000", "up.png", [](const std::string& p) { BombImages::WritePng(p, 7000, 7000, 3); }},
    {"GreyPng16384", "grey.png", [](const std::string& p) { BombImages::WritePng(p, 16384, 16384, 1); }},
    {"RgbaPng9000x3000", "wide.png", [](const std::string& p) { BombImages::WritePng(p, 9000, 3000, 4); }},
};

INSTANTIATE_TEST_SUITE_P(Images, ImageBombTest, testing::ValuesIn(bombCases), RowName());

}  // namespace

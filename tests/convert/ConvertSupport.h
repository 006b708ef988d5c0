#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramRun.h"
#include "ScratchFolder.h"

struct aiScene;
namespace Assimp {
class Importer;
}

// One run of the built converter. inChild, when given, runs in the child process before
// the converter starts.
ProgramRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild = {});

// The converter stopped by signal after delay; status -1 when the signal ended it.
ProgramRun RunConvertStopped(const QStringList& arguments, int signal, int delayMilliseconds);

// The file read back with Assimp's importer, without any post-processing; null, with a
// test failure, when it cannot be read.
const aiScene* Import(Assimp::Importer& importer, const std::string& path);

// What a folder holds, hidden files included, by name.
std::vector<std::string> Entries(const ScratchFolder& folder);

// shapes.fsd, shapes.tx and shapes.png: a square, a textured triangle, a plane of two
// corners, one with a corner that is no point and one with a corner beyond double's
// range.
void WriteShapes(const ScratchFolder& folder);

// NAME.fsd and NAME.tx: a unit square of two textured triangles, whose texture coordinates
// span fraction of stripes.png, an image of four upright stripes of stripeColours, left
// to right. The fraction sets the texture's extent: 1 for 1, 0.5 for 0.25, 2 for 1.5.
constexpr int stripesSize = 64;
constexpr unsigned stripeColours[4] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00};
void WriteStripes(const ScratchFolder& folder, const std::string& name, double fraction);
// The share of each stripe colour among the pixels of a frame that show one: those of a
// clear colour, by the stripe nearest in hue, so that frames of different cameras and
// lights compare. Shares of two pictures of the same model agree within stripeShareTolerance.
std::vector<double> StripeShares(const QImage& frame);
constexpr double stripeShareTolerance = 0.04;

// Textures whose extent (the power of two that the view scales texture positions by) is
// 1, below 1/e and above 1, each as the fraction of the image that WriteStripes spans.
struct ExtentCase {
    const char* name;
    double fraction;
    double extent;
};
extern const ExtentCase extentCases[3];

// A row of an extent and an output's extension, named by both: "ExtentOneglb".
using ExtentFormat = std::tuple<ExtentCase, const char*>;
std::string ExtentFormatName(const testing::TestParamInfo<ExtentFormat>& info);

// grid.fsd, grid.tx and grid.png: a textured grid of 2 * side * side triangles.
void WriteGrid(const ScratchFolder& folder, int side);

// Every file of the folder with a hash of its bytes, by name; a folder as "<folder>", a
// FIFO, a socket and a device as "<fifo>", "<socket>" and "<device>".
std::vector<std::pair<std::string, std::string>> Contents(const ScratchFolder& folder);

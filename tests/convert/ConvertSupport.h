#pragma once

#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "ScratchFolder.h"

struct aiScene;
namespace Assimp {
class Importer;
}

// One run of the built converter: its exit status (-1 when it crashed) and what it wrote.
struct ConvertRun {
    int status = -1;
    std::string out;
    std::string err;
};

// inChild, when given, runs in the child process before the converter starts.
ConvertRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild = {});

// The converter stopped by signal after delay; status -1 when the signal ended it.
ConvertRun RunConvertStopped(const QStringList& arguments, int signal, int delayMilliseconds);

// The file read back with Assimp's importer, without any post-processing; null, with a
// test failure, when it cannot be read.
const aiScene* Import(Assimp::Importer& importer, const std::string& path);

// What a folder holds, hidden files included, by name.
std::vector<std::string> Entries(const ScratchFolder& folder);

// shapes.fsd, shapes.tx and shapes.png: a square, a textured triangle, a plane of two
// corners, one with a corner that is no point and one with a corner beyond double's
// range.
void WriteShapes(const ScratchFolder& folder);

// grid.fsd, grid.tx and grid.png: a textured grid of 2 * side * side triangles.
void WriteGrid(const ScratchFolder& folder, int side);

// Every file of the folder with a hash of its bytes, by name; a folder as "<folder>".
std::vector<std::pair<std::string, std::string>> Contents(const ScratchFolder& folder);

#pragma once

#include <QStringList>
#include <functional>
#include <string>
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

// The file read back with Assimp's importer, without any post-processing; null, with a
// test failure, when it cannot be read.
const aiScene* Import(Assimp::Importer& importer, const std::string& path);

// What a folder holds, hidden files included, by name.
std::vector<std::string> Entries(const ScratchFolder& folder);

// shapes.fsd, shapes.tx and shapes.png: a square, a textured triangle, a plane of two
// corners, one with a corner that is no point and one with a corner beyond double's
// range.
void WriteShapes(const ScratchFolder& folder);

#pragma once

#include <QStringList>
#include <functional>
#include <string>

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

// The file read back with Assimp's importer, without any post-processing; null, with a
// test failure, when it cannot be read.
const aiScene* Import(Assimp::Importer& importer, const std::string& path);

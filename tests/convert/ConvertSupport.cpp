#include "ConvertSupport.h"

#include <algorithm>
#include <filesystem>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

ProgramRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild) {
    return RunProgram(QStringLiteral(VANTIRO_CONVERT), arguments, {.inChild = inChild});
}

const aiScene* Import(Assimp::Importer& importer, const std::string& path) {
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr)
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
    return scene;
}

std::vector<std::string> Entries(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteShapes(const ScratchFolder& model) {
    model.Write("shapes.fsd",
                "1 FSTShape\n1\n0\n6\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1\n1e400 0 0\n"
                "5\n0 4 0 1 2 3\n0 3 0 1 4\n0 2 0 1\n0 3 0 1 9\n0 3 0 1 5\n");
    model.Write("shapes.tx", "shapes.png\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"
                             "0 0 0 0 0 0\n");
    model.WriteImage("shapes.png", 16, 16);
}

#include "ModelFolder.h"

#include "FixtureModels.h"

void ModelFolder::WriteSquare(const std::string& baseName, const std::string& imageName,
                              double x, double y, double z, double half) const {
    Write(baseName + ".fsd", FixtureModels::Square(x, y, z, half));
    if (!imageName.empty())
        WriteSquareTx(baseName, imageName, 8, 8);
}

void ModelFolder::WriteSquareTx(const std::string& baseName, const std::string& imageName,
                                int width, int height, int count) const {
    Write(baseName + ".tx", FixtureModels::SquareTx(imageName, width, height, count));
}

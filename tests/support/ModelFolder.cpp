#include "ModelFolder.h"

#include <sstream>

void ModelFolder::WriteSquare(const std::string& baseName, const std::string& imageName,
                              double x, double y, double z, double half) const {
    std::ostringstream fsd;
    fsd.precision(17);
    fsd << "1 FSTShape\n1\n0\n4\n";
    for (const auto& [px, py] : {std::pair(-1, -1), {1, -1}, {1, 1}, {-1, 1}})
        fsd << x + px * half << ' ' << y + py * half << ' ' << z << '\n';
    fsd << "2\n0 3 0 1 2\n0 3 0 2 3\n";
    Write(baseName + ".fsd", fsd.str());
    if (!imageName.empty())
        WriteSquareTx(baseName, imageName, 8, 8);
}

void ModelFolder::WriteSquareTx(const std::string& baseName, const std::string& imageName,
                                int width, int height, int count) const {
    std::ostringstream tx;
    tx << imageName << '\n' << count << '\n';
    tx << "0 " << height << ' ' << width << ' ' << height << ' ' << width << " 0\n";
    tx << "0 " << height << ' ' << width << " 0 0 0\n";
    Write(baseName + ".tx", tx.str());
}

/*
 * Builds shape and texture files as text and writes them into the scratch folder. The square and
 * grid writers add a texture file only when they get an image name. A grid lists its points row by
 * row, then its triangles by point index; its texture records are made in the same loop, so that
 * record and triangle keep the same place in both files.
 */
#include "ModelFolder.h"

#include <cmath>
#include <numbers>
#include <string>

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

void ModelFolder::WriteGrid(const std::string& baseName, int n, const std::string& imageName, double turn) const {
    std::string fsd = "1 FSTShape\n1\n0\n" + std::to_string((n + 1) * (n + 1)) + "\n";
    const double c = std::cos(turn * std::numbers::pi / 180.0), s = std::sin(turn * std::numbers::pi / 180.0);
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // Measured from the middle, so that the turn is about it; adding 150 afterwards moves
            // an unturned square to 0..300. With n = 2 the columns have u = -150, 0 and 150. n
            // must be at least 1, since it divides.
            const double u = 300.0 * x / n - 150.0, v = 300.0 * y / n - 150.0;
            fsd += std::to_string(150.0 + c * u - s * v) + " " + std::to_string(150.0 + s * u + c * v) + " 0\n";
        }
    fsd += std::to_string(2 * n * n) + "\n";
    std::string tx = imageName + "\n" + std::to_string(2 * n * n) + "\n";
    const auto pixel = [n](int x, int y) {
        // Image rows run down while y runs up, hence n - y: with n = 4, point (1, 1) gets pixel 64
        // 192.
        return std::to_string(256.0 * x / n) + " " + std::to_string(256.0 * (n - y) / n) + " ";
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 points. With n = 2 the first cell has corners 0, 1, 4 and 3, cut
            // into 0 1 4 and 0 4 3.
            const int a = y * (n + 1) + x;
            fsd += "0 3 " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
                   std::to_string(a + n + 2) + "\n0 3 " + std::to_string(a) + " " +
                   std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
            tx += pixel(x, y) + pixel(x + 1, y) + pixel(x + 1, y + 1) + "\n" + pixel(x, y) +
                  pixel(x + 1, y + 1) + pixel(x, y + 1) + "\n";
        }
    Write(baseName + ".fsd", fsd);
    if (!imageName.empty())
        Write(baseName + ".tx", tx);
}

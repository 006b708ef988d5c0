/*
 * Builds small shape and texture-coordinate files as strings, with points listed before the
 * triangles that index them from 0. The square's texture coordinates follow the corner order of
 * its two triangles, so the two must change together.
 */
#include "FixtureModels.h"

#include <sstream>
#include <utility>

namespace {

const std::string oneObject = "1 FSTShape\n1\n0\n";

}  // namespace

std::string FixtureModels::UnitSquareObject() {
    return "4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2\n7 3 0 1 2\n8 3 0 2 3\n";
}

std::string FixtureModels::UnitSquare() {
    return oneObject + UnitSquareObject();
}

std::string FixtureModels::Square(double x, double y, double z, double half) {
    std::ostringstream fsd;
    // 17 significant digits let a double be read back exactly.
    fsd.precision(17);
    fsd << oneObject << "4\n";
    for (const auto& [px, py] : {std::pair(-1, -1), {1, -1}, {1, 1}, {-1, 1}})
        fsd << x + px * half << ' ' << y + py * half << ' ' << z << '\n';
    fsd << "2\n0 3 0 1 2\n0 3 0 2 3\n";
    return fsd.str();
}

std::string FixtureModels::SquareTx(const std::string& imageName, int width, int height, int count) {
    std::ostringstream tx;
    // count goes into the header only; two planes follow whatever it says.
    tx << imageName << '\n' << count << '\n';
    tx << "0 " << height << ' ' << width << ' ' << height << ' ' << width << " 0\n";
    tx << "0 " << height << ' ' << width << " 0 0 0\n";
    return tx.str();
}

std::string FixtureModels::Grid(int n) {
    std::string fsd = oneObject + std::to_string((n + 1) * (n + 1)) + "\n";
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            fsd += std::to_string(x) + " " + std::to_string(y) + " 0\n";
    fsd += std::to_string(2 * n * n) + "\n";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The corners run anticlockwise from the lower left. In Grid(2), the cell at x = 1, y
            // = 0 has a = 1, b = 2, c = 5 and d = 4.
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 2, d = a + n + 1;
            fsd += "0 3 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
            fsd += "0 3 " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
        }
    return fsd;
}

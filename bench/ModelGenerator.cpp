/*
 * Computes each point, pixel position and triangle from its index alone, so no part of the model
 * is held in memory and repeated calls agree. Write produces the .fsd file and, only if that
 * succeeded, the .tx file. Both go through Triangle with the same k, which keeps each texture line
 * matched to its plane. The grid size must be at least 2, because positions are divided by
 * gridSize - 1.
 */
#include "ModelGenerator.h"

#include <cmath>

#include "NumberWriter.h"

ModelGenerator::ModelGenerator(int gridSize) : gridSize(gridSize) {}

int ModelGenerator::PointCount() const {
    return gridSize * gridSize;
}

// Fits an int up to a grid size of 32768.
int ModelGenerator::PlaneCount() const {
    return 2 * (gridSize - 1) * (gridSize - 1);
}

bool ModelGenerator::Write(const std::string& basePath, const std::string& imageName) const {
    return WriteFsd(basePath + ".fsd") && WriteTx(basePath + ".tx", imageName);
}

bool ModelGenerator::WriteFsd(const std::string& path) const {
    NumberWriter out(path);
    if (!out.IsOpen())
        return false;
    // After the title line come one object and its attribute 0, the order in which BaselineFsd
    // reads them.
    out.Text("1 FSTShape\n1\n0\n");
    out.Int(PointCount());
    out.Put('\n');
    for (int index = 0; index < PointCount(); ++index) {
        double xyz[3];
        Point(index, xyz);
        out.Real(xyz[0]);
        out.Put(' ');
        out.Real(xyz[1]);
        out.Put(' ');
        out.Real(xyz[2]);
        out.Put('\n');
    }
    out.Int(PlaneCount());
    out.Put('\n');
    for (int k = 0; k < PlaneCount(); ++k) {
        int corners[3];
        Triangle(k, corners);
        // Each plane line starts with attribute 0 and the corner count 3.
        out.Text("0 3");
        for (int corner : corners) {
            out.Put(' ');
            out.Int(corner);
        }
        out.Put('\n');
    }
    return out.Close();
}

bool ModelGenerator::WriteTx(const std::string& path, const std::string& imageName) const {
    NumberWriter out(path);
    if (!out.IsOpen())
        return false;
    out.Text(imageName.c_str());
    out.Put('\n');
    out.Int(PlaneCount());
    out.Put('\n');
    for (int k = 0; k < PlaneCount(); ++k) {
        int corners[3];
        Triangle(k, corners);
        for (int v = 0; v < 3; ++v) {
            double x, y;
            Pixel(corners[v], x, y);
            if (v > 0)
                out.Put(' ');
            out.Real(x);
            out.Put(' ');
            out.Real(y);
        }
        out.Put('\n');
    }
    return out.Close();
}

void ModelGenerator::Point(int index, double xyz[3]) const {
    // A row of gridSize points has one gap fewer, so the last point lies exactly at the span.
    const double spacing = span / (gridSize - 1);
    const int row = index / gridSize;
    const int column = index % gridSize;
    xyz[0] = column * spacing;
    xyz[1] = row * spacing;
    xyz[2] = waveHeight * std::sin(column * 0.1) * std::cos(row * 0.07);
}

void ModelGenerator::Pixel(int index, double& x, double& y) const {
    x = index % gridSize * (static_cast<double>(imageWidth) / (gridSize - 1));
    y = index / gridSize * (static_cast<double>(imageHeight) / (gridSize - 1));
}

void ModelGenerator::Triangle(int k, int corners[3]) const {
    const int cell = k / 2;
    const int cellsPerRow = gridSize - 1;
    // With gridSize 4, triangle 9 is the second half of cell 4, in row 1 and column 1: topLeft is
    // 5, bottomRight 10, and the corners are 5, 10 and 9.
    const int topLeft = cell / cellsPerRow * gridSize + cell % cellsPerRow;
    const int bottomRight = topLeft + gridSize + 1;
    corners[0] = topLeft;
    corners[1] = k % 2 == 0 ? topLeft + 1 : bottomRight;
    corners[2] = k % 2 == 0 ? bottomRight : topLeft + gridSize;
}

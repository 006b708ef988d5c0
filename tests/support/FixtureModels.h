#pragma once

#include <string>

// Shape and texture-coordinate files that tests of several folders read, as text.
class FixtureModels {
public:
    // The unit square in the plane z = 0 as the last object of a shape file: four points,
    // then two triangles with attributes 7 and 8.
    static std::string UnitSquareObject();
    // A shape file of one object, the unit square.
    static std::string UnitSquare();
    // A shape file of a square of two triangles facing the camera, centred on (x, y, z),
    // 2 * half across.
    static std::string Square(double x, double y, double z, double half);
    // The square's .tx file for an image of width x height pixels, with count planes.
    static std::string SquareTx(const std::string& imageName, int width, int height, int count = 2);
    // A shape file of a square of n x n cells of one unit in the plane z = 0, two triangles
    // each: a cell's lower right triangle, then its upper left one.
    static std::string Grid(int n);
};

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ModelGenerator.h"

// vantiro-genmodel BASE GRID IMAGE: writes BASE.fsd (GRID x GRID points, two triangles per
// cell) and BASE.tx, whose first line is IMAGE.
int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[2]) < 2) {
        std::fprintf(stderr, "usage: vantiro-genmodel output-base grid-size image-name\n");
        return 2;
    }
    const ModelGenerator generator(std::atoi(argv[2]));
    if (!generator.Write(argv[1], argv[3])) {
        std::fprintf(stderr, "vantiro-genmodel: cannot write %s.fsd or %s.tx\n", argv[1], argv[1]);
        return 1;
    }
    std::printf("%s.fsd: %d points, %d triangles\n", argv[1], generator.PointCount(), generator.PlaneCount());
    return 0;
}

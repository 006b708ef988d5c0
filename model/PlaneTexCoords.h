#pragma once

// Texture coordinates of a plane's first three vertices.
struct PlaneTexCoords {
    double s1, t1, s2, t2, s3, t3;
};

#pragma once

#include "PlaneTexCoords.h"

class GlView;

// One textured triangle drawn as the view drew each plane before the planes were sent in
// one batch: the reference that the batched drawing is compared with and measured against.
// Its own enable, bind and disable, so nothing drawn after it is textured or offset; white
// under the default modulation shows the texture's own colours. Nothing outside a frame of
// the view. a, b and c: x, y and z of the corners.
void DrawTexturedTriangle(const GlView& view, unsigned int texture, const double* a, const double* b, const double* c,
                          const PlaneTexCoords& coords);

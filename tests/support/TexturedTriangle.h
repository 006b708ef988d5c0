#pragma once

#include "PlaneTexCoords.h"

class GlView;

// One textured triangle drawn as the view drew each plane before the planes were sent in
// one batch: the reference that the batched drawing is compared with and measured against.
// Its own enable, bind and disable, so nothing drawn after it is textured or offset; white
// under the default modulation shows the texture's own colours. Nothing outside a frame of
// the view.
void DrawTexturedTriangle(const GlView& view, unsigned int texture,
                          double x0, double y0, double z0,
                          double x1, double y1, double z1,
                          double x2, double y2, double z2,
                          const PlaneTexCoords& coords);

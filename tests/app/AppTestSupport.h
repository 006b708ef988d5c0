#pragma once

// What the app tests use: model folders, the main window shown, the kinds of pixels.
#include "FrameStats.h"
#include "ModelFolder.h"
#include "ShownViewer.h"

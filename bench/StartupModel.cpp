/*
 * Writes one generated mesh in two formats under the same base name, with a generated grey picture
 * that both are given by name, so the programs compared draw the same model.
 */
#include "StartupModel.h"

#include <QImage>
#include <cmath>
#include <unistd.h>

#include "ModelGenerator.h"
#include "ObjWriter.h"

namespace {
const char* const imageName = "grid.png";
}

StartupModel::StartupModel(std::string folder, int grid) : folder(std::move(folder)), grid(grid) {}

bool StartupModel::Write() const {
    const ModelGenerator model(grid);
    const std::string base = folder + "/grid";
    return model.Write(base, imageName) && ObjWriter(model).Write(base, imageName) &&
           WriteImage(folder + "/" + imageName);
}

bool StartupModel::WriteAndEnter() const {
    return !folder.empty() && Write() && chdir(folder.c_str()) == 0;
}

std::string StartupModel::FsdPath() const {
    return folder + "/grid.fsd";
}

std::string StartupModel::ObjPath() const {
    return folder + "/grid.obj";
}

// Soft waves with fine noise on them, like a photograph: it compresses about as badly.
bool StartupModel::WriteImage(const std::string& path) const {
    const ModelGenerator model(grid);
    QImage image(model.imageWidth, model.imageHeight, QImage::Format_Grayscale8);
    const int noise = 17;
    // The noise only adds, 0 to 16, so the wave leaves room for it above: with 34 and 110, middle
    // is 64 and amplitude 30, the rounded wave spans 34 to 94 and the sum 34 to 110.
    const double middle = (darkest + lightest - (noise - 1)) / 2.0;
    const double amplitude = (lightest - darkest - (noise - 1)) / 2.0;
    // A fixed start value gives the same noise on every run.
    unsigned state = 1;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const double wave = std::sin(x / 40.0) * std::cos(y / 55.0);
            row[x] = static_cast<uchar>(std::lround(middle + amplitude * wave) + (state >> 24) % noise);
        }
    }
    return image.save(QString::fromStdString(path));
}

#include "ModelSource.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ByteFile.h"
#include "FileError.h"
#include "ModelLoad.h"
#include "ShapeAllocator.h"
#include "WindowServices.h"

namespace {

// The whole of a regular file: a FIFO or a device, which could block or never end, is not
// read.
bool ReadWhole(const std::string& path, QByteArray& bytes) {
    ByteFile file;
    if (!file.OpenFile(path))
        return false;
    char block[65536];
    try {
        for (int read; (read = file.Read(block, sizeof block)) > 0;)
            bytes.append(block, read);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

}  // namespace

// The model is loaded as the viewer loads it, without a view. A file error in the middle
// of a read ends the reading, as it ends the viewer's load.
bool ModelSource::Load(const std::string& path) {
    try {
        const ModelLoad load = ModelLoad::Run(shape, nullptr, path);
        if (!load.opened || shape.GetPointCount() == 0) {
            std::fprintf(stderr, "vantiro-convert: cannot read the model %s\n", path.c_str());
            return false;
        }
        if (load.textured)
            TakeImage(load.imageName, load.imagePath);
    } catch (const FileError& error) {
        std::fprintf(stderr, "vantiro-convert: cannot read the model %s: %s\n", path.c_str(), error.what());
        return false;
    }
    return true;
}

// The image's file is written out as it is, or embedded. One that can no longer be read
// is told as the view tells it, and left out.
void ModelSource::TakeImage(const std::string& name, const std::string& found) {
    QByteArray bytes;
    if (!ReadWhole(found, bytes)) {
        WindowServices::MessageBox("Cannot load image " + found + "\n");
        return;
    }
    QBuffer buffer(&bytes);
    imageFormat = QImageReader(&buffer).format();
    imageName = name;
    imagePath = found;
    imageBytes = bytes;
}

void ModelSource::ReleaseShape() {
    FstShape().TakePointsAndPlanes(shape);
    ShapeAllocator::Release(shape.texCoords);
    shape.texCoords = nullptr;
    shape.texCoordCount = 0;
}

bool ModelSource::Textured(int plane) const {
    return !imageBytes.isEmpty() && plane < shape.texCoordCount &&
           shape.planes[plane]->vertexCount == 3 && Valid(plane);
}

// A point beyond double's range (read as infinity) has no place in another format either.
bool ModelSource::Valid(int plane) const {
    const Plane& p = *shape.planes[plane];
    for (int k = 0; k < p.vertexCount; ++k) {
        if (p.vertices[k] < 0 || p.vertices[k] >= shape.pointCount)
            return false;
        const double* point = shape.points + 3 * static_cast<std::size_t>(p.vertices[k]);
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
            return false;
    }
    return true;
}

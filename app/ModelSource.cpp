#include "ModelSource.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ByteFile.h"
#include "FileError.h"
#include "ModelPaths.h"
#include "ModelReadAhead.h"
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

// A file error in the middle of a read ends the reading, as it ends the viewer's load.
// The files are read ahead on other threads, as the viewer reads them; when that read
// cannot serve, they are read here.
bool ModelSource::Load(const std::string& path) {
    const std::string baseName = ModelPaths::BaseName(path);
    try {
        std::unique_ptr<ModelReadAhead> ahead = ModelReadAhead::Start(baseName);
        if (!ahead || !ahead->TakeShape(shape)) {
            ahead.reset();
            shape.LoadFsd(ModelPaths::ModelFile(path, baseName, "fsd"));
        }
        if (shape.GetPointCount() == 0) {
            std::fprintf(stderr, "vantiro-convert: cannot read the model %s\n", path.c_str());
            return false;
        }
        LoadTexture(baseName, ModelPaths::ModelFile(path, baseName, "tx"), ahead.get());
    } catch (const FileError& error) {
        std::fprintf(stderr, "vantiro-convert: cannot read the model %s: %s\n", path.c_str(), error.what());
        return false;
    }
    return true;
}

// The size of the image comes from its header where it has one, as the view would decode
// it; the texture coordinates are read with it. A texture whose coordinates do not match
// the planes is left out, as the view shows no surface then.
void ModelSource::LoadTexture(const std::string& baseName, const std::string& txPath, ModelReadAhead* ahead) {
    std::string name;
    if (shape.ReadTexCoords(txPath, -1, -1, name) != 1)
        return;
    const std::string found = ModelPaths::TexturePath(name, baseName);
    QByteArray bytes;
    QSize size;
    if (ReadWhole(found, bytes)) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        size = reader.size();
        if (!size.isValid())
            size = reader.read().size();
        imageFormat = reader.format();
    }
    if (size.isEmpty()) {
        WindowServices::MessageBox("Cannot load image " + found + "\n");
        return;
    }
    PlaneTexCoords* numbers = ahead != nullptr ? ahead->TakeTexCoordNumbers(shape.GetPlaneCount()) : nullptr;
    if (shape.ReadTexCoords(txPath, size.width(), size.height(), name, numbers) != 1)
        return;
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

#pragma once

#include <string>

class ModelGenerator;

// Writes a generated model as Wavefront OBJ with its material file, for viewers that
// read that format: the same points and triangles, and the same texture positions as
// the model's .tx file, on the same image.
class ObjWriter {
public:
    explicit ObjWriter(const ModelGenerator& model);

    // basePath + ".obj" and basePath + ".mtl"; false when a file cannot be written.
    bool Write(const std::string& basePath, const std::string& imageName) const;

    const ModelGenerator& model;

private:
    bool WriteObj(const std::string& path, const std::string& materialFile) const;
    bool WriteMtl(const std::string& path, const std::string& imageName) const;
};

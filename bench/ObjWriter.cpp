/*
 * Turns a generated model into an OBJ text and a material text that names the image. The material
 * is written only once the OBJ has succeeded, and the two are tied by the material name texture.
 * Positions and texture positions are both written in point order, which lets the faces refer to
 * them by the same number.
 */
#include "ObjWriter.h"

#include "FileName.h"
#include "ModelGenerator.h"
#include "NumberWriter.h"

// Keeps a reference, so the model must outlive the writer.
ObjWriter::ObjWriter(const ModelGenerator& model) : model(model) {}

bool ObjWriter::Write(const std::string& basePath, const std::string& imageName) const {
    const std::string materialFile = FileName::Of(basePath) + ".mtl";
    return WriteObj(basePath + ".obj", materialFile) && WriteMtl(basePath + ".mtl", imageName);
}

// One texture position per point, since the generated model gives every point the same
// position in every triangle. OBJ counts texture rows from the image's bottom edge, the
// .tx file from its top edge.
bool ObjWriter::WriteObj(const std::string& path, const std::string& materialFile) const {
    NumberWriter out(path);
    if (!out.IsOpen())
        return false;
    out.Text("mtllib ");
    out.Text(materialFile.c_str());
    out.Put('\n');
    for (int index = 0; index < model.PointCount(); ++index) {
        double xyz[3];
        model.Point(index, xyz);
        out.Text("v");
        for (double value : xyz) {
            out.Put(' ');
            out.Real(value);
        }
        out.Put('\n');
    }
    for (int index = 0; index < model.PointCount(); ++index) {
        double x, y;
        model.Pixel(index, x, y);
        out.Text("vt ");
        out.Real(x / model.imageWidth, 6);
        out.Put(' ');
        // Turns the row count over: with a height of 1024, y = 256 gives 1 - 0.25 = 0.75.
        out.Real(1.0 - y / model.imageHeight, 6);
        out.Put('\n');
    }
    out.Text("usemtl texture\n");
    for (int k = 0; k < model.PlaneCount(); ++k) {
        int corners[3];
        model.Triangle(k, corners);
        out.Put('f');
        for (int corner : corners) {
            out.Put(' ');
            // OBJ numbers from 1, so point 0 is written as 1/1.
            out.Int(corner + 1);
            out.Put('/');
            out.Int(corner + 1);
        }
        out.Put('\n');
    }
    return out.Close();
}

bool ObjWriter::WriteMtl(const std::string& path, const std::string& imageName) const {
    NumberWriter out(path);
    if (!out.IsOpen())
        return false;
    out.Text("newmtl texture\nKa 1 1 1\nKd 1 1 1\nmap_Kd ");
    out.Text(imageName.c_str());
    out.Put('\n');
    return out.Close();
}

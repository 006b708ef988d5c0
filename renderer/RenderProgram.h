#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FstShape;

// vantiro-render: a picture of a model as the viewer draws it (the same reading, texture
// and drawing code), framed and without the axes, into an N x N picture in the format that
// OUT's extension or --format names, with no display server. Messages go to standard error.
class RenderProgram {
public:
    // The name that its messages start with.
    static constexpr const char* name = "vantiro-render";

    // arguments: the command line, the program's name first. The exit status: 0 when the
    // picture was written, 1 when it could not be, 2 for a bad command line or an OUT that
    // is one of the files the picture is drawn from.
    int Run(const std::vector<std::string>& arguments);

    std::string modelPath;
    std::string outputPath;
    int size = 512;
    // Qt's name of the picture's format.
    std::string format;
    // With --simplify, a shape of more than slowPlanes planes is drawn from a simplified
    // copy of about simplifiedPlanes triangles: Mesa's frame takes about 90 ms a million
    // triangles whatever the picture's size, and the copy is made in a fraction of that.
    bool simplify = false;
    static constexpr int slowPlanes = 1000000;
    static constexpr int simplifiedPlanes = 250000;
    // The memory a pixel of the picture takes at the peak, from its surface to its PNG
    // encoding: the surface's colour and depth, the pixels read back, the image without
    // their alpha and the encoding, at most as large.
    static constexpr std::uint64_t pictureBytesPerPixel = 4 + 4 + 4 + 3 + 3;

private:
    // -1 to go on to the render; otherwise the exit status.
    int ParseArguments(const std::vector<std::string>& arguments);
    // Takes the size that text gives; returns why it cannot, or an empty text.
    std::string SetSize(const std::string& text);
    // Takes the format that text names; returns why it cannot, or an empty text.
    std::string SetFormat(const std::string& text);
    // The copy that --simplify draws in place of shape, or null to draw shape itself.
    std::unique_ptr<FstShape> Simplified(const FstShape& shape) const;
    // The encoded picture; empty (with the reason told) when none could be made.
    std::string Render();
    // The file of the model that OUT is, through any name or link; empty when it is none.
    std::string InputAtOutput() const;
    // OUT gets the whole picture or stays as it was; an existing OUT stays the same file.
    bool WriteOutput(const std::string& picture);

    // The model's files that the picture is drawn from: the .fsd, the .tx, the image.
    std::vector<std::string> inputs;
};

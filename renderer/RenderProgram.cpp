/*
 * Turns a command line into a picture file. Run has the arguments parsed into modelPath,
 * outputPath, size and format, which Render reads; Render draws the model off screen, notes its
 * files in inputs and returns the encoded bytes. Run compares OUT with those inputs before it
 * writes, so the order parse, render, compare, write has to stay. Failures travel up as an empty
 * string, false or an exit status, and a failed allocation as an exception that Run turns into
 * status 1.
 */
#include "RenderProgram.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <new>
#include <sys/stat.h>

#include "CommandLineParser.h"
#include "DisplayFlags.h"
#include "EglOffscreen.h"
#include "FileError.h"
#include "FileExtension.h"
#include "FstShape.h"
#include "GlView.h"
#include "ModelLoad.h"
#include "ModelPaths.h"
#include "OutputFile.h"
#include "PictureFormat.h"
#include "ShapeSimplifier.h"

namespace {

std::string Usage() {
    return "Usage: vantiro-render MODEL.fsd OUT.png [--size N] [--simplify] [--format F]\n"
           "Draws the model (its .fsd file, the .tx file beside it and the texture image that\n"
           "one names) as the viewer shows it, framed, into an N x N picture. Needs no\n"
           "display. OUT's extension names the picture's format, PNG for a name without one:\n"
           "  " +
           PictureFormat::List(".") +
           "\n"
           "A model without a texture is drawn in a plain, lit colour.\n"
           "\n"
           "  --size N       width and height of the picture in pixels (default 512)\n"
           "  --simplify     draw a simplified model when the full one would be slow to draw, as\n"
           "                 thumbnails do\n"
           "  --format F     write format F whatever OUT's name is: one of the extensions\n"
           "                 above, without the '.'\n"
           "  -h, --help     show this text and exit\n"
           "  -V, --version  show the version and exit\n"
           "  --             end the options: every argument after it is a file\n";
}

void Tell(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", RenderProgram::name, text.c_str());
}

}  // namespace

int RenderProgram::Run(const std::vector<std::string>& arguments) {
    const int parsed = ParseArguments(arguments);
    if (parsed >= 0)
        return parsed;
    try {
        const std::string picture = Render();
        if (picture.empty())
            return 1;
        // Comes after Render, which fills inputs (the image's path is known only once the model is
        // loaded), and before the write, while the model's files are still untouched.
        if (const std::string input = InputAtOutput(); !input.empty()) {
            // The first text is for an OUT spelled as the input is, the second for one that
            // reaches it by another name, such as a link.
            Tell(input == outputPath ? "will not write over " + input + ", which the picture is drawn from"
                                     : "will not write over " + outputPath + ": it is " + input +
                                           ", which the picture is drawn from");
            return 2;
        }
        return WriteOutput(picture) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        Tell("Low memory!");
        return 1;
    }
}

int RenderProgram::ParseArguments(const std::vector<std::string>& arguments) {
    CommandLineParser parser(name, Usage(), std::string(name) + " (Vantiro) " VANTIRO_VERSION);
    parser.AddFlag("--simplify", simplify);
    parser.AddValue("--size", [this](const std::string& text) { return SetSize(text); });
    parser.AddValue("--format", [this](const std::string& text) { return SetFormat(text); });
    const int status = parser.Parse(arguments);
    if (status >= 0)
        return status;
    if (const int refused = parser.ExpectOperands(2); refused >= 0)
        return refused;
    modelPath = parser.operands[0];
    outputPath = parser.operands[1];
    // A format set by --format wins, so OUT's extension is not even looked at.
    if (!format.empty())
        return -1;
    const std::string extension = FileExtension::Of(outputPath);
    // With no extension, "png" is taken without asking Qt; an extension "tif" becomes "tiff" if Qt
    // can write it, and an unknown one leaves format empty, which is refused below.
    format = extension.empty() ? "png" : PictureFormat::Find(extension);
    if (format.empty())
        return parser.Refuse("cannot tell the format of " + outputPath + ": its extension must be one of " +
                             PictureFormat::List(".") + ", or --format must name it");
    return -1;
}

std::string RenderProgram::SetFormat(const std::string& text) {
    format = PictureFormat::Find(text);
    if (!format.empty())
        return {};
    return "the format must be one of " + PictureFormat::List("") + ", not \"" + text + "\"";
}

std::string RenderProgram::SetSize(const std::string& text) {
    const char* end = text.data() + text.size();
    // The whole text must be used up: "512px" stops at the p and is refused. from_chars skips no
    // blanks and takes no plus sign, and a number beyond int's range comes back as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    if (error == std::errc() && stop == end && size > 0)
        return {};
    return "the size must be a whole number of pixels above 0, not \"" + text + "\"";
}

std::string RenderProgram::Render() {
    EglOffscreen offscreen;
    if (!offscreen.Create(size, pictureBytesPerPixel)) {
        Tell(offscreen.error);
        return {};
    }
    // Declared after offscreen, view and shape are destroyed before it on every return.
    GlView view;
    view.BindCurrent();
    view.SetClearColor(0.5f, 0.5f, 0.5f);
    view.Resize(size, size);
    FstShape shape;
    ModelLoad load;
    try {
        load = view.LoadModel(shape, modelPath);
        if (!load.opened)
            return {};
    } catch (const FileError& error) {
        Tell(error.what());
        return {};
    }
    const std::string base = ModelPaths::BaseName(modelPath);
    // Kept for InputAtOutput, which runs after this method has returned.
    inputs = {ModelPaths::ModelFile(modelPath, base, "fsd"), ModelPaths::ModelFile(modelPath, base, "tx"),
              load.imagePath};
    if (shape.GetPlaneCount() == 0) {
        Tell("no shape to draw was read from " + modelPath);
        return {};
    }
    // Framed on the full shape even when the simplified copy is drawn, so --simplify does not
    // change the framing.
    view.Frame(shape, 1.0);
    const std::unique_ptr<FstShape> simplified = Simplified(shape);
    // simplified owns the copy and has to live until the drawing is done; when it is null, the
    // full shape is drawn.
    const FstShape& drawn = simplified ? *simplified : shape;
    view.BeginFrame();
    if (load.textured)
        drawn.Draw(view, DisplayFlags::planes);
    else
        drawn.DrawPlain(view);
    view.EndFrame();

    // The pixels without their alpha, copied here: Qt's conversion of a large image waits
    // on threads of its pool, which a process at its limit of threads cannot start.
    const std::vector<unsigned char> pixels = offscreen.ReadPixels();
    QImage image(size, size, QImage::Format_RGB888);
    // QImage reports a failed allocation as a null image; thrown on, it ends in Run's "Low
    // memory!".
    if (image.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < size; ++y) {
        // QImage pads rows to a multiple of 4 bytes: at size 101 a row has 303 bytes of colour in
        // 304. Hence each row is found through scanLine, while the pixels read back are taken as
        // packed.
        uchar* line = image.scanLine(y);
        // Widened before the product: at size 30000 the last row starts at byte 3599880000, past
        // the range of int.
        const unsigned char* rgba = pixels.data() + static_cast<std::size_t>(y) * size * 4;
        for (int x = 0; x < size; ++x)
            std::copy_n(rgba + 4 * x, 3, line + 3 * x);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format.c_str())) {
        Tell("the picture cannot be encoded as " + QByteArray::fromStdString(format).toUpper().toStdString());
        return {};
    }
    return data.toStdString();
}

std::unique_ptr<FstShape> RenderProgram::Simplified(const FstShape& shape) const {
    // The limit itself is still drawn whole: 1000000 planes give null, 1000001 a copy.
    if (!simplify || shape.GetPlaneCount() <= slowPlanes)
        return nullptr;
    // Stays false, so the build is never told to stop.
    const std::atomic<bool> neverStop = false;
    return ShapeSimplifier::Build(shape, simplifiedPlanes, neverStop);
}

// Compares device and inode numbers, not paths; stat follows symbolic links, so a link to the
// model's file is found too. An OUT that does not exist yet matches nothing.
std::string RenderProgram::InputAtOutput() const {
    struct stat output {};
    if (stat(outputPath.c_str(), &output) != 0)
        return {};
    for (const std::string& input : inputs) {
        struct stat status {};
        if (!input.empty() && stat(input.c_str(), &status) == 0 && status.st_dev == output.st_dev &&
            status.st_ino == output.st_ino)
            return input;
    }
    return {};
}

bool RenderProgram::WriteOutput(const std::string& picture) {
    OutputFile output(outputPath);
    if (output.Write(picture))
        return true;
    Tell("cannot write " + outputPath + ": " + output.error);
    return false;
}

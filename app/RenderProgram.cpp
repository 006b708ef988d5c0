/*
 * Draws a model off screen into a square PNG picture and puts it at the output path. Run first
 * parses the arguments into members, which Render and WriteOutput then read. Render hands the
 * encoded picture over as a string, empty on failure, so nothing is written unless the whole
 * picture is ready. The exit status is 0 on success or after --help and --version, 1 when drawing
 * or writing fails and 2 for a bad command line.
 */
#include "RenderProgram.h"

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "EglOffscreen.h"
#include "FileError.h"
#include "FstShape.h"
#include "GlView.h"
#include "ShapeSimplifier.h"
#include "ViewerDlg.h"

namespace {

constexpr const char* usage =
    "Usage: vantiro-render MODEL.fsd OUT.png [--size N]\n"
    "Draws the model (its .fsd file, the .tx file beside it and the texture image that\n"
    "one names) as the viewer shows it, framed, into an N x N PNG picture. Needs no\n"
    "display.\n"
    "A model without a texture is drawn in a plain, lit colour.\n"
    "\n"
    "  --size N    width and height of the picture in pixels (default 512)\n"
    "  --simplify  draw a simplified model when the full one would be slow to draw, as\n"
    "              thumbnails do\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n";

void Tell(const std::string& text) {
    std::fprintf(stderr, "vantiro-render: %s\n", text.c_str());
}

}  // namespace

int RenderProgram::Run(const std::vector<std::string>& arguments) {
    const int parsed = ParseArguments(arguments);
    if (parsed >= 0)
        return parsed;
    try {
        const std::string png = Render();
        return !png.empty() && WriteOutput(png) ? 0 : 1;
    } catch (const std::bad_alloc&) {
        // Memory grows with the model and with the square of the size: at 4 bytes a pixel, 512 x
        // 512 takes 1 MiB for the pixels alone.
        Tell("not enough memory for a picture of " + std::to_string(size) + " x " +
             std::to_string(size) + " pixels of this model");
        return 1;
    }
}

int RenderProgram::ParseArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> paths;
    bool optionsEnd = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as paths, as does everything after "--".
        if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
            paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (argument == "--version") {
            std::printf("vantiro-render %s\n", VANTIRO_VERSION);
            return 0;
        } else if (argument == "--simplify") {
            simplify = true;
        } else if (argument == "--size" && i + 1 < arguments.size()) {
            // The increment consumes the value, so in "--size 256" the 256 is not taken for a
            // path. A final --size without a value ends up as an unknown option.
            if (!SetSize(arguments[++i]))
                return 2;
        } else if (argument.starts_with("--size=")) {
            if (!SetSize(argument.substr(7)))
                return 2;
        } else {
            Tell("unknown option " + argument);
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (paths.size() != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    modelPath = paths[0];
    outputPath = paths[1];
    return -1;
}

bool RenderProgram::SetSize(const std::string& text) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    // Requiring the parse to stop at the end refuses "12px", where it stops at the p; a number too
    // large for size comes back as an error.
    if (error == std::errc() && stop == end && size > 0)
        return true;
    Tell("the size must be a whole number of pixels above 0, not \"" + text + "\"");
    return false;
}

std::string RenderProgram::Render() {
    // Declared before the view and so destroyed after it: the view never outlives the offscreen
    // target it draws in.
    EglOffscreen offscreen;
    if (!offscreen.Create(size)) {
        Tell(offscreen.error);
        return {};
    }
    GlView view;
    view.BindCurrent();
    view.SetClearColor(0.5f, 0.5f, 0.5f);
    view.Resize(size, size);
    FstShape shape;
    bool textured = false;
    try {
        if (!ViewerDlg::LoadModelFiles(shape, view, modelPath, textured))
            return {};
    } catch (const FileError& error) {
        Tell(error.what());
        return {};
    }
    if (shape.GetPlaneCount() == 0) {
        Tell("no shape to draw was read from " + modelPath);
        return {};
    }
    // Framed on the full shape, so a simplified model is drawn with the same framing.
    view.Frame(shape, 1.0);
    const std::unique_ptr<FstShape> simplified = Simplified(shape);
    const FstShape& drawn = simplified ? *simplified : shape;
    view.BeginFrame();
    if (textured)
        drawn.Draw(view, 4);
    else
        drawn.DrawPlain(view);
    view.EndFrame();

    const std::vector<unsigned char> pixels = offscreen.ReadPixels();
    // The image only wraps the pixels without copying them, so the vector must live until the
    // conversion below. Each row is size * 4 bytes, and the fourth byte of a pixel is ignored.
    const QImage image(pixels.data(), size, size, size * 4, QImage::Format_RGBX8888);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG")) {
        Tell("the picture cannot be encoded as PNG");
        return {};
    }
    return data.toStdString();
}

std::unique_ptr<FstShape> RenderProgram::Simplified(const FstShape& shape) const {
    // Null tells Render to draw the full shape.
    if (!simplify || shape.GetPlaneCount() <= slowPlanes)
        return nullptr;
    const std::atomic<bool> goOn = false;
    return ShapeSimplifier::Build(shape, simplifiedPlanes, goOn);
}

bool RenderProgram::WriteOutput(const std::string& png) {
    // The temporary file lies in the output's own folder, so the rename stays within one file
    // system and replaces an existing picture in one step.
    std::string temporary = outputPath + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        Tell("cannot write " + outputPath + ": " + std::strerror(errno));
        return false;
    }
    // mkstemp makes the file for its owner only; the picture gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 this gives 0666 & ~022 = 0644.
    bool written = fchmod(fd, 0666 & ~mask) == 0;
    for (std::size_t done = 0; written && done < png.size();) {
        const ssize_t count = write(fd, png.data() + done, png.size() - done);
        // A short write goes on from done, and an interrupted one is tried again; any other
        // failure, or a count of 0, ends the loop.
        written = count > 0 || (count < 0 && errno == EINTR);
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    // Saved before close, which may change errno.
    const int error = errno;
    // close stands first in the condition so that the descriptor is closed after a failed write
    // too.
    written = close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), outputPath.c_str()) == 0)
        return true;
    Tell("cannot write " + outputPath + ": " + std::strerror(written ? errno : error));
    // Only the temporary file is removed; a picture already at the output path stays as it was.
    unlink(temporary.c_str());
    return false;
}

/*
 * Runs the built converter as a child process, makes the small models it is given and boils its
 * results down to values that compare. A model writer puts a .fsd file, its .tx file and an image
 * into a scratch folder; a test then passes the .fsd path to RunConvert and reads the output back
 * through Import. The functions keep no state of their own, so the folder is all that links these
 * steps.
 */
#include "ConvertSupport.h"

#include <QColor>
#include <QImage>
#include <QThread>
#include <signal.h>
#include <sys/resource.h>
#include <algorithm>
#include <filesystem>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include "FixtureModels.h"

ProgramRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild) {
    return RunProgram(QStringLiteral(VANTIRO_CONVERT), arguments, {.inChild = inChild});
}

// A signal to process 0 would go to the whole process group, the test among it. The
// signals whose default action dumps core (SIGQUIT, SIGXCPU, ...) leave no core file.
ProgramRun RunConvertStopped(const QStringList& arguments, int signal, int delayMilliseconds) {
    const auto stop = [signal, delayMilliseconds](qint64 processId) {
        QThread::msleep(static_cast<unsigned long>(delayMilliseconds));
        kill(static_cast<pid_t>(processId), signal);
    };
    // Set in the child, the limit carries over to the converter it becomes and leaves the test's
    // own limit alone.
    const auto noCore = [] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    };
    return RunProgram(QStringLiteral(VANTIRO_CONVERT), arguments, {.inChild = noCore, .started = stop});
}

const aiScene* Import(Assimp::Importer& importer, const std::string& path) {
    // The importer owns the scene, so the pointer is good only while the importer lives and reads
    // no other file.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr)
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
    return scene;
}

std::vector<std::string> Entries(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no set order; sorted, two listings compare directly.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteShapes(const ScratchFolder& model) {
    // Of the six points, 0 to 5, the fourth plane names point 9 and the last one names point 5,
    // whose 1e400 no double holds.
    model.Write("shapes.fsd",
                "1 FSTShape\n1\n0\n6\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1\n1e400 0 0\n"
                "5\n0 4 0 1 2 3\n0 3 0 1 4\n0 2 0 1\n0 3 0 1 9\n0 3 0 1 5\n");
    // One row per plane, in the planes' order; a count other than 5 is told as a mismatch. The
    // second row gives the triangle (0, 0), (1, 0) and (0.5, 1) as texture coordinates.
    model.Write("shapes.tx", "shapes.png\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"
                             "0 0 0 0 0 0\n");
    model.WriteImage("shapes.png", 16, 16);
}

// The pixel corners span fraction of the image's width and height: the square's (x, y)
// at (fraction * width * x, fraction * height * (1 - y)).
void WriteStripes(const ScratchFolder& model, const std::string& name, double fraction) {
    model.Write(name + ".fsd", "1 FSTShape\n1\n0\n4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n2\n0 3 0 1 2\n0 3 0 2 3\n");
    // Pixel rows count from the top, hence 1 - y: with fraction 0.25 the corner (1, 0) lands on
    // pixel 16 16 and (1, 1) on 16 0.
    const auto pixel = [&](int x, int y) {
        return std::to_string(fraction * stripesSize * x) + " " + std::to_string(fraction * stripesSize * (1 - y));
    };
    model.Write(name + ".tx", "stripes.png\n2\n" + pixel(0, 0) + " " + pixel(1, 0) + " " + pixel(1, 1) + "\n" +
                                  pixel(0, 0) + " " + pixel(1, 1) + " " + pixel(0, 1) + "\n");
    QImage image(stripesSize, stripesSize, QImage::Format_RGB32);
    // Integer division makes stripes of 16 columns: x = 15 gives stripe 0, 16 gives 1 and 63 gives
    // 3.
    for (int x = 0; x < stripesSize; ++x)
        for (int y = 0; y < stripesSize; ++y)
            image.setPixel(x, y, stripeColours[x * 4 / stripesSize]);
    image.save(QString::fromStdString(model.Path("stripes.png")));
}

std::vector<double> StripeShares(const QImage& frame) {
    std::vector<double> counts(4, 0.0);
    double all = 0.0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            // Greys and near blacks, such as background or deep shade, have no dependable hue; Qt
            // gives -1 for a grey.
            if (c.hsvSaturation() < 64 || c.value() < 40)
                continue;
            int nearest = 0;
            int best = 360;
            for (int k = 0; k < 4; ++k) {
                // Hue is a circle of 360 degrees: 350 lies 10 from red at 0, not 350. On a tie the
                // earlier stripe wins.
                const int apart = std::abs(c.hsvHue() - QColor(stripeColours[k]).hsvHue());
                if (std::min(apart, 360 - apart) < best) {
                    best = std::min(apart, 360 - apart);
                    nearest = k;
                }
            }
            counts[nearest] += 1.0;
            all += 1.0;
        }
    }
    // A frame without a coloured pixel gives four zeros instead of dividing by zero.
    for (double& count : counts)
        count = all > 0.0 ? count / all : 0.0;
    return counts;
}

const ExtentCase extentCases[3] = {
    {"ExtentOne", 1.0, 1.0},
    {"ExtentBelowOneOverE", 0.25, 0.5},
    {"ExtentAboveOne", 1.5, 2.0},
};

std::string ExtentFormatName(const testing::TestParamInfo<ExtentFormat>& info) {
    // The + 1 skips the extension's dot, which a test name must not contain.
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) + 1);
}

void WriteGrid(const ScratchFolder& model, int side) {
    // Two rows per cell, to match the grid's planes: side 3 gives 18. The count is an int, so side
    // must stay below 32768.
    std::string tx = "grid.png\n" + std::to_string(2 * side * side) + "\n";
    for (int cell = 0; cell < side * side; ++cell)
        tx += "0 0 16 0 16 16\n0 0 16 16 0 16\n";
    model.Write("grid.fsd", FixtureModels::Grid(side));
    model.Write("grid.tx", tx);
    model.WriteImage("grid.png", 16, 16);
}

namespace {

// How Contents shows what is not a regular file or a link; null for those.
const char* NodeName(std::filesystem::file_type type) {
    using Type = std::filesystem::file_type;
    if (type == Type::directory)
        return "<folder>";
    if (type == Type::fifo)
        return "<fifo>";
    if (type == Type::socket)
        return "<socket>";
    return type == Type::character || type == Type::block ? "<device>" : nullptr;
}

}  // namespace

// Only a regular file is read: a FIFO would keep the reader waiting.
std::vector<std::pair<std::string, std::string>> Contents(const ScratchFolder& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : Entries(folder)) {
        const std::string path = folder.Path(name);
        const char* node = NodeName(std::filesystem::symlink_status(path).type());
        // std::hash promises equal results only within one run of the program, so these values are
        // for comparing there, not for storing.
        contents.emplace_back(name, node != nullptr ? node : std::to_string(std::hash<std::string>()(ReadFile(path))));
    }
    return contents;
}

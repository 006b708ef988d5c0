// Time of vantiro-convert writing the start-up model of about a million textured
// triangles as .glb, against Assimp's own command-line tool converting the same mesh from
// OBJ to .glb. The runs of the two take turns; prints the runs, the medians and their
// ratio:
//   vantiro-bench-convert [runs]
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "RunTimes.h"
#include "StartupModel.h"

namespace {

// Seconds of one run of the program, or a negative number when it failed.
double TimeRun(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool ended = process.waitForFinished(600000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? seconds : -1.0;
}

int Measure(const StartupModel& model, int runs) {
    const QString folder = QString::fromStdString(model.folder);
    std::vector<double> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        const double a = TimeRun(QStringLiteral(VANTIRO_CONVERT),
                                 {QString::fromStdString(model.FsdPath()), folder + "/ours.glb"});
        const double b = TimeRun(QStringLiteral("assimp"),
                                 {QStringLiteral("export"), QString::fromStdString(model.ObjPath()),
                                  folder + "/theirs.glb", QStringLiteral("-fglb2")});
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a conversion failed (is assimp-utils installed?)\n");
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    RunTimes::Print("vantiro-convert", ours);
    RunTimes::Print("assimp export", theirs);
    std::printf("vantiro-convert / assimp export (medians): %.3f\n", RunTimes::Median(ours) / RunTimes::Median(theirs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "usage: vantiro-bench-convert [runs]\n");
        return 2;
    }
    const BenchFolder folder("vantiro-convert");
    if (folder.path.empty())
        return 1;
    const StartupModel model(folder.path);
    return model.Write() ? Measure(model, runs) : 1;
}

// Time and peak memory of vantiro-convert writing the start-up model as .glb, .obj, .ply
// and .stl, and importing its mesh from OBJ into FST, against Assimp's own command-line
// tool converting the same mesh from OBJ (to OBJ for the import), at
// about one and four million textured triangles (or the grid sizes given). The runs of
// the two take turns; prints the runs, the medians and their ratios. Run it under
// taskset to measure on fewer processors (taskset -c 0,1 vantiro-bench-convert):
//   vantiro-bench-convert [runs [grid...]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "ChildProcess.h"
#include "RunTimes.h"
#include "StartupModel.h"

namespace {

struct Run {
    double seconds = -1.0;  // negative when the program failed
    double peakMiB = 0.0;
};

Run TimeRun(const std::vector<std::string>& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ChildProcess::Spawn(command);
    Run run;
    const bool ended = child > 0 && ChildProcess::WaitForExit(child, run.peakMiB);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (ended)
        run.seconds = elapsed.count();
    return run;
}

struct Format {
    const char* extension;
    const char* assimpId;
};

constexpr Format formats[] = {{"glb", "glb2"}, {"obj", "obj"}, {"ply", "plyb"}, {"stl", "stlb"}};

// The two commands taking turns; prints both and the ratios of their medians under title.
bool Compare(const std::string& title, const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
             int runs) {
    std::vector<double> ourTimes, theirTimes, ourPeaks, theirPeaks;
    for (int r = 0; r < runs; ++r) {
        const Run a = TimeRun(ours);
        const Run b = TimeRun(theirs);
        if (a.seconds < 0 || b.seconds < 0) {
            std::fprintf(stderr, "a conversion for %s failed (is assimp-utils installed?)\n", title.c_str());
            return false;
        }
        ourTimes.push_back(a.seconds);
        theirTimes.push_back(b.seconds);
        ourPeaks.push_back(a.peakMiB);
        theirPeaks.push_back(b.peakMiB);
    }
    std::printf("%s\n", title.c_str());
    RunTimes::Print("  vantiro-convert", ourTimes);
    RunTimes::Print("  assimp export", theirTimes);
    RunTimes::Print("  vantiro-convert peak", ourPeaks, "MiB");
    RunTimes::Print("  assimp export peak", theirPeaks, "MiB");
    std::printf("  vantiro-convert / assimp export (medians): time %.3f, peak memory %.3f\n",
                RunTimes::Median(ourTimes) / RunTimes::Median(theirTimes),
                RunTimes::Median(ourPeaks) / RunTimes::Median(theirPeaks));
    return true;
}

bool Measure(const StartupModel& model, const Format& format, int runs) {
    const std::string ours = model.folder + "/ours." + format.extension;
    const std::string theirs = model.folder + "/theirs." + format.extension;
    return Compare(std::string(".") + format.extension, {VANTIRO_CONVERT, model.FsdPath(), ours},
                   {"assimp", "export", model.ObjPath(), theirs, std::string("-f") + format.assimpId}, runs);
}

// The import of the OBJ file into FST against Assimp's tool reading it and writing OBJ.
bool MeasureImport(const StartupModel& model, int runs) {
    return Compare(".obj to .fsd (against .obj to .obj)", {VANTIRO_CONVERT, model.ObjPath(), model.folder + "/imported.fsd"},
                   {"assimp", "export", model.ObjPath(), model.folder + "/theirs-import.obj", "-fobj"}, runs);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<int> grids;
    for (int i = 2; i < argc; ++i)
        grids.push_back(std::atoi(argv[i]));
    if (grids.empty())
        grids = {StartupModel::gridSize, 2 * StartupModel::gridSize};
    if (runs < 1 || std::find(grids.begin(), grids.end(), 0) != grids.end()) {
        std::fprintf(stderr, "usage: vantiro-bench-convert [runs [grid...]]\n");
        return 2;
    }
    for (int grid : grids) {
        const BenchFolder folder("vantiro-convert");
        const StartupModel model(folder.path, grid);
        if (folder.path.empty() || !model.Write())
            return 1;
        std::printf("grid %d x %d (%d triangles), %d runs each\n", grid, grid, 2 * (grid - 1) * (grid - 1), runs);
        for (const Format& format : formats)
            if (!Measure(model, format, runs))
                return 1;
        if (!MeasureImport(model, runs))
            return 1;
    }
    return 0;
}

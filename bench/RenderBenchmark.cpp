// vantiro-render against f3d, each writing a 256 x 256 picture of the same model of about a
// million textured triangles with a 1024 x 1024 grey texture: vantiro-render reads the
// .fsd and needs no display; f3d reads the mesh as OBJ. The runs of the two take turns.
// Prints the medians and their ratio. f3d needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" vantiro-bench-render [runs] [grid]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "RunTimes.h"
#include "StartupModel.h"

namespace {

// Seconds the command takes until it has written output; negative when it failed.
double Run(const std::string& command, const std::string& output) {
    std::filesystem::remove(output);
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 && std::filesystem::exists(output) ? seconds : -1.0;
}

int Measure(const StartupModel& model, int runs) {
    const std::string ours = std::string(VANTIRO_RENDER) + " --size 256 " + model.FsdPath() +
                             " " + model.folder + "/vantiro.png";
    const std::string theirs = "f3d --output " + model.folder + "/f3d.png --resolution 256,256 " +
                               model.ObjPath();
    // One run of each first, for the files and libraries in the page cache.
    if (Run(ours, model.folder + "/vantiro.png") < 0 || Run(theirs, model.folder + "/f3d.png") < 0) {
        std::fprintf(stderr, "a first run failed: is f3d installed, is there a display?\n");
        return 1;
    }
    std::vector<double> f3d, vantiro;
    for (int run = 0; run < runs; ++run) {
        f3d.push_back(Run(theirs, model.folder + "/f3d.png"));
        vantiro.push_back(Run(ours, model.folder + "/vantiro.png"));
        if (f3d.back() < 0 || vantiro.back() < 0) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
    }
    std::printf("256 x 256, %d runs each, taking turns\n", runs);
    RunTimes::Print("f3d", f3d);
    RunTimes::Print("vantiro-render", vantiro);
    std::printf("vantiro-render / f3d (medians): %.3f\n",
                RunTimes::Median(vantiro) / RunTimes::Median(f3d));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    const int grid = argc > 2 ? std::atoi(argv[2]) : StartupModel::gridSize;
    if (argc > 3 || runs < 1 || grid < 2) {
        std::fprintf(stderr, "usage: vantiro-bench-render [runs] [grid]\n");
        return 2;
    }
    const BenchFolder folder("vantiro-render");
    if (folder.path.empty())
        return 1;
    const StartupModel model(folder.path, grid);
    // The programs look for the texture in the current folder first.
    if (!model.Write() || chdir(folder.path.c_str()) != 0)
        return 1;
    return Measure(model, runs);
}

#include <gtest/gtest.h>

#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "FixtureModels.h"
#include "ProcessMemory.h"
#include "ScratchFolder.h"
#include "ViewerApp.h"
#include "ViewerSession.h"

namespace {

// Must match the window's caption to the letter, which has no singular: one triangle reads "1
// planes (3 points)".
std::string Counted(const std::string& name, int planes, int points) {
    return "Object " + name + " consists of " + std::to_string(planes) + " planes (" +
           std::to_string(points) + " points)";
}

// A square of n x n cells, two triangles each, textured with the image given (pixel
// positions for a 512 x 512 image); returns the path of its .fsd file.
std::string WriteGrid(const ScratchFolder& folder, const std::string& base, int n,
                      const std::string& image) {
    std::string tx = image + "\n" + std::to_string(2 * n * n) + "\n";
    const std::string cell = std::to_string(512 / n);
    for (int i = 0; i < n * n; ++i)
        tx += "0 0 " + cell + " 0 " + cell + " " + cell + "\n0 0 " + cell + " " + cell + " 0 " + cell + "\n";
    folder.Write(base + ".tx", tx);
    return folder.Write(base + ".fsd", FixtureModels::Grid(n));
}

TEST(LoadStress, FiftyFilesOfOneDropLoadInDropOrder) {
    ScratchFolder folder;
    std::vector<std::string> paths, captions;
    for (int k = 0; k < 50; ++k) {
        const std::string name = "m" + std::to_string(10 + k) + ".fsd";
        // File k has k + 3 points and k + 1 triangles, from 3 and 1 for m10.fsd to 52 and 50 for
        // m59.fsd, so no two captions are alike. The points lie on one line, since only the counts
        // matter here.
        std::string fsd = "1 FSTShape\n1\n0\n" + std::to_string(k + 3) + "\n";
        for (int i = 0; i < k + 3; ++i)
            fsd += std::to_string(i) + " " + std::to_string(k) + " 0\n";
        fsd += std::to_string(k + 1) + "\n";
        for (int j = 0; j <= k; ++j)
            fsd += "0 3 " + std::to_string(j) + " " + std::to_string(j + 1) + " " + std::to_string(j + 2) + "\n";
        paths.push_back(folder.Write(name, fsd));
        captions.push_back(Counted(name, k + 1, k + 3));
    }
    ViewerSession session(ExampleCube());
    session.captions.clear();

    EXPECT_TRUE(session.Drop(paths, 60000));
    EXPECT_EQ(session.captions, captions);
    EXPECT_TRUE(session.closer.boxes.empty());
}

// While a large model loads, the window takes keys, drags and further drops: the keys and
// drags act at once, the drops wait for the running load, and no load runs inside another.
TEST(LoadStress, InputDuringALargeLoadActsAndDropsWaitTheirTurn) {
    ScratchFolder folder;
    folder.WriteImage("grid.png", 512, 512);
    const std::string large = WriteGrid(folder, "large", 300, folder.Path("grid.png"));
    const std::string small = WriteGrid(folder, "small", 2, folder.Path("grid.png"));
    ViewerSession session(ExampleCube());
    session.captions.clear();
    const double rotateY = session.dialog->view.rotateY;
    int step = 0;
    QTimer input;
    // Gives one input per tick, and only while the first load runs: the cube's caption is still up
    // until the large model takes its place. Ticks after that do nothing, so no step can slip in
    // during a later load.
    QObject::connect(&input, &QTimer::timeout, [&] {
        if (!session.dialog->Loading() || session.Caption() != "Object cube.fsd consists of 12 planes (8 points)")
            return;
        switch (step++) {
        case 0: session.PressKey(Qt::Key_F2); break;
        case 1: session.MoveMouse(Qt::LeftButton, 100, 100); break;
        case 2: session.MoveMouse(Qt::LeftButton, 130, 110); break;
        case 3: session.SendDrop({small}); break;
        case 4: session.MoveMouse(Qt::RightButton, 130, 150); break;
        case 5: session.SendDrop({large}); break;
        case 6: session.PressKey(Qt::Key_F7); break;
        case 7: session.MoveMouse(Qt::NoButton, 0, 0); break;
        default: break;
        }
    });
    // An interval of 0 fires whenever the window handles events, so the steps depend on the load
    // letting events through.
    input.start(0);

    EXPECT_TRUE(session.Drop({large}, 100000));
    // Eight inputs are steps 0 to 7. Without them all, the checks below would prove nothing.
    ASSERT_GE(step, 8) << "the load was over before all input was given";
    const std::vector<std::string> captions{Counted("large.fsd", 180000, 90601),
                                            Counted("small.fsd", 8, 9),
                                            Counted("large.fsd", 180000, 90601)};
    EXPECT_EQ(session.captions, captions);
    EXPECT_TRUE(session.closer.boxes.empty());
    EXPECT_EQ(session.dialog->displayFlags, 4 ^ 2);
    EXPECT_TRUE(session.dialog->view.lookAt);
    // The two left-button moves went from x = 100 to x = 130, hence 30.
    EXPECT_DOUBLE_EQ(session.dialog->view.rotateY, rotateY + 30);
}

// Arrays, texture objects and windows of one load are given back by the next: the memory
// stays within 5 % from the 10th to the 100th load of the same textured model.
TEST(LoadStress, MemoryStaysFlatOverAHundredLoadsOfATexturedModel) {
    const ViewerApp app;  // sets the process up as the program does
    ScratchFolder folder;
    folder.WriteImage("grid.png", 512, 512);
    const std::string model = WriteGrid(folder, "grid", 50, folder.Path("grid.png"));
    ViewerSession session(ExampleCube());
    std::int64_t tenth = 0;
    for (int load = 1; load <= 100; ++load) {
        ASSERT_TRUE(session.Drop({model}));
        session.PaintedCentre();
        if (load == 10)
            tenth = ProcessMemory::HeapBytes();
    }
    const std::int64_t hundredth = ProcessMemory::HeapBytes();
    std::printf("memory after the 10th load: %.1f MB, after the 100th: %.1f MB (%+.2f %%)\n",
                tenth / 1048576.0, hundredth / 1048576.0, 100.0 * (hundredth - tenth) / tenth);
    EXPECT_TRUE(session.closer.boxes.empty());
    EXPECT_EQ(session.Caption(), Counted("grid.fsd", 5000, 2601));
    EXPECT_LE(hundredth, tenth + tenth / 20);
}

}  // namespace

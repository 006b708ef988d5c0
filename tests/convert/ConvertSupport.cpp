#include "ConvertSupport.h"

#include <QProcess>
#include <QThread>
#include <signal.h>
#include <sstream>
#include <algorithm>
#include <filesystem>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

namespace {

ConvertRun Finish(QProcess& process) {
    ConvertRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the converter did not end";
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

}  // namespace

ConvertRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild) {
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(VANTIRO_CONVERT), arguments);
    return Finish(process);
}

ConvertRun RunConvertStopped(const QStringList& arguments, int signal, int delayMilliseconds) {
    QProcess process;
    process.start(QStringLiteral(VANTIRO_CONVERT), arguments);
    // Taken before the process may end: the id of an ended one is 0, and a signal to 0
    // would go to the whole process group, the test among it.
    const auto id = static_cast<pid_t>(process.processId());
    if (process.waitForStarted() && id > 0) {
        QThread::msleep(static_cast<unsigned long>(delayMilliseconds));
        kill(id, signal);
    }
    return Finish(process);
}

const aiScene* Import(Assimp::Importer& importer, const std::string& path) {
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr)
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
    return scene;
}

std::vector<std::string> Entries(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteShapes(const ScratchFolder& model) {
    model.Write("shapes.fsd",
                "1 FSTShape\n1\n0\n6\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0.5 0.5 1\n1e400 0 0\n"
                "5\n0 4 0 1 2 3\n0 3 0 1 4\n0 2 0 1\n0 3 0 1 9\n0 3 0 1 5\n");
    model.Write("shapes.tx", "shapes.png\n5\n0 0 0 0 0 0\n0 16 16 16 8 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n"
                             "0 0 0 0 0 0\n");
    model.WriteImage("shapes.png", 16, 16);
}

void WriteGrid(const ScratchFolder& model, int side) {
    std::ostringstream fsd;
    std::ostringstream tx;
    const int points = (side + 1) * (side + 1);
    fsd << "1 FSTShape\n1\n0\n" << points << "\n";
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            fsd << x << " " << y << " 0\n";
    fsd << 2 * side * side << "\n";
    tx << "grid.png\n" << 2 * side * side << "\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int corner = y * (side + 1) + x;
            fsd << "0 3 " << corner << " " << corner + 1 << " " << corner + side + 2 << "\n";
            fsd << "0 3 " << corner << " " << corner + side + 2 << " " << corner + side + 1 << "\n";
            tx << "0 0 16 0 16 16\n0 0 16 16 0 16\n";
        }
    }
    model.Write("grid.fsd", fsd.str());
    model.Write("grid.tx", tx.str());
    model.WriteImage("grid.png", 16, 16);
}

std::vector<std::pair<std::string, std::string>> Contents(const ScratchFolder& folder) {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string& name : Entries(folder))
        contents.emplace_back(name, std::filesystem::is_directory(folder.Path(name))
                                        ? "<folder>"
                                        : std::to_string(std::hash<std::string>()(ReadFile(folder.Path(name)))));
    return contents;
}

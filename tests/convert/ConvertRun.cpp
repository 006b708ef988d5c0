/*
 * Starts the converter and collects its status and output for the tests, and reads the files it
 * wrote back through Assimp.
 */
#include "ConvertRun.h"

#include <QProcess>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

ConvertRun RunConvert(const QStringList& arguments, const std::function<void()>& inChild) {
    QProcess process;
    // The modifier has to be set before start, which is when the child is created.
    if (inChild)
        process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(VANTIRO_CONVERT), arguments);
    ConvertRun run;
    // This is also false when the program could not be started. The run returned then keeps status
    // -1.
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

const aiScene* Import(Assimp::Importer& importer, const std::string& path) {
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene == nullptr)
        ADD_FAILURE() << path << ": " << importer.GetErrorString();
    return scene;
}

#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// How a built program is started, besides its arguments.
struct ProgramStart {
    std::string folder = {};                              // working folder; empty: the test's
    std::vector<QString> unset = {};                      // variables removed from the environment
    std::vector<std::pair<QString, QString>> set = {};    // variables set, after those removed
    std::function<void()> inChild = {};                   // runs in the child before the program
    std::function<void(qint64 processId)> started = {};   // runs in the test once it started
};

// One run of a built program to its end: its exit status (-1 when it crashed, or did not
// end within a minute, which fails the test) and what it wrote.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const ProgramStart& start = {});

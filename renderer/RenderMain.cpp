#include <QCoreApplication>
#include <string>
#include <vector>

#include "Processors.h"
#include "RenderProgram.h"

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    // No QApplication: messages and progress go to standard error, and no display is used.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(RenderProgram::name));
    RenderProgram program;
    return program.Run(std::vector<std::string>(argv, argv + argc));
}

#include <QCoreApplication>
#include <QThreadPool>
#include <cstdio>
#include <string>
#include <vector>

#include "ConsoleVoice.h"
#include "Processors.h"
#include "RenderProgram.h"
#include "ThreadRoom.h"

int main(int argc, char** argv) {
    Processors::ShareMallocArenas();
    // Qt's pool converts wide texture images, and waits for ever for a thread that cannot
    // be started; the other threads do without.
    const int left = ThreadRoom::Left();
    if (left < 1) {
        std::fprintf(stderr, "%s: no thread can be started: the limit of processes and threads is reached\n",
                     RenderProgram::name);
        return 1;
    }
    // The program's own threads: the two readers of the model's files with their parts.
    const ThreadRoom room(left, 2 * Processors::ForParts(), Processors::Available());
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(room.pool);
    // With the room tight, the pool's thread is started now and kept: the readers' may
    // take the room later.
    if (room.tight) {
        pool->setExpiryTimeout(-1);
        pool->start([] {});
    }
    // No display is used: messages and progress go to standard error, after the name.
    ConsoleVoice voice(RenderProgram::name);
    Voice::Set(voice);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(RenderProgram::name));
    RenderProgram program;
    return program.Run(std::vector<std::string>(argv, argv + argc));
}

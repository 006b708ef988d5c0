#include "FsdPrefetch.h"

#include "FstShape.h"
#include "FstTokenReader.h"
#include "ShapeAllocator.h"

FsdPrefetch::FsdPrefetch(std::string path)
    : path(std::move(path)), shape(std::make_unique<FstShape>()), thread(&FsdPrefetch::Run, this) {}

std::unique_ptr<FsdPrefetch> FsdPrefetch::Start(const std::string& path) {
    if (std::thread::hardware_concurrency() < 2)
        return nullptr;
    return std::make_unique<FsdPrefetch>(path);
}

FsdPrefetch::~FsdPrefetch() {
    log.stop = true;
    if (thread.joinable())
        thread.join();
}

bool FsdPrefetch::Serves(const std::string& file) {
    if (thread.joinable())
        thread.join();
    return complete && file == path && FileIdentity::Of(path) == identity;
}

FstShape& FsdPrefetch::Shape() const {
    return *shape;
}

const ProgressLog& FsdPrefetch::Log() const {
    return log;
}

int FsdPrefetch::ObjectsRead() const {
    return objectsRead;
}

// The same reads as LoadFsd's after the first line, with the progress calls kept.
void FsdPrefetch::Run() {
    ShapeAllocator::RefuseQuietly();
    try {
        const FileIdentity found = FileIdentity::Of(path);
        FstTokenReader reader;
        if (!found.regular || reader.Open(path) == 0 || reader.ReadLine() != "1 FSTShape")
            return;
        objectsRead = shape->ReadObjects(reader, log);
        identity = found;
        complete = true;
    } catch (...) {
        shape = std::make_unique<FstShape>();  // what was read goes at once
    }
}

#include "FsdPrefetch.h"

#include "FstShape.h"
#include "FstTokenReader.h"
#include "ShapeAllocator.h"

FsdPrefetch::FsdPrefetch(std::string path)
    : path(std::move(path)),
      identity(FileIdentity::Of(this->path)),
      shape(std::make_unique<FstShape>()),
      thread(&FsdPrefetch::Run, this) {}

std::unique_ptr<FsdPrefetch> FsdPrefetch::Start(const std::string& path) {
    if (std::thread::hardware_concurrency() < 2)
        return nullptr;
    return std::make_unique<FsdPrefetch>(path);
}

FsdPrefetch::~FsdPrefetch() {
    log.Stop();
    if (thread.joinable())
        thread.join();
}

bool FsdPrefetch::Follow(const std::string& file, ProgDlg& progress) {
    if (file != path || !(FileIdentity::Of(path) == identity))
        return false;
    log.Follow(progress);
    thread.join();
    return complete && FileIdentity::Of(path) == identity;
}

FstShape& FsdPrefetch::Shape() const {
    return *shape;
}

int FsdPrefetch::ObjectsRead() const {
    return objectsRead;
}

// The same reads as LoadFsd's after the first line, with the progress calls kept.
void FsdPrefetch::Run() {
    ShapeAllocator::RefuseQuietly();
    try {
        FstTokenReader reader;
        if (identity.regular && reader.Open(path) != 0 && reader.ReadLine() == "1 FSTShape") {
            objectsRead = shape->ReadObjects(reader, log);
            complete = !reader.Overrun();  // a file that ends early is read again, and told
        }
    } catch (...) {
        shape = std::make_unique<FstShape>();  // what was read goes at once
    }
    log.End();
}

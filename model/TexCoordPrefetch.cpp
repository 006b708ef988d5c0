#include "TexCoordPrefetch.h"

#include "FstShape.h"
#include "LineFile.h"
#include "NumberParser.h"
#include "ShapeAllocator.h"

TexCoordPrefetch::TexCoordPrefetch(std::string path)
    : path(std::move(path)), identity(FileIdentity::Of(this->path)), thread(&TexCoordPrefetch::Run, this) {}

std::unique_ptr<TexCoordPrefetch> TexCoordPrefetch::Start(const std::string& path) {
    if (std::thread::hardware_concurrency() < 2)
        return nullptr;
    return std::make_unique<TexCoordPrefetch>(path);
}

TexCoordPrefetch::~TexCoordPrefetch() {
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    if (thread.joinable())
        thread.join();
    ShapeAllocator::Release(records);
}

const std::string& TexCoordPrefetch::Path() const {
    return path;
}

bool TexCoordPrefetch::Serves(const std::string& file, int lines) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return headerRead || ended; });
    return headerRead && file == path && lines == count && FileIdentity::Of(path) == identity;
}

// The read ends before its last line only on an error, or when stopped, which only the
// destructor does.
int TexCoordPrefetch::WaitBeyond(int line) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return linesRead > line || ended; });
    if (linesRead <= line)
        std::rethrow_exception(error);
    return linesRead;
}

PlaneTexCoords* TexCoordPrefetch::Records() const {
    return records;
}

PlaneTexCoords* TexCoordPrefetch::Release() {
    thread.join();
    PlaneTexCoords* taken = records;
    records = nullptr;
    return taken;
}

// Whatever ends the read is kept for the pass that reaches the line where it happened,
// as if the pass had read that line itself.
void TexCoordPrefetch::Run() {
    std::exception_ptr failure;
    try {
        ReadLines();
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(mutex);
    error = failure;
    ended = true;
    changed.notify_all();
}

// The same lines that the pass reads: the image name, the count, then count plane lines.
void TexCoordPrefetch::ReadLines() {
    LineFile file;
    if (!identity.regular || !file.Open(path))
        return;
    file.ReadLine();
    const std::string countLine = file.ReadLine();
    const int lines = NumberParser::ParseInt(countLine.data(), countLine.data() + countLine.size());
    auto* block = static_cast<PlaneTexCoords*>(ShapeAllocator::TryAllocate(lines, sizeof(PlaneTexCoords)));
    if (block == nullptr)
        return;
    {
        std::lock_guard lock(mutex);
        count = lines;
        records = block;
        headerRead = true;
    }
    changed.notify_all();
    std::string storage;
    for (int i = 0; i < lines;) {
        const int batchEnd = lines - i > batchLines ? i + batchLines : lines;
        for (; i < batchEnd; ++i)
            block[i] = FstShape::ReadTexCoordLine(file.ReadLine(storage));
        if (!Publish(i))
            return;
    }
}

// Hands over the lines read so far; false once the read is to stop.
bool TexCoordPrefetch::Publish(int lines) {
    std::lock_guard lock(mutex);
    linesRead = lines;
    changed.notify_all();
    return !stop;
}

#include "ModelRead.h"

#include <chrono>
#include <new>
#include <system_error>
#include <utility>

#include "FileError.h"
#include "FsdPartsReader.h"
#include "FstTokenReader.h"
#include "NumberParser.h"
#include "PlaneLineReader.h"
#include "Processors.h"
#include "Progress.h"
#include "QuietRefusal.h"
#include "ShapeAllocator.h"
#include "Voice.h"

namespace {

// How often a wait of the taker shows the read's progress and handles the windows' events.
constexpr std::chrono::milliseconds followInterval(10);

}  // namespace

void ModelRead::Failure::Raise() const {
    if (lowMemory)
        ShapeAllocator::Fail();
    if (!fileError.empty())
        throw FileError(fileError);
}

ModelRead::ModelRead(std::string fsdPath, std::string txPath)
    : ModelRead(std::move(fsdPath), std::move(txPath), Sizes{}) {}

ModelRead::ModelRead(std::string fsdPath, std::string txPath, Sizes sizes)
    : fsdPath(std::move(fsdPath)), txPath(std::move(txPath)), sizes(sizes) {
    // Without a shape file there is no count for the plane lines: the taker reads them.
    threaded = !this->fsdPath.empty() && Processors::Available() > 1 && StartThreads();
}

ModelRead::~ModelRead() {
    Stop();
    ShapeAllocator::Release(numbers);
}

// When the second thread cannot be started, the first is stopped, and the taker reads
// from the start.
bool ModelRead::StartThreads() {
    try {
        shapeThread = std::thread(&ModelRead::ShapeThread, this);
        texCoordThread = std::thread(&ModelRead::TexCoordThread, this);
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    Stop();
    found = {};
    shapeFailure = {};
    return false;
}

void ModelRead::Stop() {
    progress.Stop();
    if (shapeThread.joinable())
        shapeThread.join();
    if (texCoordThread.joinable())
        texCoordThread.join();
}

const std::string& ModelRead::FsdPath() const {
    return fsdPath;
}

const std::string& ModelRead::TxPath() const {
    return txPath;
}

// Read here, the read goes into the taker's shape, whose arrays go as the read starts its
// own; a read on the threads that was refused a block beside the shape on show is read
// again here once that shape has gone.
ModelRead::ShapeFound ModelRead::TakeShape(FstShape& target, Progress& window) {
    if (threaded)
        Follow(window);
    const bool readHere = !threaded || shapeFailure.lowMemory;
    if (readHere) {
        if (shapeFailure.lowMemory)
            target.Empty();
        shapeFailure = {};
        ReadShape(target, window, neverStop);
    }
    shapeFailure.Raise();
    if (found.taken && !readHere)
        target.TakePointsAndPlanes(shape);
    return std::move(found);
}

// Every few milliseconds until the shape is read, and once more then: shows the read's
// latest caption and position, and pumps messages.
void ModelRead::Follow(Progress& window) {
    ShapeReadProgress::State shown;
    shown.changes = -1;
    for (;;) {
        const ShapeReadProgress::State latest = progress.Latest(followInterval);
        if (latest.caption != shown.caption)
            window.SetWindowText(latest.caption);
        if (latest.changes != shown.changes)
            window.SetPos(latest.position);
        window.PumpMessages();
        if (latest.finished)
            return;
        shown = latest;
    }
}

// What was read goes at once when the read cannot complete.
void ModelRead::ShapeThread() {
    QuietRefusal::Set();
    try {
        ReadShape(shape, progress, progress.StopFlag());
    } catch (const ShapeReadProgress::Stopped&) {
        found.taken = false;
    }
    if (!found.taken)
        shape.Empty();
    // Without an object read the taker keeps the planes it has: no count is known then.
    progress.Finish(found.taken ? shape.planeCount : -1);
}

// Into the shape given, the last object in parts where that pays, sized from the file's
// content, not from a size that holes make up.
template <class Progress>
void ModelRead::ReadShape(FstShape& into, Progress& reporter, const std::atomic<bool>& stop) {
    try {
        FstTokenReader reader;
        if (reader.Open(fsdPath) == 0)
            return;
        if (reader.ReadLine() != "1 FSTShape") {
            found.messages.push_back("File " + fsdPath + " is not FST file!");
            return;
        }
        found.fst = true;
        const int threads = Processors::ForParts();
        FsdPartsReader parts(fsdPath, reader.ContentEnd(), threads, sizes.chunkBytes, stop);
        const bool inParts = threads > 1 && reader.ContentEnd() >= sizes.shapeInPartsFrom;
        const int objects = into.ReadObjects(reader, reporter, inParts ? &parts : nullptr);
        reader.Close();
        found.taken = objects > 0 || reader.Overrun();
        if (reader.Overrun())
            found.messages.push_back("File " + fsdPath + " ends early!");
        return;
    } catch (const std::bad_alloc&) {
        shapeFailure.lowMemory = true;
    } catch (const FileError& error) {
        shapeFailure.fileError = error.what();
    }
    found = {};
}

// The plane lines are read once the shape read has as many planes as the count line gives.
void ModelRead::TexCoordThread() {
    QuietRefusal::Set();
    if (ReadHead() && head.count >= 0 && progress.WaitForPlanes(head.count))
        ReadNumbers();
    std::lock_guard lock(mutex);
    texCoordsDone = true;
    changed.notify_all();
}

bool ModelRead::ReadHead() {
    const bool read = ReadHeadLines();
    std::lock_guard lock(mutex);
    headDone = true;
    changed.notify_all();
    return read;
}

bool ModelRead::ReadHeadLines() {
    head.opened = !txPath.empty() && txFile.Open(txPath);
    if (!head.opened)
        return false;
    Failure* failure = &nameFailure;
    try {
        // A zero byte ends the name, as it ends a path for the system's calls and a text
        // shown; the rest of the line is not part of it.
        const std::string name = txFile.ReadLine();
        head.imageName = name.substr(0, name.find('\0'));
        failure = &countFailure;
        const std::string countLine = txFile.ReadLine();
        head.count = NumberParser::ParseInt(countLine.data(), countLine.data() + countLine.size());
        return true;
    } catch (const std::bad_alloc&) {
        failure->lowMemory = true;
    } catch (const FileError& error) {
        failure->fileError = error.what();
    }
    return false;
}

// The plane lines in parts of the file's content read at once: nothing is set aside for a
// count that the shape does not have. Their block takes no more than TryAllocate gives;
// the lines that the read has not are the taker's to read.
void ModelRead::ReadNumbers() {
    const int count = head.count;
    std::unique_ptr<PlaneTexCoords[], void (*)(void*)> block(
        static_cast<PlaneTexCoords*>(ShapeAllocator::TryAllocate(count, sizeof(PlaneTexCoords))),
        ShapeAllocator::Release);
    const off_t first = txFile.Offset();
    const off_t end = txFile.ContentEnd();
    const int parts = PlaneLineReader::PartsFor(end - first, sizes.smallestLinePart);
    if (block == nullptr || !PlaneLineReader::Read(txPath, first, end, count, parts, block.get(), progress.StopFlag()))
        return;
    std::lock_guard lock(mutex);
    numbers = block.release();
    numberCount = count;
}

const ModelRead::TexCoordHead& ModelRead::Head() {
    if (threaded)
        WaitFor(headDone);
    else if (!headDone)
        ReadHead();
    nameFailure.Raise();
    return head;
}

int ModelRead::Count() const {
    countFailure.Raise();
    return head.count;
}

PlaneTexCoords* ModelRead::TakeNumbers(int count) {
    if (threaded)
        WaitFor(texCoordsDone);
    if (numbers == nullptr || count != numberCount)
        return nullptr;
    return std::exchange(numbers, nullptr);
}

LineFile& ModelRead::PlaneLines() {
    return txFile;
}

void ModelRead::WaitFor(const bool& done) {
    std::unique_lock lock(mutex);
    while (!changed.wait_for(lock, followInterval, [&] { return done; })) {
        lock.unlock();
        Voice::Program().PumpMessages();
        lock.lock();
    }
}

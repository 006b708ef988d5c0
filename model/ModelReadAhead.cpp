#include "ModelReadAhead.h"

#include <chrono>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <utility>

#include "FileError.h"
#include "FsdPartsReader.h"
#include "FstTokenReader.h"
#include "LineFile.h"
#include "NumberParser.h"
#include "PlaneLineReader.h"
#include "Processors.h"
#include "ProgDlg.h"
#include "ShapeAllocator.h"
#include "WindowServices.h"

namespace {

// How often a wait of the load shows the read's progress and handles the windows' events.
constexpr std::chrono::milliseconds followInterval(10);

}  // namespace

std::unique_ptr<ModelReadAhead> ModelReadAhead::Start(const std::string& baseName) {
    if (Processors::Available() < 2)
        return nullptr;
    return std::make_unique<ModelReadAhead>(baseName);
}

ModelReadAhead::ModelReadAhead(std::string baseName) : ModelReadAhead(std::move(baseName), Sizes{}) {}

// The files' states are taken before the read begins: a file changed after that is not
// taken, whether the read saw the change or not. When the second thread cannot be
// started, the first is stopped and nothing is served.
ModelReadAhead::ModelReadAhead(std::string baseName, Sizes sizes)
    : baseName(std::move(baseName)),
      sizes(sizes),
      fsdState(FileState::Of(this->baseName + ".fsd")),
      txState(FileState::Of(this->baseName + ".tx")) {
    try {
        shapeThread = std::thread(&ModelReadAhead::ReadShape, this);
        numbersThread = std::thread(&ModelReadAhead::ReadTexCoordNumbers, this);
        started = true;
    } catch (const std::system_error&) {
        Stop();
    } catch (const std::bad_alloc&) {
        Stop();
    }
}

ModelReadAhead::~ModelReadAhead() {
    Stop();
    ShapeAllocator::Release(numbers);
}

void ModelReadAhead::Stop() {
    progress.Stop();
    if (shapeThread.joinable())
        shapeThread.join();
    if (numbersThread.joinable())
        numbersThread.join();
}

const std::string& ModelReadAhead::BaseName() const {
    return baseName;
}

bool ModelReadAhead::TakeShape(FstShape& target) {
    if (!started)
        return false;
    ProgDlg window;
    FstShape::ShowProgress(window);
    Follow(window);
    if (!shapeRead || !(FileState::Now(baseName + ".fsd") == fsdState))
        return false;
    if (objectsRead > 0 || endedEarly)
        target.TakePointsAndPlanes(shape);
    if (endedEarly)
        WindowServices::MessageBox("File " + baseName + ".fsd ends early!");
    return true;
}

PlaneTexCoords* ModelReadAhead::TakeTexCoordNumbers(int count) {
    if (!started)
        return nullptr;
    std::unique_lock lock(mutex);
    while (!changed.wait_for(lock, followInterval, [this] { return numbersDone; })) {
        lock.unlock();
        WindowServices::PumpMessages();
        lock.lock();
    }
    if (numbers == nullptr || count != numberCount || !(FileState::Now(baseName + ".tx") == txState))
        return nullptr;
    return std::exchange(numbers, nullptr);
}

// Every few milliseconds until the shape is read, and once more then: shows the read's
// latest caption and position, and pumps messages.
void ModelReadAhead::Follow(ProgDlg& window) {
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

void ModelReadAhead::ReadShape() {
    ShapeAllocator::RefuseQuietly();
    shapeRead = ReadObjects();
    // Without an object read the load keeps the planes it has: no count is known then.
    progress.Finish(shapeRead && (objectsRead > 0 || endedEarly) ? shape.planeCount : -1);
}

// The same reads as LoadFsd's, the last object in parts where that pays; what was read
// goes at once when the read cannot complete. Parts are sized from the file's content,
// not from a size that holes make up.
bool ModelReadAhead::ReadObjects() {
    const std::string path = baseName + ".fsd";
    try {
        FstTokenReader reader;
        const int threads = Processors::ForParts();
        FsdPartsReader parts(path, fsdState.contentEnd, threads, sizes.chunkBytes, progress.StopFlag());
        const bool inParts = threads > 1 && fsdState.contentEnd >= sizes.shapeInPartsFrom;
        if (fsdState.regular && reader.Open(path) != 0 && reader.ReadLine() == "1 FSTShape") {
            objectsRead = shape.ReadObjects(reader, progress, inParts ? &parts : nullptr);
            endedEarly = reader.Overrun();
            return true;
        }
        return false;
    } catch (const ShapeReadProgress::Stopped&) {
    } catch (const std::bad_alloc&) {
    } catch (const FileError&) {
    }
    FstShape none;
    shape.TakePointsAndPlanes(none);
    return false;
}

// The same lines as the full pass of ReadTexCoords reads: the image name, the count, then
// the plane lines, once the shape read has that many planes.
void ModelReadAhead::ReadTexCoordNumbers() {
    ShapeAllocator::RefuseQuietly();
    try {
        ReadNumbers();
    } catch (const std::bad_alloc&) {
    } catch (const FileError&) {
    }
    std::lock_guard lock(mutex);
    numbersDone = true;
    changed.notify_all();
}

// The image name, the count, then, once the shape read has that many planes, the plane
// lines in parts of the file's content read at once: nothing is set aside for a count
// that the shape does not have.
void ModelReadAhead::ReadNumbers() {
    const std::string path = baseName + ".tx";
    LineFile file;
    if (!txState.regular || !file.Open(path))
        return;
    file.ReadLine();
    const std::string countLine = file.ReadLine();
    const int count = NumberParser::ParseInt(countLine.data(), countLine.data() + countLine.size());
    if (count < 0 || !progress.WaitForPlanes(count))
        return;
    std::unique_ptr<PlaneTexCoords[], void (*)(void*)> block(
        static_cast<PlaneTexCoords*>(ShapeAllocator::TryAllocate(count, sizeof(PlaneTexCoords))),
        ShapeAllocator::Release);
    const off_t first = file.Offset();
    file.Close();
    const off_t end = txState.contentEnd;
    const int parts = PlaneLineReader::PartsFor(end - first, sizes.smallestLinePart);
    if (block == nullptr || !PlaneLineReader::Read(path, first, end, count, parts, block.get(), progress.StopFlag()))
        return;
    std::lock_guard lock(mutex);
    numbers = block.release();
    numberCount = count;
}

ModelReadAhead::FileState ModelReadAhead::FileState::Of(const std::string& path) {
    constexpr int tries = 50;
    for (int k = 0;; ++k) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        const FileState state = Now(path);
        const bool changeShows = state.changed.tv_sec < now.tv_sec ||
                                 (state.changed.tv_sec == now.tv_sec && state.changed.tv_nsec < now.tv_nsec);
        if (!state.regular || changeShows)
            return state;
        if (k == tries)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ModelReadAhead::FileState ModelReadAhead::FileState::Now(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    ByteFile file;
    const bool opened = file.OpenFile(path);
    const off_t contentEnd = opened ? file.ContentEnd() : 0;
    return {status.st_dev, status.st_ino, status.st_size, contentEnd,
            status.st_mtim, status.st_ctim, S_ISREG(status.st_mode)};
}

bool ModelReadAhead::FileState::operator==(const FileState& other) const {
    const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    return device == other.device && inode == other.inode && size == other.size && contentEnd == other.contentEnd &&
           same(modified, other.modified) && same(changed, other.changed) && regular == other.regular;
}

#include "ModelReadAhead.h"

#include <chrono>
#include <sys/stat.h>
#include <utility>

#include "FsdPartsReader.h"
#include "FstTokenReader.h"
#include "LineFile.h"
#include "NumberParser.h"
#include "PlaneLineReader.h"
#include "Processors.h"
#include "ProgDlg.h"
#include "ShapeAllocator.h"

void ModelReadAhead::Progress::SetPos(int value) {
    std::lock_guard lock(owner->mutex);
    position = value;
    ++changes;
}

// As the window's bar does it: step 1 over the range 0 .. 100, starting over past 100.
void ModelReadAhead::Progress::StepIt() {
    std::lock_guard lock(owner->mutex);
    position = position >= 100 ? 1 : position + 1;
    ++changes;
}

void ModelReadAhead::Progress::SetWindowText(const std::string& text) {
    std::lock_guard lock(owner->mutex);
    caption = text;
    ++changes;
    if (owner->planesSoFar != owner->shape.planeCount) {
        owner->planesSoFar = owner->shape.planeCount;
        owner->changed.notify_all();
    }
}

void ModelReadAhead::Progress::PumpMessages() {
    if (owner->stopping)
        throw Stopped{};
}

std::unique_ptr<ModelReadAhead> ModelReadAhead::Start(const std::string& baseName) {
    if (std::thread::hardware_concurrency() < 2)
        return nullptr;
    return std::make_unique<ModelReadAhead>(baseName);
}

// The files' states are taken before the read begins: a file changed after that is not
// taken, whether the read saw the change or not.
ModelReadAhead::ModelReadAhead(std::string baseName)
    : baseName(std::move(baseName)),
      fsdState(FileState::Of(this->baseName + ".fsd")),
      txState(FileState::Of(this->baseName + ".tx")),
      shapeThread(&ModelReadAhead::ReadShape, this),
      numbersThread(&ModelReadAhead::ReadTexCoordNumbers, this) {}

ModelReadAhead::~ModelReadAhead() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
    }
    shapeThread.join();
    numbersThread.join();
    ShapeAllocator::Release(numbers);
}

const std::string& ModelReadAhead::BaseName() const {
    return baseName;
}

bool ModelReadAhead::TakeShape(FstShape& target) {
    ProgDlg window;
    FstShape::ShowProgress(window);
    Follow(window);
    if (!shapeRead || !(FileState::Of(baseName + ".fsd") == fsdState))
        return false;
    if (objectsRead > 0)
        target.TakePointsAndPlanes(shape);
    return true;
}

PlaneTexCoords* ModelReadAhead::TakeTexCoordNumbers(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return numbersDone; });
    if (numbers == nullptr || count != numberCount || !(FileState::Of(baseName + ".tx") == txState))
        return nullptr;
    return std::exchange(numbers, nullptr);
}

// Every few milliseconds until the shape is read, and once more then: shows the read's
// latest caption and position, and pumps messages.
void ModelReadAhead::Follow(ProgDlg& window) {
    std::unique_lock lock(mutex);
    std::string caption;
    for (int seen = -1;;) {
        const bool done = shapeDone;
        const bool newState = progress.changes != seen;
        const bool newCaption = progress.caption != caption;
        const int position = progress.position;
        seen = progress.changes;
        caption = progress.caption;
        lock.unlock();
        if (newCaption)
            window.SetWindowText(caption);
        if (newState)
            window.SetPos(position);
        window.PumpMessages();
        lock.lock();
        if (done)
            return;
        changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return shapeDone.load(); });
    }
}

void ModelReadAhead::ReadShape() {
    ShapeAllocator::RefuseQuietly();
    progress.owner = this;
    const bool read = ReadObjects();
    std::lock_guard lock(mutex);
    shapeRead = read;
    shapeDone = true;
    // Without an object read the load keeps the planes it has: no count is known then.
    planesSoFar = read && objectsRead > 0 ? shape.planeCount : -1;
    changed.notify_all();
}

// The same reads as LoadFsd's, the last object in parts where that pays; what was read
// goes at once when the read cannot complete.
bool ModelReadAhead::ReadObjects() {
    constexpr off_t chunkBytes = 1 << 20;
    const std::string path = baseName + ".fsd";
    try {
        FstTokenReader reader;
        const int threads = Processors::ForParts();
        FsdPartsReader parts(path, fsdState.size, threads, chunkBytes, stopping);
        const bool inParts = threads > 1 && fsdState.size >= 4 * chunkBytes;
        if (fsdState.regular && reader.Open(path) != 0 && reader.ReadLine() == "1 FSTShape") {
            objectsRead = shape.ReadObjects(reader, progress, inParts ? &parts : nullptr);
            // A file that ends early is read by the load itself, which tells the user.
            return !reader.Overrun();
        }
    } catch (...) {
        FstShape none;
        shape.TakePointsAndPlanes(none);
    }
    return false;
}

// The same lines as the full pass of ReadTexCoords reads: the image name, the count, then
// the plane lines, once the shape read has that many planes.
void ModelReadAhead::ReadTexCoordNumbers() {
    try {
        ReadNumbers();
    } catch (...) {
    }
    std::lock_guard lock(mutex);
    numbersDone = true;
    changed.notify_all();
}

// The image name, the count, then, once the shape read has that many planes, the plane
// lines in parts of the file read at once: nothing is set aside for a count that the
// shape does not have.
void ModelReadAhead::ReadNumbers() {
    const std::string path = baseName + ".tx";
    LineFile file;
    if (!txState.regular || !file.Open(path))
        return;
    file.ReadLine();
    const std::string countLine = file.ReadLine();
    const int count = NumberParser::ParseInt(countLine.data(), countLine.data() + countLine.size());
    if (count < 0 || !WaitForPlanes(count))
        return;
    std::unique_ptr<PlaneTexCoords[], void (*)(void*)> block(
        static_cast<PlaneTexCoords*>(ShapeAllocator::TryAllocate(count, sizeof(PlaneTexCoords))),
        ShapeAllocator::Release);
    const off_t first = file.Offset();
    file.Close();
    if (block == nullptr ||
        !PlaneLineReader::Read(path, first, txState.size, count, PlaneLineReader::PartsFor(txState.size - first),
                               block.get(), stopping))
        return;
    std::lock_guard lock(mutex);
    numbers = block.release();
    numberCount = count;
}

// Whether the shape read comes to count planes: nothing is set aside for the lines of a
// count that the shape does not have. False once the read is stopped or the shape done
// with another count.
bool ModelReadAhead::WaitForPlanes(int count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping || shapeDone || planesSoFar == count; });
    return !stopping && planesSoFar == count;
}

ModelReadAhead::FileState ModelReadAhead::FileState::Of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, S_ISREG(status.st_mode)};
}

bool ModelReadAhead::FileState::operator==(const FileState& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           regular == other.regular;
}

#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "FstShape.h"
#include "LineFile.h"
#include "ShapeReadProgress.h"

class Progress;

// The one read of a model's files: the .fsd file into a shape of its own, a large last
// object in parts (FsdPartsReader); the .tx file's image name and count, and, once that
// shape has as many planes as the count, the numbers of its plane lines, in parts
// (PlaneLineReader). Where there is a second processor and a shape file it runs on two
// threads of its own from its start on; otherwise, or when they cannot be started, on the
// thread that takes what it read, when it takes it, and there again when the threads'
// read was refused a block that the shape on show held. It tells the user nothing: what it found, the messages in
// their order among it, is for the taker (FstShape::LoadFsd, FstShape::ReadTexCoords) to
// show.
class ModelRead {
public:
    // Where reading in parts begins to pay. Tests lower them to reach the parts with
    // small files.
    struct Sizes {
        off_t chunkBytes = 1 << 20;  // of a shape read in parts
        off_t shapeInPartsFrom = 4 << 20;  // the smallest .fsd content read in parts
        off_t smallestLinePart = 1 << 20;  // of the .tx plane lines
    };

    // What the read of the shape file found.
    struct ShapeFound {
        bool fst = false;  // the file opened and is an FST file
        bool taken = false;  // the shape read replaces the taker's: an object was read, or the file ended early
        std::vector<std::string> messages;  // for the user, in their order
    };

    // What the .tx file begins with.
    struct TexCoordHead {
        bool opened = false;
        std::string imageName;  // its first line, up to a zero byte
        int count = 0;  // the number of its second line
    };

    // What ended a part of the read: a file error, with its text, or a block that could not
    // be had.
    struct Failure {
        std::string fileError;
        bool lowMemory = false;

        // For the taker: "Low memory!" and the end of the process, or the file error
        // thrown; nothing when there was no failure.
        void Raise() const;
    };

    // Reads the shape file at fsdPath and the texture-coordinate file at txPath; an empty
    // path is no file.
    ModelRead(std::string fsdPath, std::string txPath);
    ModelRead(std::string fsdPath, std::string txPath, Sizes sizes);
    ~ModelRead();  // stops the read and frees what was not taken
    ModelRead(const ModelRead&) = delete;
    ModelRead& operator=(const ModelRead&) = delete;

    const std::string& FsdPath() const;
    const std::string& TxPath() const;
    // Waits for the shape read, its progress shown on a counting reader's window with
    // messages pumped, or reads it here into shape with the window's progress: where there
    // are no threads, and again, with the shape's points and planes freed first, when the
    // read on the threads was refused a block. When the shape read replaces the taker's,
    // puts its points and planes into shape. A file error that the read met is thrown
    // here, and a block that could not be had here ends the process with "Low memory!"
    // (ShapeAllocator::Fail).
    ShapeFound TakeShape(FstShape& shape, Progress& window);
    // Waits for the first two lines of the .tx file, or reads them here; what ended the
    // read of the first is raised here.
    const TexCoordHead& Head();
    // After Head: the number of the second line; what ended its read is raised here.
    int Count() const;
    // After Count: the numbers of the .tx plane lines as ReadTexCoordLine gives them, count
    // of them, when the read has them; null when it has not. Waits for the read, with
    // messages pumped. The caller frees them with ShapeAllocator::Release.
    PlaneTexCoords* TakeNumbers(int count);
    // After TakeNumbers: the .tx file at its plane lines, for the taker to read them where
    // the read has not.
    LineFile& PlaneLines();

private:
    void Stop();
    bool StartThreads();
    void ShapeThread();
    template <class Progress>
    void ReadShape(FstShape& into, Progress& progress, const std::atomic<bool>& stop);
    void TexCoordThread();
    // The first two lines; false when the file cannot be opened or read.
    bool ReadHead();
    bool ReadHeadLines();
    void ReadNumbers();
    void Follow(Progress& window);
    // Until done is set, with messages pumped.
    void WaitFor(const bool& done);

    const std::string fsdPath;
    const std::string txPath;
    const Sizes sizes;
    bool threaded = false;  // both threads run
    const std::atomic<bool> neverStop = false;

    // Written by the shape read, read once it has finished.
    FstShape shape;
    ShapeReadProgress progress;
    ShapeFound found;
    Failure shapeFailure;

    // Written by the .tx read, read once it is done.
    LineFile txFile;
    TexCoordHead head;
    Failure nameFailure;  // of the first line
    Failure countFailure;  // of the second
    PlaneTexCoords* numbers = nullptr;
    int numberCount = 0;

    std::mutex mutex;
    std::condition_variable changed;
    // Changed under the mutex.
    bool headDone = false;
    bool texCoordsDone = false;
    std::thread shapeThread;
    std::thread texCoordThread;
};

#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FileIdentity.h"
#include "PlaneTexCoords.h"

// The plane lines of a .tx file read on a thread of its own, so that a model's load can
// read them while it reads the shape file. Each record holds the six numbers of its line
// as they stand; FstShape::ReadTexCoords converts them in place when its file is the
// same. Only regular files are read ahead.
class TexCoordPrefetch {
public:
    explicit TexCoordPrefetch(std::string path);
    // A read of path on a thread of its own; none without a second processor to run it.
    static std::unique_ptr<TexCoordPrefetch> Start(const std::string& path);
    ~TexCoordPrefetch();  // stops the read and frees what it kept
    TexCoordPrefetch(const TexCoordPrefetch&) = delete;
    TexCoordPrefetch& operator=(const TexCoordPrefetch&) = delete;

    const std::string& Path() const;
    // Whether this reads the plane lines of path, count of them, and the file is the one
    // it found (same file, size and modification time). Waits for the count line.
    bool Serves(const std::string& file, int count);
    // Waits until more than line lines are read; how many are. Rethrows the FileError
    // that ended the read, once the lines before it are taken.
    int WaitBeyond(int line);
    // The records being read; those below the count WaitBeyond gave are complete.
    PlaneTexCoords* Records() const;
    // Hands the records over once every line is read; the caller frees them with
    // ShapeAllocator::Release.
    PlaneTexCoords* Release();

private:
    // Lines are handed over in batches of this many.
    static constexpr int batchLines = 4096;

    void Run();
    void ReadLines();
    bool Publish(int lines);

    const std::string path;
    const FileIdentity identity;  // of the file when the read began
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the thread before headerRead; fixed after.
    int count = 0;
    PlaneTexCoords* records = nullptr;
    // Under the mutex.
    bool headerRead = false;
    bool ended = false;
    bool stop = false;
    int linesRead = 0;
    std::exception_ptr error;
    std::thread thread;  // last: starts once the fields above are set up
};

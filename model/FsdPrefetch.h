#pragma once

#include <memory>
#include <string>
#include <thread>

#include "FileIdentity.h"
#include "ProgressLog.h"

class FstShape;

// A .fsd file read on a thread of its own into a shape of its own, while the program sets
// up its windows. FstShape::LoadFsd takes the points and planes from there, and makes the
// progress calls the read made, when its file is the same. Whatever goes wrong (a file
// that cannot be read or is no FST file, a block that cannot be had) ends the read
// without a word: LoadFsd then reads the file itself and says what it has to say.
class FsdPrefetch {
public:
    explicit FsdPrefetch(std::string path);
    // A read of path on a thread of its own; none without a second processor to run it.
    static std::unique_ptr<FsdPrefetch> Start(const std::string& path);
    ~FsdPrefetch();  // stops the read and frees what it kept
    FsdPrefetch(const FsdPrefetch&) = delete;
    FsdPrefetch& operator=(const FsdPrefetch&) = delete;

    // Whether the read of file is complete and the file is the one it found (same file,
    // size and modification time). Waits for the read to end.
    bool Serves(const std::string& file);
    // What the read made, once it has ended.
    FstShape& Shape() const;
    const ProgressLog& Log() const;
    int ObjectsRead() const;

private:
    void Run();

    const std::string path;
    std::unique_ptr<FstShape> shape;
    ProgressLog log;
    FileIdentity identity;
    int objectsRead = 0;
    bool complete = false;
    std::thread thread;  // last: starts once the fields above are set up
};

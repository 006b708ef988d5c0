#pragma once

#include <memory>
#include <string>
#include <thread>

#include "FileIdentity.h"
#include "ProgressLog.h"

class FstShape;
class ProgDlg;

// A .fsd file read on a thread of its own into a shape of its own, while the program sets
// up its windows. FstShape::LoadFsd makes the progress calls of the read as they come,
// then takes the points and planes, when its file is the same. Whatever goes wrong (a
// file that cannot be read or is no FST file, a block that cannot be had) ends the read
// without a word: LoadFsd then reads the file itself and says what it has to say.
class FsdPrefetch {
public:
    explicit FsdPrefetch(std::string path);
    // A read of path on a thread of its own; none without a second processor to run it.
    static std::unique_ptr<FsdPrefetch> Start(const std::string& path);
    ~FsdPrefetch();  // stops the read and frees what it kept
    FsdPrefetch(const FsdPrefetch&) = delete;
    FsdPrefetch& operator=(const FsdPrefetch&) = delete;

    // For a read of file, which is still the one found at the start (same file, size and
    // modification time): makes the read's progress calls on progress as they come, and
    // once the read is done, whether it is complete and the file still the same. False
    // at once for another file. Called once.
    bool Follow(const std::string& file, ProgDlg& progress);
    // What the read made, once it has ended.
    FstShape& Shape() const;
    int ObjectsRead() const;

private:
    void Run();

    const std::string path;
    const FileIdentity identity;
    std::unique_ptr<FstShape> shape;
    ProgressLog log;
    int objectsRead = 0;
    bool complete = false;
    std::thread thread;  // last: starts once the fields above are set up
};

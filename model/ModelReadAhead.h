#pragma once

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

#include "FstShape.h"
#include "ShapeReadProgress.h"

class ProgDlg;

// A model's .fsd and .tx files read on threads of their own: the shape into a shape of
// its own on one, a large last object in parts (FsdPartsReader); on another, once that
// shape has as many planes as the .tx file's count, the numbers of the .tx plane lines
// into one array, in parts (PlaneLineReader). The load that owns it waits for the shape
// with the read's latest progress on a window, and takes what was read when the files are
// provably the same, unchanged ones.
// Whatever goes wrong (a file that cannot be read or is no FST file, a count that does not
// match, a block that cannot be had, a thread that cannot be started) ends the read
// without a word: the load then reads the files itself and says what it has to say. A
// shape file that ends early is taken as read, with the message the load would show.
class ModelReadAhead {
public:
    // Where reading in parts begins to pay. Tests lower them to reach the parts with
    // small files.
    struct Sizes {
        off_t chunkBytes = 1 << 20;  // of a shape read in parts
        off_t shapeInPartsFrom = 4 << 20;  // the smallest .fsd content read in parts
        off_t smallestLinePart = 1 << 20;  // of the .tx plane lines
    };

    // Reads baseName.fsd and baseName.tx; none without a second processor to run it.
    static std::unique_ptr<ModelReadAhead> Start(const std::string& baseName);
    explicit ModelReadAhead(std::string baseName);
    ModelReadAhead(std::string baseName, Sizes sizes);
    ~ModelReadAhead();  // stops the read and frees what it kept
    ModelReadAhead(const ModelReadAhead&) = delete;
    ModelReadAhead& operator=(const ModelReadAhead&) = delete;

    const std::string& BaseName() const;
    // Waits for the shape read, its progress shown on a counting reader's window with
    // messages pumped. When the read is complete and the .fsd file still the one it read,
    // puts the points and planes it read (if it read an object, or the file ended early,
    // saying so) into shape and returns true; otherwise false, and shape is as it was.
    bool TakeShape(FstShape& shape);
    // After TakeShape: the numbers of the .tx plane lines as ReadTexCoordLine gives them,
    // count of them, when the file is still the one read and that is the count of the
    // shape taken; null otherwise. Waits for the read, with messages pumped. The caller
    // frees them with ShapeAllocator::Release.
    PlaneTexCoords* TakeTexCoordNumbers(int count);

private:
    // What tells one state of a file from another without reading it. Any write or
    // change of the file's attributes sets its change time to the time of the change,
    // which no one can set back; so a state whose change time is older than the clock at
    // the time it was taken changes with every later change of the file.
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        off_t contentEnd = 0;  // where the content ends (ByteFile::ContentEnd)
        timespec modified{};
        timespec changed{};
        bool regular = false;  // false for anything else and for no file

        // The state of the file before a read; one that could not tell a later change
        // (the file changed within the clock's last step) is taken again once the clock
        // has moved on, and stands for no file when it still cannot.
        static FileState Of(const std::string& path);
        // The state of the file now.
        static FileState Now(const std::string& path);
        bool operator==(const FileState& other) const;
    };

    void Stop();
    void ReadShape();
    bool ReadObjects();
    void ReadTexCoordNumbers();
    void ReadNumbers();
    void Follow(ProgDlg& window);

    const std::string baseName;
    const Sizes sizes;
    const FileState fsdState;
    const FileState txState;
    FstShape shape;
    ShapeReadProgress progress;
    bool started = false;  // both threads run
    bool shapeRead = false;  // complete, of an FST file
    int objectsRead = 0;
    bool endedEarly = false;  // the shape is what the file held before its end
    std::mutex mutex;
    std::condition_variable changed;
    // Changed under the mutex.
    PlaneTexCoords* numbers = nullptr;
    int numberCount = 0;
    bool numbersDone = false;
    std::thread shapeThread;
    std::thread numbersThread;
};

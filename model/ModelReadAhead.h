#pragma once

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

#include "FstShape.h"

class ProgDlg;

// A model's .fsd and .tx files read on threads of their own: the shape into a shape of
// its own on one, a large last object in parts (FsdPartsReader); on another, once that
// shape has as many planes as the .tx file's count, the numbers of the .tx plane lines
// into one array, in parts (PlaneLineReader). The load that owns it waits for the shape
// with the read's latest progress on a window, and takes what was read when the files are
// still the same, unchanged ones.
// Whatever goes wrong (a file that cannot be read or is no FST file, a count that does not
// match, a block that cannot be had) ends the read without a word: the load then reads the
// files itself and says what it has to say.
class ModelReadAhead {
public:
    // The progress calls of the shape reader, kept as their latest state only. Each stage
    // caption also tells the .tx read how many planes the shape has by then.
    class Progress {
    public:
        void SetPos(int position);
        void StepIt();
        void SetWindowText(const std::string& text);
        // Ends the read (throws Stopped) once the owner stops it.
        void PumpMessages();

        struct Stopped {};

    private:
        friend class ModelReadAhead;

        ModelReadAhead* owner = nullptr;
        int position = 0;
        std::string caption;
        int changes = 0;
    };

    // Reads baseName.fsd and baseName.tx; none without a second processor to run it.
    static std::unique_ptr<ModelReadAhead> Start(const std::string& baseName);
    explicit ModelReadAhead(std::string baseName);
    ~ModelReadAhead();  // stops the read and frees what it kept
    ModelReadAhead(const ModelReadAhead&) = delete;
    ModelReadAhead& operator=(const ModelReadAhead&) = delete;

    const std::string& BaseName() const;
    // Waits for the shape read, its progress shown on a counting reader's window with
    // messages pumped. When the read is complete and the .fsd file still the one it read,
    // puts the points and planes it read (if it read an object) into shape and returns
    // true; otherwise false, and shape is as it was.
    bool TakeShape(FstShape& shape);
    // After TakeShape: the numbers of the .tx plane lines as ReadTexCoordLine gives them,
    // count of them, when the file is still the one read and that is the count of the
    // shape taken; null otherwise. Waits for the read. The caller frees them with
    // ShapeAllocator::Release.
    PlaneTexCoords* TakeTexCoordNumbers(int count);

private:
    // What tells one state of a file from another without reading it.
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool regular = false;  // false for anything else and for no file

        static FileState Of(const std::string& path);
        bool operator==(const FileState& other) const;
    };

    void ReadShape();
    bool ReadObjects();
    void ReadTexCoordNumbers();
    void ReadNumbers();
    bool WaitForPlanes(int count);
    void Follow(ProgDlg& window);

    const std::string baseName;
    const FileState fsdState;
    const FileState txState;
    FstShape shape;
    PlaneTexCoords* numbers = nullptr;
    int numberCount = 0;
    bool shapeRead = false;  // complete, of an FST file
    int objectsRead = 0;
    std::atomic<bool> stopping = false;
    std::mutex mutex;
    std::condition_variable changed;
    // Changed under the mutex.
    Progress progress;
    std::atomic<bool> shapeDone = false;
    std::atomic<int> planesSoFar = -1;  // of the shape read, at its latest stage; -1 when it failed
    bool numbersDone = false;
    // Last: they start once the fields above are set up.
    std::thread shapeThread;
    std::thread numbersThread;
};

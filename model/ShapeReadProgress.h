#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

// The progress calls of a shape read on a thread away from the windows, kept as their
// latest state only, for the thread that shows them; and the plane count of the shape,
// handed to whoever waits for it as soon as the reader knows it.
class ShapeReadProgress {
public:
    struct Stopped {};

    // The progress as it stands; changes counts every call that changed it.
    struct State {
        int position = 0;
        std::string caption;
        int changes = 0;
        bool finished = false;
    };

    // The calls of the shape reader.
    void SetPos(int position);
    void StepIt();
    void SetWindowText(const std::string& text);
    // Throws Stopped once Stop was called.
    void PumpMessages();
    // The reader has started the planes of an object: count of them.
    void PlanesKnown(int count);

    // The read is over: planes is the plane count of the shape read, -1 when there is none.
    void Finish(int planes);
    // Makes the reader's next PumpMessages throw and ends every wait.
    void Stop();
    // Set by Stop, for the readers that look at it themselves.
    const std::atomic<bool>& StopFlag() const;

    // The latest state, once the read has finished or at most wait later.
    State Latest(std::chrono::milliseconds wait);
    // Whether the shape read comes to count planes: false once the read is stopped or
    // finished with another count.
    bool WaitForPlanes(int count);

private:
    std::mutex mutex;
    std::condition_variable changed;
    State state;
    int planes = -1;  // at the read's latest stage
    std::atomic<bool> stopping = false;
};

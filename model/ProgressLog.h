#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class ProgDlg;

// The progress calls of a reader that runs away from the windows, made again on a real
// progress window by another thread as they come, in the same order. The reader stops at
// its next PumpMessages once Stop is called: it throws Stopped there.
class ProgressLog {
public:
    struct Stopped {};

    // The reader's calls.
    void SetPos(int position);
    void StepIt();
    void SetWindowText(const std::string& text);
    void PumpMessages();
    // The reader is done, with or without success.
    void End();

    // Makes the calls on progress as they come, messages pumped where the reader pumped
    // them, until the reader is done.
    void Follow(ProgDlg& progress);
    void Stop();

private:
    enum class Call { setPos, stepIt, setWindowText, pumpMessages };
    struct Entry {
        Call call;
        int position = 0;
        std::string text;
    };

    void Add(Entry entry);
    static void Make(const Entry& entry, ProgDlg& progress);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    bool ended = false;
    bool stopping = false;
};

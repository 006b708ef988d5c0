#pragma once

#include <atomic>
#include <string>
#include <vector>

class ProgDlg;

// The progress calls of a reader that runs away from the windows, kept to be made on a
// real progress window later, in the same order. The reader stops at its next
// PumpMessages once stop is set: it throws Stopped there.
class ProgressLog {
public:
    struct Stopped {};

    void SetPos(int position);
    void StepIt();
    void SetWindowText(const std::string& text);
    void PumpMessages();
    // Makes the kept calls on progress, messages pumped where the reader pumped them.
    void Replay(ProgDlg& progress) const;

    std::atomic<bool> stop{false};

private:
    enum class Call { setPos, stepIt, setWindowText, pumpMessages };
    struct Entry {
        Call call;
        int position = 0;
        std::string text;
    };

    std::vector<Entry> entries;
};

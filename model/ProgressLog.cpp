#include "ProgressLog.h"

#include "ProgDlg.h"

void ProgressLog::SetPos(int position) {
    entries.push_back({Call::setPos, position, {}});
}

void ProgressLog::StepIt() {
    entries.push_back({Call::stepIt, 0, {}});
}

void ProgressLog::SetWindowText(const std::string& text) {
    entries.push_back({Call::setWindowText, 0, text});
}

void ProgressLog::PumpMessages() {
    if (stop)
        throw Stopped{};
    entries.push_back({Call::pumpMessages, 0, {}});
}

void ProgressLog::Replay(ProgDlg& progress) const {
    for (const Entry& entry : entries) {
        switch (entry.call) {
        case Call::setPos:
            progress.SetPos(entry.position);
            break;
        case Call::stepIt:
            progress.StepIt();
            break;
        case Call::setWindowText:
            progress.SetWindowText(entry.text);
            break;
        case Call::pumpMessages:
            progress.PumpMessages();
            break;
        }
    }
}

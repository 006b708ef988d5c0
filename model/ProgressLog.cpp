/*
 * Queues the reader's calls under one mutex for the thread in Follow to replay. Entries are
 * appended and not removed, so an index is all Follow needs to keep its place. Stop signals the
 * other way, through a flag that PumpMessages checks.
 */
#include "ProgressLog.h"

#include "ProgDlg.h"

void ProgressLog::SetPos(int position) {
    Add({Call::setPos, position, {}});
}

void ProgressLog::StepIt() {
    Add({Call::stepIt, 0, {}});
}

void ProgressLog::SetWindowText(const std::string& text) {
    Add({Call::setWindowText, 0, text});
}

void ProgressLog::PumpMessages() {
    {
        // The inner scope gives the mutex back before Add locks it again; it is not recursive.
        std::lock_guard lock(mutex);
        if (stopping)
            throw Stopped{};
    }
    Add({Call::pumpMessages, 0, {}});
}

void ProgressLog::End() {
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
}

void ProgressLog::Follow(ProgDlg& progress) {
    std::unique_lock lock(mutex);
    for (std::size_t next = 0;; ++next) {
        changed.wait(lock, [&] { return next < entries.size() || ended; });
        // Reached only once ended is set and the log is used up, so calls queued before End are
        // still made.
        if (next == entries.size())
            return;
        // A copy, since Add may move the entries while the lock is off during the window call.
        const Entry entry = entries[next];
        lock.unlock();
        Make(entry, progress);
        lock.lock();
    }
}

void ProgressLog::Stop() {
    std::lock_guard lock(mutex);
    stopping = true;
}

void ProgressLog::Add(Entry entry) {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    changed.notify_all();
}

void ProgressLog::Make(const Entry& entry, ProgDlg& progress) {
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

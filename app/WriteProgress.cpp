/*
 * Sums the reported bytes and moves the progress position when their whole percent changes.
 */
#include "WriteProgress.h"

#include <algorithm>

#include "ProgDlg.h"

// Zero expected bytes become 1, as Add divides by them.
WriteProgress::WriteProgress(ProgDlg& progress, std::uint64_t expectedBytes)
    : progress(progress), expectedBytes(std::max<std::uint64_t>(expectedBytes, 1)) {
    progress.SetRange(0, 100);
    progress.SetPos(0);
}

void WriteProgress::Add(std::uint64_t bytes) {
    writtenBytes += bytes;
    // 250 bytes of 200 expected give 125, held at 99.
    const std::uint64_t percent = std::min<std::uint64_t>(99, 100 * writtenBytes / expectedBytes);
    if (static_cast<int>(percent) != progress.GetPos())
        progress.SetPos(static_cast<int>(percent));
}

#pragma once

#include <cstdint>

class ProgDlg;

// The progress of an export as its bytes are written, against the bytes expected: the
// position of a progress from 0 to 100, held below 100 until the export is done.
class WriteProgress {
public:
    WriteProgress(ProgDlg& progress, std::uint64_t expectedBytes);

    void Add(std::uint64_t bytes);

private:
    ProgDlg& progress;
    std::uint64_t expectedBytes;
    std::uint64_t writtenBytes = 0;
};

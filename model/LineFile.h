#pragma once

#include <string>

// Text-mode line reader: each line without its LF or CR LF end.
class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens the file for reading; false when it cannot be opened.
    bool Open(const std::string& path);
    // The next line without its line end; an empty line at the end of the file.
    // Throws FileError on an input/output failure.
    std::string ReadLine();
    void Close();

private:
    // implementation's own buffering fields
};

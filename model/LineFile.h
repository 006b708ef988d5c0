#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ByteFile.h"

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
    // The same as a view, valid until the next read: into the file's buffer when the line
    // lies in it whole, else into storage, where the line is put together.
    std::string_view ReadLine(std::string& storage);
    // Reads past the next line end, or to the end of the file, without keeping the line.
    void SkipLine();
    // Reads on from that byte of the file; false when the file cannot seek.
    bool Seek(off_t offset);
    // Where the next line begins.
    off_t Offset() const;
    // Where the file's content ends (ByteFile::ContentEnd).
    off_t ContentEnd() const;
    void Close();

private:
    static constexpr int bufferSize = 65536;

    void AssembleLine(std::string& line);
    static void Append(std::string& line, const char* first, const char* last);
    bool Fill();  // false at the end of the file

    ByteFile file;
    std::unique_ptr<char[]> buffer;
    int begin = 0;  // unread bytes of buffer: begin .. end
    int end = 0;
    bool atEnd = false;
};

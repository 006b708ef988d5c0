#pragma once

#include <QTemporaryDir>
#include <string>

// A temporary folder of input files for one test, removed with them at its end.
class ScratchFolder {
public:
    std::string Path(const std::string& name) const;
    // Writes the bytes as they stand, making the folders on the way; returns the path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // A PNG image of one colour.
    void WriteImage(const std::string& name, int width, int height) const;
    // The text with each "@" replaced by the folder's path and a slash.
    std::string Expand(std::string text) const;

private:
    QTemporaryDir dir;
};

std::string ReadFile(const std::string& path);

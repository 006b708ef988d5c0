#pragma once

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>

// A temporary folder of input files for one test, removed with them at its end.
//
// Every folder of a test process lies inside one folder of that process, which is removed
// when the process ends. A death test's child (started afresh, and ended without running
// any destructor) makes its folders inside its parent's, so that they go with the parent's.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of name in the folder; Path("") is the folder's path with a slash.
    std::string Path(const std::string& name) const;
    // Writes the bytes as they stand, making the folders on the way; returns the path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Saves the image as a PNG (or another format, by the suffix), making the folders on
    // the way; returns the path, or "" when it cannot be saved.
    std::string SaveImage(const std::string& name, const QImage& image) const;
    // A PNG image (or another format, by the suffix) of one colour, given as 0xAARRGGBB.
    void WriteImage(const std::string& name, int width, int height,
                    std::uint32_t colour = 0xffc82828) const;
    // A PNG image of one colour at 16 bits a channel, a depth that textures refuse.
    void WriteDeepImage(const std::string& name, int width, int height) const;
    void MakeFolder(const std::string& name) const;
    // The text with each "@" replaced by Path("").
    std::string Expand(std::string text) const;

    const std::filesystem::path root;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

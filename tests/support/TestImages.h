#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <string>

// Image files for the texture tests, written into a scratch folder.
class TestImages {
public:
    // Saves image under name (the suffix picks the format); the file's path.
    static std::string Save(const QTemporaryDir& dir, const std::string& name, const QImage& image);
    // A valid PNG header that declares 40000 x 40000 colour pixels, with no pixel data:
    // beyond Qt's allocation limit.
    static std::string WriteOversizedPng(const QTemporaryDir& dir, const std::string& name);
    // A file of that name holding text.
    static std::string WriteText(const QTemporaryDir& dir, const std::string& name);
};

#pragma once

#include <assimp/IOStream.hpp>
#include <cstdio>
#include <string>

class WriteProgress;

// A file that the exporter writes under a temporary name. The first failure of opening,
// writing or closing it is kept as an errno value in error, which outlives the stream, so
// that a full disk is not taken for success.
class StagedFile : public Assimp::IOStream {
public:
    // progress, when given, is told every byte written.
    StagedFile(const std::string& path, int& error, WriteProgress* progress);
    ~StagedFile() override;  // closes the file

    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override;
    size_t FileSize() const override;
    void Flush() override;

private:
    void Fail();

    std::FILE* file;
    int& error;
    WriteProgress* progress;
};

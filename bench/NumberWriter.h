#pragma once

#include <cstdio>
#include <memory>
#include <string>

// Buffered output of text and numbers in the C locale's notation, whatever the user's
// locale.
class NumberWriter {
public:
    explicit NumberWriter(const std::string& path);
    ~NumberWriter();
    NumberWriter(const NumberWriter&) = delete;
    NumberWriter& operator=(const NumberWriter&) = delete;

    bool IsOpen() const;
    void Text(const char* text);
    void Int(long long value);
    // Fixed notation with that many decimals.
    void Real(double value, int decimals = 4);
    void Put(char c);
    // Flushes and closes; false when the file could not be written whole.
    bool Close();

private:
    static constexpr int size = 1 << 20;

    char* Room();
    void Append(char* end);
    void Flush();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    std::unique_ptr<char[]> buffer;
    int used = 0;
    bool failed = false;
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An OpenGL compatibility context of Mesa's that needs no display server (EGL's
// surfaceless platform), drawing into a framebuffer object of its own: colour and depth,
// size x size pixels. Current on the calling thread from a successful Create on.
class EglOffscreen {
public:
    EglOffscreen() = default;
    ~EglOffscreen();
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;

    // False, with the reason in error, when no such context or framebuffer can be made, or
    // when the memory left (AvailableMemory::LeftBytes) cannot hold the picture at
    // bytesPerPixel, what it takes a pixel from its surface to what the caller makes of
    // it; that is checked before the surface is made.
    bool Create(int size, std::uint64_t bytesPerPixel);
    // The framebuffer's pixels, RGBA, top row first.
    std::vector<unsigned char> ReadPixels() const;

    int size = 0;
    std::string error;

private:
    bool Fail(const std::string& what);

    void* display = nullptr;
    void* context = nullptr;
    unsigned int framebuffer = 0;
    unsigned int renderbuffers[2] = {0, 0};
};

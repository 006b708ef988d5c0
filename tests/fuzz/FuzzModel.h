#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A model of three files cut from one input: two little-endian 16-bit lengths, then the
// shape file, the texture-coordinate lines (after the image's name) and the image.
class FuzzModel {
public:
    // False when the input is too short to hold the lengths.
    bool Split(const std::uint8_t* data, std::size_t size);
    // False when the shape file at path has a negative count or counts that add up to
    // more than a few hundred thousand values, read as LoadFsd reads it: such a count
    // makes the load show "Low memory!" and end the process, as it must, which would end
    // every fuzzing run within its first inputs.
    static bool CountsFit(const std::string& path);
    // Empties folder (ending in '/') and writes model.fsd, model.tx and texture into it;
    // returns the model's path, or nothing when its counts do not fit (CountsFit) or
    // its image is beyond the fuzzing budget (FuzzHost::ImageWithinBudget).
    std::string Write(const std::string& folder) const;

    std::string fsd;
    std::string tx;
    std::string image;
};

#pragma once

// The bits of the int that tells FstShape::Draw what to draw; any combination may be set.
namespace DisplayFlags {
constexpr int lines = 1;
constexpr int points = 2;
constexpr int planes = 4;
}  // namespace DisplayFlags

// Compression levels: search effort only, never the format. Every level outside the range is
// clamped, never rejected: by the compressor, the script compiler and pwtool alike. Header-only,
// so the script compiler and the tools share the range without linking the compressor.
#pragma once
#include <cstdint>

constexpr uint32_t kDefaultLevel = 10;
constexpr uint32_t kMinLevel = 1;
constexpr uint32_t kMaxLevel = 20;

constexpr uint32_t ClampLevel(uint64_t level) {
    return level < kMinLevel ? kMinLevel : level > kMaxLevel ? kMaxLevel : uint32_t(level);
}

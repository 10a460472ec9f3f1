// The sizes at which the cipher benchmarks run, shared with the ratio table.
#pragma once

#include <cstdint>

namespace chengyu::bench {

// 1 KiB, 64 KiB and 1 MiB of notes.
inline constexpr std::int64_t CIPHER_SIZES[] = {1 << 10, 1 << 16, 1 << 20};

}  // namespace chengyu::bench

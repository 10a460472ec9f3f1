// The registry sizes at which opening is measured, shared with the scaling
// table: the larger must cost at most 12 times the smaller.
#pragma once

#include <cstdint>

namespace chengyu::bench {

inline constexpr std::int64_t REGISTRY_SIZES[] = {1000, 10000};
inline constexpr double REGISTRY_SCALING_LIMIT = 12;

}  // namespace chengyu::bench

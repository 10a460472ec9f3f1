// Long work on the one user-interface thread (a change of the notebook's
// protection, a search of every category) runs in slices between the
// messages the windows answer.
#pragma once

#include <cstdint>

namespace chengyu {

// The longest a slice of work runs before the window answers again: well
// under the 100 ms in which a window must answer (one step, a large file,
// may take longer).
inline constexpr std::uint64_t WORK_SLICE_MS = 40;

}  // namespace chengyu

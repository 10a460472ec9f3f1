// Overwriting secrets before their memory is given back.
#pragma once

#include <string>

namespace chengyu {

// Overwrites every byte `s` holds, its spare capacity included, with zeros,
// then empties it. The writes go through a volatile pointer so that the
// compiler cannot drop them as dead stores.
inline void wipe(std::string& s) {
  s.resize(s.capacity());
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = '\0';
  s.clear();
}

}  // namespace chengyu

// Overwriting secrets before their memory is given back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace chengyu {

// Overwrites `size` bytes at `bytes` with zeros. The writes go through a
// volatile pointer so that the compiler cannot drop them as dead stores.
inline void wipeBytes(void* bytes, std::size_t size) {
  volatile char* p = static_cast<char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) p[i] = '\0';
}

// Overwrites every character `s` holds, its spare capacity included, with
// zeros, then empties it. The buffer stays allocated.
template <typename Char>
void wipe(std::basic_string<Char>& s) {
  s.resize(s.capacity());
  wipeBytes(s.data(), s.size() * sizeof(Char));
  s.clear();
}

// Appends `more` to `s`. When `s` must grow, the bytes move to a new buffer
// and the old one is wiped before it is freed, which a plain append would
// free as it is. The new buffer at least doubles, so appending piece by piece
// stays linear.
inline void appendWiped(std::string& s, std::string_view more) {
  if (more.size() > s.capacity() - s.size()) {
    std::string grown;
    grown.reserve(std::max(s.size() + more.size(), 2 * s.capacity()));
    grown.append(s);
    wipe(s);
    s.swap(grown);
  }
  s.append(more);
}

// A string that wipes its characters when it is assigned over and when it
// goes: the notes a result struct hands back by value. Used as the
// std::string it is; not copyable, so that no unwiped copy is left behind.
class WipedString : public std::string {
 public:
  WipedString() = default;
  WipedString(WipedString&&) = default;
  WipedString& operator=(WipedString&& other) noexcept { return *this = static_cast<std::string&&>(other); }
  WipedString& operator=(std::string&& other) noexcept {
    wipe(*this);
    std::string::operator=(std::move(other));
    return *this;
  }
  ~WipedString() { wipe(*this); }
};

}  // namespace chengyu

// The cipher-and-disk part of the save's floor in the Wine benchmark: the
// same bytes a save holds, enciphered with OpenSSL's DES-ECB and written to
// a file that is flushed to the disk before the time stops. Prints the
// median of RUNS, in milliseconds.
//
// usage: wine_save_floor IN OUT [RUNS]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "openssl_des.h"

namespace {

bool writeFlushed(const char* path, const std::string& bytes) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

double onceMs(const std::string& plain, const char* out) {
  static constexpr std::array<std::uint8_t, 8> KEY{0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  const auto start = std::chrono::steady_clock::now();
  // ECB takes whole blocks: the tail is padded as a sealed file would be.
  std::string blocks = plain;
  blocks.resize((plain.size() + 8) / 8 * 8, '\0');
  const std::string sealed = chengyu::testing::opensslDesEcb(KEY, blocks);
  if (!writeFlushed(out, sealed)) {
    std::perror(out);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: wine_save_floor IN OUT [RUNS]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string plain = bytes.str();
  const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 5;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(onceMs(plain, argv[2]));
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  std::printf("%.1f\n", times[static_cast<std::size_t>(runs / 2)]);
  return 0;
}

// Runs tests/support/sealed_reference.py, the independent reader and writer
// of the sealed files, as OpenSSL serves the DES tests: see that script for
// its commands. The interpreter is the one the build found with Python's
// cryptography and argon2 modules (Debian's /usr/bin/python3).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace chengyu::testing {

struct ReferenceRun {
  int status = -1;  // the script's exit status
  std::string out;  // what it printed, without the final line break
};

inline ReferenceRun runSealedReference(const std::vector<std::string>& args) {
  std::string command = "'" CHENGYU_REFERENCE_PYTHON "' '" CHENGYU_SEALED_REFERENCE "'";
  for (const std::string& arg : args) command += " '" + arg + "'";  // hex, numbers and temporary paths only
  command += " 2>&1";
  ReferenceRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!run.out.empty() && run.out.back() == '\n') run.out.pop_back();
  return run;
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    hex.push_back(DIGITS[static_cast<unsigned char>(byte) >> 4]);
    hex.push_back(DIGITS[static_cast<unsigned char>(byte) & 0xF]);
  }
  return hex;
}

inline std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

}  // namespace chengyu::testing

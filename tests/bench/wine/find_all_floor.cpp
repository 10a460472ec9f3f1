// The floor of find-all in the Wine benchmark: what the search cannot do
// without, done alone in a Windows program under the same Wine. Every
// category file in the folder (each *.dll but dat.dll) is read whole,
// unsealed with the notebook's DES key through the program's own cipher,
// and searched for the text. Prints the median ms of RUNS, then the matches
// found in the last run.
//
// usage: find_all_floor.exe INC_FOLDER TEXT [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "cipher.h"

namespace {

constexpr std::string_view DES_KEY = "q:\\";

std::string readWhole(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER size{};
  std::string bytes;
  if (GetFileSizeEx(file, &size)) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
  }
  CloseHandle(file);
  return bytes;
}

// The category files, as the program's tree would list them.
std::vector<std::wstring> categoryFiles(const std::wstring& folder) {
  std::vector<std::wstring> paths;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*.dll").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return paths;
  do {
    if (lstrcmpiW(found.cFileName, L"dat.dll") != 0) paths.push_back(folder + L"\\" + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return paths;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: find_all_floor.exe INC_FOLDER TEXT [RUNS]\n", stderr);
    return 2;
  }
  const std::wstring folder = argv[1];
  const std::wstring wide = argv[2];
  std::string needle(static_cast<std::size_t>(wide.size() * 2), '\0');
  needle.resize(static_cast<std::size_t>(WideCharToMultiByte(936, 0, wide.c_str(), static_cast<int>(wide.size()),
                                                             needle.data(), static_cast<int>(needle.size()), nullptr,
                                                             nullptr)));
  const int runs = argc > 3 ? std::max(1, _wtoi(argv[3])) : 1;
  std::vector<double> times;
  std::size_t matches = 0;
  for (int run = 0; run < runs; ++run) {
    matches = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::wstring& path : categoryFiles(folder)) {
      const std::string notes = chengyu::unseal(readWhole(path), DES_KEY);
      for (std::size_t at = notes.find(needle); at != std::string::npos; at = notes.find(needle, at + 1)) ++matches;
    }
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f %zu\n", times[times.size() / 2], matches);
  return 0;
}

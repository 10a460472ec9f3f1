// The storage steps that hold a secret in a buffer that grows or is handed
// on: splitting a record into its members, reading a file through the
// platform port, appending piece by piece, and notes held by value. None
// may free a block that still holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "categories.h"
#include "file_system.h"
#include "freed_memory_scan.h"
#include "memory_file_system.h"
#include "store_record.h"
#include "text.h"
#include "wipe.h"

namespace chengyu::testing {
namespace {

// Short enough to live inside a string object rather than a buffer of its own.
constexpr std::string_view SECRET = "Sk3!short-pw";
// A short string moved away keeps all its bytes but the first, which its
// emptying overwrites: the scan looks for the rest.
constexpr std::string_view SECRET_TAIL = SECRET.substr(1);

// The secret, then `fill` bytes of other text.
std::string secretThenFill(std::size_t fill) {
  std::string text;
  text.reserve(SECRET.size() + fill);
  text.append(SECRET);
  text.append(fill, 'x');
  return text;
}

void splitARecordWithManyMembers() {
  std::string text;
  text.reserve(400);
  text.append("notes").append(FIELD_SEPARATOR).append(SECRET);
  for (int i = 0; i < 12; ++i) text.append(FIELD_SEPARATOR).append("member");
  std::vector<std::string> members = splitText(text, FIELD_SEPARATOR);
  EXPECT_EQ(members.size(), 14u);
  EXPECT_EQ(members[1], SECRET);
  for (std::string& member : members) wipe(member);
  wipe(text);
}

void readALargeFileThroughThePlatformPort() {
  char folder[] = "/tmp/canary-read-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/sealed.dll";
  const std::unique_ptr<FileSystem> files = makePlatformFileSystem();
  {
    std::string bytes = secretThenFill(300 * 1024);  // several of the port's read chunks
    EXPECT_TRUE(writeWholeFile(*files, path, bytes));
    wipe(bytes);
    const ReadResult read = readWholeFile(*files, path);
    EXPECT_EQ(read.bytes.size(), SECRET.size() + 300 * 1024);
  }
  std::filesystem::remove_all(folder);
}

void appendPieceByPiece() {
  std::string text;
  appendWiped(text, SECRET);
  for (int i = 0; i < 100; ++i) appendWiped(text, "-a piece of text-");
  EXPECT_TRUE(text.starts_with(SECRET));
  wipe(text);
}

// A category's notes unsealed and cut to their text: the bytes after the
// text's end hold the secret, and neither the unsealing nor the cutting may
// free a block with it. Sizes on both sides of the frame's fill.
void loadCategoryNotesCutShort() {
  MemoryFileSystem files;
  for (const std::size_t fill : {0u, 3u, 7u, 5000u}) {
    std::string notes;
    notes.reserve(6 + SECRET.size() + fill);
    notes.append("notes").push_back('\0');
    notes.append(SECRET).append(fill, 'x');
    EXPECT_TRUE(writeCategoryFile(files, "inc", "work", notes, NotebookSeal("q:\\")));
    wipe(notes);
    CategoryNotes loaded = loadCategoryFile(files, "inc", "work", NotebookSeal("q:\\"));
    EXPECT_EQ(loaded.notes, "notes");
  }
  for (auto& [path, bytes] : files.files) wipe(bytes);  // sealed under a fixed key: as good as the notes
}

// Notes handed back by value in a result struct: moved on, then assigned
// over, and let go.
void holdNotesInAWipedString() {
  WipedString notes;
  notes = secretThenFill(100);  // in a buffer of its own
  WipedString moved = std::move(notes);
  notes = secretThenFill(200);
  notes = std::string(300, 'x');  // the buffer holding the secret goes
  EXPECT_TRUE(moved.starts_with(SECRET));
}

// The Win32 side holds notes and passwords as UTF-16 on their way to and
// from the controls; a wide text is wiped to its last byte, not its length.
// (wchar_t is UTF-16 on Windows only: char16_t stands in for it here.)
void wipeAWideText() {
  std::u16string wide(40, u'x');
  for (std::size_t i = 0; i < SECRET_TAIL.size(); ++i) wide[wide.size() - SECRET_TAIL.size() + i] = SECRET_TAIL[i];
  wipe(wide);
}

TEST(StorageWiping, NoStepFreesABlockStillHoldingTheSecret) {
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"splitting a record with many members", splitARecordWithManyMembers},
      {"reading a large file through the platform port", readALargeFileThroughThePlatformPort},
      {"appending piece by piece", appendPieceByPiece},
      {"wiping a wide text", wipeAWideText},
      {"loading category notes cut short", loadCategoryNotesCutShort},
      {"holding notes in a wiped string", holdNotesInAWipedString},
  };
  // The secret's tail as UTF-16 bytes (little-endian), as a wide text holds it.
  char wideTail[2 * SECRET_TAIL.size()] = {};
  for (std::size_t i = 0; i < SECRET_TAIL.size(); ++i) wideTail[2 * i] = SECRET_TAIL[i];
  for (const auto& [step, run] : steps) {
    canary::watch(0, "the secret", SECRET_TAIL);
    canary::watch(1, "the secret as a wide text", {wideTail, sizeof wideTail});
    run();
    EXPECT_EQ(canary::freedHolding(0) + canary::freedHolding(1), 0) << step;
    canary::stopWatching();
  }
}

}  // namespace
}  // namespace chengyu::testing

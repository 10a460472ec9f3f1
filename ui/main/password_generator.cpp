#include "password_generator.h"

#include <algorithm>
#include <string>

#include "category_notes.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu {
namespace {

constexpr std::size_t alphabetSize() {
  std::size_t size = 0;
  for (const std::string_view kind : PASSWORD_KINDS) size += kind.size();
  return size;
}

// Every kind in one table: a random byte picks the character at its value
// modulo the table's size.
constexpr auto ALPHABET = [] {
  std::array<char, alphabetSize()> all{};
  std::size_t at = 0;
  for (const std::string_view kind : PASSWORD_KINDS) {
    for (const char c : kind) all[at++] = c;
  }
  return all;
}();

// Bytes from this value up are skipped: below it every character has the
// same number of byte values, above it the first few would have one more.
constexpr unsigned BYTE_LIMIT = 256 - 256 % ALPHABET.size();

// A valid password takes about 25 bytes; a source that gives thousands
// without one is stuck, and waiting longer would only hang the window.
constexpr std::size_t BATCH_SIZE = 64;
constexpr int MAX_BATCHES = 64;
constexpr int MAX_ATTEMPTS = 100;

// The source's bytes one at a time, fetched in batches; the last batch is
// wiped when the reader goes.
class RandomBytes {
 public:
  explicit RandomBytes(RandomSource& source) : source_(source) {}
  RandomBytes(const RandomBytes&) = delete;
  RandomBytes& operator=(const RandomBytes&) = delete;
  ~RandomBytes() { wipeBytes(batch_.data(), batch_.size()); }

  // Nullopt when the source failed or the budget of bytes is spent.
  std::optional<unsigned> next() {
    if (used_ == batch_.size()) {
      if (batches_ == MAX_BATCHES || !source_.fill(batch_)) return std::nullopt;
      ++batches_;
      used_ = 0;
    }
    return batch_[used_++];
  }

 private:
  RandomSource& source_;
  std::array<unsigned char, BATCH_SIZE> batch_{};
  std::size_t used_ = BATCH_SIZE;
  int batches_ = 0;
};

std::optional<char> drawCharacter(RandomBytes& bytes) {
  for (;;) {
    const std::optional<unsigned> byte = bytes.next();
    if (!byte) return std::nullopt;
    if (*byte < BYTE_LIMIT) return ALPHABET[*byte % ALPHABET.size()];
  }
}

bool holdsEveryKind(std::string_view password) {
  return std::all_of(PASSWORD_KINDS.begin(), PASSWORD_KINDS.end(),
                     [&](std::string_view kind) { return password.find_first_of(kind) != std::string_view::npos; });
}

// Fills `password` (its room reserved, so no copy is left behind by growth).
bool drawPassword(RandomBytes& bytes, std::string& password) {
  password.clear();
  while (password.size() < GENERATED_PASSWORD_LENGTH) {
    const std::optional<char> c = drawCharacter(bytes);
    if (!c) return false;
    password.push_back(*c);
  }
  return true;
}

}  // namespace

std::optional<SecretText> generatePassword(RandomSource& random) {
  RandomBytes bytes(random);
  std::string password;
  password.reserve(GENERATED_PASSWORD_LENGTH);
  std::optional<SecretText> result;
  for (int attempt = 0; attempt < MAX_ATTEMPTS && !result; ++attempt) {
    if (!drawPassword(bytes, password)) break;
    if (holdsEveryKind(password)) result.emplace(password);
  }
  wipe(password);
  return result;
}

void insertGeneratedPassword(MainContext& ctx, RandomSource& random) {
  ctx.view.focusEditor();
  const std::string name = ctx.view.treeItemText(ctx.view.treeCurrentItem());
  if (const ReadOnlyNotes why = readOnlyReasonOf(ctx.state, name); why != ReadOnlyNotes::No) {
    tellReadOnly(ctx, name, why);
    return;
  }
  const std::optional<SecretText> password = generatePassword(random);
  if (!password) {
    ctx.dialogs.messageBox(texts::PASSWORD_NOT_GENERATED, texts::NOTICE_CAPTION, BoxKind::Information);
    return;
  }
  ctx.view.replaceEditorSelection(*password);
}

}  // namespace chengyu

#include "notebook_search.h"

#include <algorithm>
#include <array>

#include "categories.h"
#include "category_notes.h"
#include "state_storage.h"
#include "text.h"
#include "texts.h"

namespace chengyu {
namespace {

// The first item searched: "默认分类". Item 0, "分类", shows the same notes.
constexpr int FIRST_ITEM = 1;

// The key that tells which notes an item shows: "" for dat.dll's, the file
// name's key for a category; nullopt for a name with no file of its own.
std::optional<std::string> notesKeyOf(FileSystem& files, std::string_view name) {
  if (notesLiveInStoreRecord(name)) return std::string();
  if (!isOwnCategoryFileName(name)) return std::nullopt;
  return files.fileNameKey(name);
}

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Walks notes forward a character at a time as the editor counts them: a
// line break (CR LF, or a CR or LF alone) is one position, and so is a
// two-byte character. It keeps where the last characters of the line began,
// so that a match's line can be shown from up to LINE_CHARACTERS before it.
class NotesWalk {
 public:
  explicit NotesWalk(std::string_view notes) : notes_(notes) {}

  // Walks on to byte `to`; true when a character begins there.
  bool reach(std::size_t to) {
    while (at_ < to) step();
    return at_ == to;
  }

  int position() const { return position_; }
  std::size_t line() const { return line_; }
  // Characters of the line before the place reached.
  std::size_t charactersBefore() const { return inLine_; }
  // Where the character `back` characters before the place reached begins;
  // `back` at most charactersBefore() and LINE_CHARACTERS.
  std::size_t startBack(std::size_t back) const {
    return back == 0 ? at_ : starts_[(inLine_ - back) % starts_.size()];
  }

 private:
  void step() {
    if (isLineBreak(notes_[at_])) {
      at_ += notes_[at_] == '\r' && at_ + 1 < notes_.size() && notes_[at_ + 1] == '\n' ? 2 : 1;
      ++line_;
      inLine_ = 0;
    } else {
      starts_[inLine_ % starts_.size()] = at_;
      ++inLine_;
      at_ += characterLength(notes_, at_);
    }
    ++position_;
  }

  std::string_view notes_;
  std::size_t at_ = 0;
  int position_ = 0;
  std::size_t line_ = 1;
  std::size_t inLine_ = 0;
  std::array<std::size_t, NotebookSearch::LINE_CHARACTERS + 1> starts_{};
};

// From byte `from`, up to `count` characters of the line: where they end,
// and how many there were.
std::pair<std::size_t, std::size_t> walkLine(std::string_view notes, std::size_t from, std::size_t count) {
  std::size_t walked = 0;
  while (walked < count && from < notes.size() && !isLineBreak(notes[from])) {
    from += characterLength(notes, from);
    ++walked;
  }
  return {std::min(from, notes.size()), walked};
}

bool lineGoesOn(std::string_view notes, std::size_t at) { return at < notes.size() && !isLineBreak(notes[at]); }

// The match's line, cut to LINE_CHARACTERS characters around the match with
// "…" where something was cut off, appended to `out`. The room beside the
// match goes half before and half after it, and all to one side when the
// other has less.
void appendLineAround(std::string& out, std::string_view notes, const NotesWalk& walk, std::size_t match,
                      std::string_view needle) {
  const std::size_t width = NotebookSearch::LINE_CHARACTERS;
  const std::size_t matchCharacters = characterCount(needle);
  const std::size_t room = width > matchCharacters ? width - matchCharacters : 0;
  const std::size_t before = walk.charactersBefore();
  const std::size_t matchEnd = room > 0 ? match + needle.size() : walkLine(notes, match, width).first;
  const std::size_t after = walkLine(notes, matchEnd, room).second;
  const std::size_t lead = std::min(before, std::max(room / 2, room - after));
  const std::size_t end = walkLine(notes, matchEnd, std::min(after, room - lead)).first;
  if (lead < before) out += texts::CUT_SHORT;
  out.append(notes.substr(walk.startBack(lead), end - walk.startBack(lead)));
  if (lineGoesOn(notes, end)) out += texts::CUT_SHORT;
}

WipedString resultLine(std::string_view name, std::size_t reserve) {
  WipedString line;
  // Room for the whole line first: a buffer outgrown would be freed holding notes.
  line.reserve(name.size() + reserve);
  line += texts::FIND_ALL_NAME_BEFORE;
  line += name;
  return line;
}

}  // namespace

void NotebookSearch::start(std::string_view needle) {
  stop();
  wipe(needle_);
  needle_.assign(needle);
  targets_.clear();
  searched_.clear();
  matches_ = 0;
  capped_ = false;
  nextItem_ = FIRST_ITEM;
  items_ = ctx_.view.treeItemCount();
  shownKey_ = notesKeyOf(ctx_.files, ctx_.state.currentCategory);
  running_ = true;
}

void NotebookSearch::stop() {
  running_ = false;
  wipe(needle_);
}

std::vector<WipedString> NotebookSearch::step() {
  std::vector<WipedString> lines;
  const std::uint64_t until = ctx_.clock.monotonicMs() + WORK_SLICE_MS;
  while (running_ && nextItem_ < items_) {
    searchItem(nextItem_++, lines);
    if (ctx_.clock.monotonicMs() >= until) break;
  }
  if (nextItem_ >= items_) stop();
  return lines;
}

void NotebookSearch::searchItem(int item, std::vector<WipedString>& lines) {
  const std::string name = ctx_.view.treeItemText(item);
  const std::optional<std::string> key = notesKeyOf(ctx_.files, name);
  if (!key || !searched_.insert(*key).second) return;
  SearchTarget target{item, key == shownKey_, std::nullopt};
  if (target.shown) {
    // What the editor shows, saved or not (a character GBK cannot hold as
    // "?"): unless a damaged file left it empty and read-only.
    if (readOnlyReasonOf(ctx_.state, ctx_.state.currentCategory.str()) == ReadOnlyNotes::DamagedFile) {
      return addUnreadable(name, target, lines);
    }
    WipedString notes;
    notes = ctx_.view.editorSearchText();
    return searchNotes(notes, name, target, lines);
  }
  if (key->empty()) return searchNotes(ctx_.state.defaultContent, name, target, lines);
  // One try: a file another program holds is listed as unreadable rather
  // than waited for, so that no slice keeps the window from answering.
  const CategoryNotes file =
      loadCategoryFile(ctx_.files, incFolderOf(ctx_.state), name, ctx_.state.seal, Retries::None);
  if (file.state == CategoryFileState::Damaged) return addUnreadable(name, target, lines);
  searchNotes(file.notes, name, target, lines);
}

void NotebookSearch::searchNotes(std::string_view notes, std::string_view name, SearchTarget target,
                                 std::vector<WipedString>& lines) {
  NotesWalk walk(notes);
  const int matchLength = static_cast<int>(characterCount(needle_));
  std::size_t from = 0;
  for (std::size_t at; (at = notes.find(needle_, from)) != std::string_view::npos;) {
    from = at + 1;
    if (!walk.reach(at)) continue;  // inside a character
    if (matches_ == MAX_MATCHES) {
      capped_ = true;
      stop();
      return;
    }
    ++matches_;
    target.match = TextRange{walk.position(), walk.position() + matchLength};
    const std::string number = std::to_string(walk.line());
    // The words around the line number, its digits, the characters shown
    // (two bytes each at most) and the marks of a cut at either end.
    constexpr std::size_t MOST_DIGITS = 20;
    const std::size_t room = texts::FIND_ALL_LINE_BEFORE.size() + MOST_DIGITS + texts::FIND_ALL_LINE_AFTER.size() +
                             2 * LINE_CHARACTERS + 2 * texts::CUT_SHORT.size();
    WipedString line = resultLine(name, room);
    line += texts::FIND_ALL_LINE_BEFORE;
    line += number;
    line += texts::FIND_ALL_LINE_AFTER;
    appendLineAround(line, notes, walk, at, needle_);
    lines.push_back(std::move(line));
    targets_.push_back(target);
    from = at + needle_.size();
  }
}

void NotebookSearch::addUnreadable(std::string_view name, SearchTarget target, std::vector<WipedString>& lines) {
  WipedString line = resultLine(name, texts::FIND_ALL_UNREADABLE.size());
  line += texts::FIND_ALL_UNREADABLE;
  lines.push_back(std::move(line));
  targets_.push_back(target);
}

const SearchTarget* NotebookSearch::target(int line) const {
  if (line < 0 || line >= static_cast<int>(targets_.size())) return nullptr;
  return &targets_[static_cast<std::size_t>(line)];
}

std::string NotebookSearch::statusText() const {
  const int searched = std::max(nextItem_ - FIRST_ITEM, 0);
  const int total = std::max(items_ - FIRST_ITEM, 0);
  std::string text(texts::FIND_ALL_SEARCHED);
  text += std::to_string(searched) + '/' + std::to_string(total);
  text += capped_ ? texts::FIND_ALL_ONLY_FIRST : texts::FIND_ALL_FOUND;
  text += std::to_string(capped_ ? MAX_MATCHES : matches_);
  text += texts::FIND_ALL_PLACES;
  return text;
}

}  // namespace chengyu

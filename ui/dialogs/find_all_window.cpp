#include "find_all_window.h"

#include "texts.h"

namespace chengyu {
namespace {

// Cuts `text` before its first line break; what is cut off is wiped.
template <typename Char>
void keepFirstLine(std::basic_string<Char>& text) {
  const Char breaks[] = {Char('\r'), Char('\n'), Char(0)};
  const std::size_t end = text.find_first_of(breaks);
  if (end == std::basic_string<Char>::npos) return;
  wipeBytes(text.data() + end, (text.size() - end) * sizeof(Char));
  text.resize(end);
}

// What the search box offers as the window opens: the first line of the
// editor's selection, else the main window's search text.
std::u16string offeredSearchText(MainView& view) {
  std::u16string text = view.editorSelection();
  keepFirstLine(text);
  if (text.empty()) {
    wipe(text);
    text = view.searchBoxText();
  }
  return text;
}

class FindAllHandlers final : public FindAllEvents {
 public:
  FindAllHandlers(MainContext& ctx, const PrivateCopy& copy) : ctx_(ctx), copy_(copy), search_(ctx) {}

  void onCreate(FindAllView& view) override {
    std::u16string offered = offeredSearchText(ctx_.view);
    view.setSearchText(offered);
    wipe(offered);
    view.setGoToEnabled(false);
  }

  void onFind(FindAllView& view) override {
    search_.stop();
    view.stopTicks();
    view.clearLines();
    view.setGoToEnabled(false);
    std::optional<std::string> needle = view.searchText();
    if (needle) keepFirstLine(*needle);
    if (!needle || needle->empty()) {
      view.setStatusText(needle ? texts::FIND_ALL_NOTHING_TYPED : texts::FIND_ALL_UNHOLDABLE);
      if (needle) wipe(*needle);
      return;
    }
    search_.start(*needle);
    wipe(*needle);
    // The first slice at once; the ticks carry on from there.
    runSlice(view);
    if (search_.running()) view.startTicks();
  }

  void onTick(FindAllView& view) override {
    if (search_.running()) runSlice(view);
    if (!search_.running()) view.stopTicks();
  }

  void onSelectionChanged(FindAllView& view) override {
    view.setGoToEnabled(search_.target(view.selectedLine()) != nullptr);
  }

  void onGoTo(FindAllView& view) override {
    const SearchTarget* target = search_.target(view.selectedLine());
    if (!target) return;
    chosen_ = *target;
    search_.stop();
    view.stopTicks();
    view.closeWindow();
  }

  void onCopy(FindAllView& view) override {
    std::u16string text = view.selectedLineText();
    if (!text.empty()) copy_(text);
    wipe(text);
  }

  const std::optional<SearchTarget>& chosen() const { return chosen_; }

 private:
  void runSlice(FindAllView& view) {
    const std::vector<WipedString> lines = search_.step();
    if (!lines.empty()) view.addLines(lines);
    view.setStatusText(search_.statusText());
  }

  MainContext& ctx_;
  const PrivateCopy& copy_;
  NotebookSearch search_;
  std::optional<SearchTarget> chosen_;
};

// As a click on the item would: the switch saves the notes shown first, and
// one refused there has told the user why and ends it.
void goTo(MainContext& ctx, const SearchTarget& target) {
  if (!target.shown && !ctx.view.selectTreeItem(target.treeItem)) return;
  if (target.match) ctx.view.selectInEditor(*target.match);
  ctx.view.focusEditor();
}

}  // namespace

void openFindAllWindow(MainContext& ctx, const PrivateCopy& copy) {
  FindAllHandlers handlers(ctx, copy);
  ctx.dialogs.showFindAllWindow(handlers);
  // Once the window is gone: the switch may show boxes of its own.
  if (handlers.chosen()) goTo(ctx, *handlers.chosen());
}

}  // namespace chengyu

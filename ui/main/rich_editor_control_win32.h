// The notes editor on Win32: a rich edit control kept as plain text with
// undo, given its text in and out (GBK or UTF-16, CR LF line breaks), its
// selection, its character format, and a renewal that empties it at once.
// Win32 code only.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "main_view.h"

namespace chengyu::win32 {

class RichEditorControl {
 public:
  // `renew` puts a fresh control of the same form item in place of the
  // editor and returns it; null when no fresh one could be made.
  explicit RichEditorControl(std::function<HWND()> renew) : renew_(std::move(renew)) {}
  // The library goes last: the window has destroyed the editor by then.
  ~RichEditorControl();
  RichEditorControl(const RichEditorControl&) = delete;
  RichEditorControl& operator=(const RichEditorControl&) = delete;

  // Loads the rich edit library, which the form needs to make the control.
  void loadLibrary();
  // Takes the control the form made, which gets the options, and the format
  // and the enabled state given before it existed. Until then the calls
  // below only keep what they set for it.
  void attach(HWND editor);
  HWND handle() const { return editor_; }

  // The whole text; nullopt when a character in it has no GBK form.
  std::optional<std::string> text();
  // The text as GBK with a "?" for each UTF-16 unit GBK cannot hold.
  std::string searchText();
  // UTF-16, whatever it holds; the caller wipes it.
  std::u16string wideText();
  // Replace the whole text and the undo history, without a copy left behind.
  void setText(std::string_view gbk);
  void setWideText(std::u16string_view text);
  // The selected text, UTF-16; empty when nothing is selected. The caller
  // wipes it.
  std::u16string selectedText();

  void setEnabled(bool enabled);
  void setReadOnly(bool readOnly);
  // The format of text without a format of its own, and of the whole text.
  void setFormat(const CharFormat& format);

  void select(TextRange range);
  // Replaces the selection with `gbk` as one step the user can undo.
  void replaceSelection(std::string_view gbk);
  // The first occurrence of `text` at or after `from`, letter case matching.
  std::optional<TextRange> find(const std::wstring& text, int from);

  // Empties the editor together with its undo history, at once: a fresh
  // control in its place, keeping the format and the read-only state.
  void renew();

 private:
  void setOptions();
  void reapplyFormat();
  void streamIn(std::u16string_view text);

  // The last character format given, for a control made after it was given
  // (at the first login, or fresh in place of an emptied one).
  struct Format {
    std::string face;
    int points = 0;
    bool automaticColour = false;
  };

  std::function<HWND()> renew_;
  HMODULE library_ = nullptr;  // Msftedit.dll
  HWND editor_ = nullptr;
  std::optional<Format> format_;
  bool enabled_ = true;  // whether the editor takes input, also before it is made
};

}  // namespace chengyu::win32

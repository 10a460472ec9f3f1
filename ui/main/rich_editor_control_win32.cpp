#include "rich_editor_control_win32.h"

#include <commdlg.h>  // FR_ search flags
#include <richedit.h>

#include <algorithm>

#include "form_win32.h"
#include "gbk_win32.h"
#include "system_library_win32.h"
#include "wipe.h"

namespace chengyu::win32 {
namespace {

// The bytes still to be streamed into the editor.
struct StreamSource {
  const BYTE* next;
  std::size_t left;
};

DWORD CALLBACK readStreamSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
  auto* from = reinterpret_cast<StreamSource*>(cookie);
  const std::size_t n = std::min(from->left, static_cast<std::size_t>(size));
  std::copy(from->next, from->next + n, buffer);
  from->next += n;
  from->left -= n;
  *got = static_cast<LONG>(n);
  return 0;
}

}  // namespace

RichEditorControl::~RichEditorControl() {
  if (library_) FreeLibrary(library_);
}

void RichEditorControl::loadLibrary() {
  if (!library_) library_ = loadSystemLibrary(L"Msftedit.dll");
}

void RichEditorControl::attach(HWND editor) {
  editor_ = editor;
  setOptions();
  reapplyFormat();
  EnableWindow(editor_, enabled_);
}

void RichEditorControl::setOptions() {
  SendMessageW(editor_, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
  SendMessageW(editor_, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
}

// The editor is emptied by a fresh one put in its place: Wine's rich edit
// takes time in the square of the lines to delete text (minutes for a
// megabyte), while destroying it frees the text and its undo history at
// once. The fresh editor keeps the old one's format and read-only state.
void RichEditorControl::renew() {
  const bool readOnly = (SendMessageW(editor_, EM_GETOPTIONS, 0, 0) & ECO_READONLY) != 0;
  const HWND fresh = renew_();
  if (!fresh) {
    // No fresh window to be had: emptied in place, however long it takes.
    // Without ST_KEEPUNDO the deleted text is not kept as an undo step.
    SETTEXTEX empty{ST_DEFAULT, 1200};
    SendMessageW(editor_, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&empty), reinterpret_cast<LPARAM>(L""));
    SendMessageW(editor_, EM_EMPTYUNDOBUFFER, 0, 0);
    return;
  }
  editor_ = fresh;
  setOptions();
  reapplyFormat();
  setReadOnly(readOnly);
}

// The last format given, to an editor made after it was given.
void RichEditorControl::reapplyFormat() {
  if (!format_) return;
  const Format format = *format_;
  setFormat({format.face, format.points, format.automaticColour});
}

std::optional<std::string> RichEditorControl::text() {
  std::u16string text = wideText();
  std::optional<std::string> gbk = narrowToGbk({reinterpret_cast<const wchar_t*>(text.data()), text.size()});
  wipe(text);
  return gbk;
}

std::string RichEditorControl::searchText() {
  std::u16string text = wideText();
  std::optional<std::string> whole = narrowToGbk({reinterpret_cast<const wchar_t*>(text.data()), text.size()});
  std::string gbk;
  if (whole) {
    gbk.swap(*whole);
  } else {
    // Unit by unit only when some unit has no GBK form: a surrogate half
    // never has one, and every unit keeps one position either way.
    gbk.reserve(text.size() * 2);
    for (const char16_t unit : text) {
      const wchar_t wide = static_cast<wchar_t>(unit);
      std::optional<std::string> one = narrowToGbk({&wide, 1});
      if (one) {
        gbk += *one;
        wipe(*one);
      } else {
        gbk += '?';
      }
    }
  }
  wipe(text);
  return gbk;
}

std::u16string RichEditorControl::wideText() {
  GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const auto count = static_cast<int>(SendMessageW(editor_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  // Read straight into the string returned: no other copy to wipe.
  std::u16string text(static_cast<std::size_t>(count) + 1, u'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
  get.flags = GT_USECRLF;
  get.codepage = 1200;  // UTF-16
  text.resize(static_cast<std::size_t>(
      SendMessageW(editor_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Streamed in as plain UTF-16 text, so that notes which happen to begin like
// rich-text markup ("{\rtf") are shown as they are.
void RichEditorControl::setText(std::string_view gbk) {
  std::wstring wide = toWide(gbk);
  streamIn({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
  SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
}

void RichEditorControl::setWideText(std::u16string_view text) { streamIn(text); }

void RichEditorControl::streamIn(std::u16string_view text) {
  // Streaming in would delete the old text first, as slowly as above. Text
  // deleted by the user may still be in the undo history: it goes too.
  if (GetWindowTextLengthW(editor_) > 0 || SendMessageW(editor_, EM_CANUNDO, 0, 0)) renew();
  StreamSource source{reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(char16_t)};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = readStreamSource;
  SendMessageW(editor_, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
}

// Taken as UTF-16 straight from the editor, with CR LF line breaks as other
// programs expect them on the clipboard.
std::u16string RichEditorControl::selectedText() {
  CHARRANGE range{};
  SendMessageW(editor_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  if (range.cpMax <= range.cpMin) return {};
  // Every character may be a line break that grows to two.
  std::wstring text(static_cast<std::size_t>(range.cpMax - range.cpMin) * 2 + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_SELECTION | GT_USECRLF;
  get.codepage = 1200;  // UTF-16
  const auto length = static_cast<std::size_t>(
      SendMessageW(editor_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data())));
  std::u16string selected(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(length, text.size())));
  wipe(text);
  return selected;
}

void RichEditorControl::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (editor_) EnableWindow(editor_, enabled);
}

void RichEditorControl::setReadOnly(bool readOnly) {
  SendMessageW(editor_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void RichEditorControl::setFormat(const CharFormat& format) {
  format_ = Format{std::string(format.face), format.points, format.automaticColour};
  if (!editor_) return;
  CHARFORMAT2W f{};
  f.cbSize = sizeof f;
  f.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
             CFM_PROTECTED | CFM_CHARSET;
  f.bCharSet = GB2312_CHARSET;  // so Chinese is drawn in this face, not one the editor picks
  f.dwEffects = format.automaticColour ? CFE_AUTOCOLOR : 0;
  f.crTextColor = RGB(0, 0, 0);
  f.yHeight = format.points * 20;
  lstrcpynW(f.szFaceName, toWide(format.face).c_str(), LF_FACESIZE);
  SendMessageW(editor_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
  CHARRANGE all{0, -1};
  SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  SendMessageW(editor_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  CHARRANGE caret{0, 0};
  SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
}

void RichEditorControl::select(TextRange range) {
  CHARRANGE selection{range.start, range.end};
  SendMessageW(editor_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  SendMessageW(editor_, EM_SCROLLCARET, 0, 0);
}

// EM_REPLACESEL with TRUE keeps the replaced text as one undo step. The
// editor takes line breaks as CR; a CR LF pair would count as two.
void RichEditorControl::replaceSelection(std::string_view gbk) {
  std::wstring wide = toWide(gbk);
  std::wstring lines;
  lines.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
    lines += wide[i] == L'\n' ? L'\r' : wide[i];
  }
  SendMessageW(editor_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lines.c_str()));
  SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
  SecureZeroMemory(lines.data(), lines.size() * sizeof(wchar_t));
}

std::optional<TextRange> RichEditorControl::find(const std::wstring& text, int from) {
  FINDTEXTEXW find{};
  find.chrg = {from, -1};
  find.lpstrText = text.c_str();
  const auto found =
      SendMessageW(editor_, EM_FINDTEXTEXW, FR_DOWN | FR_MATCHCASE | FR_MATCHDIAC | FR_MATCHKASHIDA | FR_MATCHALEFHAMZA,
                   reinterpret_cast<LPARAM>(&find));
  if (found < 0) return std::nullopt;
  return TextRange{find.chrgText.cpMin, find.chrgText.cpMax};
}

}  // namespace chengyu::win32

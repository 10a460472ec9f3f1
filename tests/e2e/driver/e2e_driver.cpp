// e2e_driver: acts as the user of another program's windows, one command per
// run, for the end-to-end journeys under Wine. See usage() for the commands.
//
// Windows are named by their exact caption, or by "class:NAME". Controls of
// the notebook's windows are named as their forms name them ("编辑框2"), and
// toolbar and menu commands by the texts the user knows them by ("设置"): the
// driver reads the form tables the program is built from, so a journey never
// spells an id. Commands that act like a user want a visible window and wait
// for it; commands that only look (get-text, visible, and the session
// messages, which a hidden window also receives) take a hidden one too. Texts go in and come out as UTF-8,
// with the escapes \r, \n, \t and \\ so that a journey can spell and compare
// multi-line texts on one line.
//
// Everything crosses the process boundary as window messages, so only
// messages that Wine marshals are used: texts through WM_GETTEXT, WM_SETTEXT
// and EM_REPLACESEL, positions through EM_GETSEL with no pointers, and
// presses posted, so that a press that opens a modal window never blocks us.
// The tree's items and the toolbar's buttons are the one exception: their
// texts and rectangles are read through memory lent in the program's own
// process (see RemoteMemory). A list box's lines are marshalled as texts;
// one whose window draws its lines keeps none, and is read by copying them.
//
// Exit codes: 0 done, 1 failed or timed out (reason on stderr), 2 usage.
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include "crypto.h"
#include "forms.h"
#include "gbk_win32.h"
#include "sealed_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using chengyu::CommandSpec;
using chengyu::ControlSpec;
using chengyu::narrowToGbk;
namespace forms = chengyu::forms;
namespace saved_notice_form = chengyu::saved_notice_form;

constexpr DWORD DEFAULT_WAIT_MS = 10000;
constexpr DWORD POLL_MS = 10;
constexpr DWORD NOTICE_POLL_MS = 2;
constexpr UINT SEND_TIMEOUT_MS = 5000;
// The notebook's saved notice: a borderless popup with one label.
constexpr std::wstring_view NOTICE_SPEC = L"class:ChengyuSavedNotice";
// MessageBox puts its text in a static control with this id.
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;
// Pop-up menus are top-level windows of this class while they are open.
constexpr std::wstring_view MENU_SPEC = L"class:#32768";
constexpr DWORD MENU_KEY_PAUSE_MS = 50;
// The menu is already open when an item is chosen: a short wait suffices.
constexpr DWORD MENU_WAIT_MS = 2000;

// Exit codes: 1 a failure, 2 a usage error, 3 a pop-up menu that closed by
// itself before an item was chosen (Wine ends a menu when a late activation
// reaches its owner), which a journey may answer by opening it again.
constexpr int EXIT_FAILURE_CODE = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_MENU_CLOSED = 3;

struct Failure {
  std::wstring message;
  int exitCode = EXIT_FAILURE_CODE;
};

[[noreturn]] void fail(std::wstring message) { throw Failure{std::move(message)}; }

std::wstring fromUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

std::string toUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Raw bytes to the handle: the console code page plays no part.
void write(DWORD handle, std::wstring_view text) {
  const std::string bytes = toUtf8(text);
  DWORD written = 0;
  WriteFile(GetStdHandle(handle), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void print(std::wstring_view line) { write(STD_OUTPUT_HANDLE, std::wstring(line) + L"\n"); }

constexpr struct { wchar_t raw, letter; } ESCAPES[] = {{L'\\', L'\\'}, {L'\r', L'r'}, {L'\n', L'n'}, {L'\t', L't'}};

std::wstring escape(std::wstring_view text) {
  std::wstring result;
  for (const wchar_t c : text) {
    const auto* e =
        std::find_if(std::begin(ESCAPES), std::end(ESCAPES), [&](const auto& entry) { return entry.raw == c; });
    result += e == std::end(ESCAPES) ? std::wstring(1, c) : std::wstring{L'\\', e->letter};
  }
  return result;
}

std::wstring unescape(std::wstring_view text) {
  std::wstring result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const wchar_t letter = text[++i];
    const auto* e =
        std::find_if(std::begin(ESCAPES), std::end(ESCAPES), [&](const auto& entry) { return entry.letter == letter; });
    if (e == std::end(ESCAPES)) fail(L"unknown escape \\" + std::wstring(1, letter));
    result += e->raw;
  }
  return result;
}

long parseNumber(std::wstring_view text, std::wstring_view what) {
  const std::wstring copy(text);
  wchar_t* end = nullptr;
  const long value = std::wcstol(copy.c_str(), &end, 0);
  if (copy.empty() || *end != L'\0') fail(L"not a number for " + std::wstring(what) + L": " + copy);
  return value;
}

DWORD parseMs(std::span<const std::wstring> args, std::size_t index) {
  return index < args.size() ? static_cast<DWORD>(parseNumber(args[index], L"milliseconds")) : DEFAULT_WAIT_MS;
}

// Polls `found` until it answers true or `ms` have passed.
bool waitFor(DWORD ms, const std::function<bool()>& found, DWORD pollMs = POLL_MS) {
  const ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    if (found()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(pollMs);
  }
}

// ---- Finding windows

std::wstring captionOf(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

std::wstring classOf(HWND window) {
  wchar_t buffer[256] = {};
  GetClassNameW(window, buffer, 256);
  return buffer;
}

// A window named by the journey: its caption, or "class:NAME"; a message box
// is the class #32770 with a caption.
struct WindowSpec {
  std::wstring className;
  std::wstring caption;
  bool byCaption = true;

  static WindowSpec parse(std::wstring_view text) {
    if (text.starts_with(L"class:")) return {std::wstring(text.substr(6)), {}, false};
    return {{}, std::wstring(text), true};
  }
  static WindowSpec messageBox(std::wstring_view caption) { return {L"#32770", std::wstring(caption), true}; }
  bool matches(HWND window) const {
    if (!className.empty() && classOf(window) != className) return false;
    return !byCaption || captionOf(window) == caption;
  }
  std::wstring describe() const {
    if (!byCaption) return L"window of class " + className;
    return (className.empty() ? L"window" : className) + L" titled \"" + caption + L"\"";
  }
};

BOOL CALLBACK collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Top-level windows in Z order, or with a parent, all windows below it.
std::vector<HWND> windowsBelow(HWND parent = nullptr) {
  std::vector<HWND> windows;
  if (parent) {
    EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&windows));
  } else {
    EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
  }
  return windows;
}

// The first matching top-level window in Z order, preferring a visible one.
HWND findTop(const WindowSpec& wanted, bool visibleOnly) {
  HWND hidden = nullptr;
  for (HWND window : windowsBelow()) {
    if (!wanted.matches(window)) continue;
    if (IsWindowVisible(window)) return window;
    if (!hidden) hidden = window;
  }
  return visibleOnly ? nullptr : hidden;
}

HWND waitTop(const WindowSpec& wanted, bool visibleOnly, DWORD ms = DEFAULT_WAIT_MS) {
  HWND window = nullptr;
  if (!waitFor(ms, [&] { return (window = findTop(wanted, visibleOnly)) != nullptr; })) {
    fail(L"no " + std::wstring(visibleOnly ? L"visible " : L"") + wanted.describe() + L" after " + std::to_wstring(ms) +
         L" ms");
  }
  return window;
}

HWND focusOf(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// ---- The notebook's forms

// The form whose controls `top` holds: each form's ids lie in a range of
// their own, so one control of ours tells which. Null for a window of no
// form of ours (a message box, a pop-up menu).
const forms::FormEntry* formOf(HWND top) {
  for (HWND window : windowsBelow(top)) {
    if (GetAncestor(window, GA_PARENT) != top) continue;
    const int id = GetDlgCtrlID(window);
    for (const forms::FormEntry& form : forms::FORMS) {
      if (form.ids.holds(id)) return &form;
    }
  }
  return nullptr;
}

const forms::FormEntry& requireFormOf(HWND top) {
  const forms::FormEntry* form = formOf(top);
  if (!form) fail(L"\"" + captionOf(top) + L"\" is no window of the notebook's forms");
  return *form;
}

// Names in the form tables are UTF-8.
int idNamed(HWND top, std::wstring_view name) {
  const forms::FormEntry& form = requireFormOf(top);
  const std::string wanted = toUtf8(name);
  for (const ControlSpec& control : form.controls) {
    if (control.name == wanted) return control.id;
  }
  fail(L"the " + fromUtf8(form.name) + L" form has no control " + std::wstring(name));
}

// What the journey calls a control: its form name when its window's form has
// it, else its id.
std::wstring nameOf(HWND top, HWND control) {
  const int id = GetDlgCtrlID(control);
  if (const forms::FormEntry* form = formOf(top)) {
    for (const ControlSpec& item : form->controls) {
      if (item.id == id) return fromUtf8(item.name);
    }
  }
  return std::to_wstring(id);
}

// A toolbar button's or menu item's command, by its text; texts in the form
// tables are GBK.
int commandNamed(HWND top, std::wstring_view text) {
  const forms::FormEntry& form = requireFormOf(top);
  const std::optional<std::string> wanted = narrowToGbk(text);
  for (const auto& list : {form.toolbar, form.menu}) {
    for (const CommandSpec& command : list) {
      if (wanted && command.text == *wanted) return command.id;
    }
  }
  fail(L"the " + fromUtf8(form.name) + L" form has no command " + std::wstring(text));
}

bool isNumber(std::wstring_view text) { return !text.empty() && std::iswdigit(text[0]); }

// A control anywhere below `top`: by its form name, by "class:NAME" (the
// first of that class), "focus" (whichever window of that thread holds the
// keyboard focus), "window" (`top` itself), or by its id ("0" is `top`).
HWND findControl(HWND top, std::wstring_view control) {
  if (control == L"focus") {
    if (HWND focus = focusOf(top)) return focus;
    fail(L"no window has the keyboard focus");
  }
  if (control == L"window") return top;
  const bool byClass = control.starts_with(L"class:");
  const int id = byClass             ? 0
                 : isNumber(control) ? static_cast<int>(parseNumber(control, L"control id"))
                                     : idNamed(top, control);
  if (!byClass && id == 0) return top;
  for (HWND window : windowsBelow(top)) {
    if (byClass ? classOf(window) == control.substr(6) : GetDlgCtrlID(window) == id) return window;
  }
  fail(L"no control " + std::wstring(control) + L" in \"" + captionOf(top) + L"\"");
}

// ---- Talking to windows

bool trySend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT& result) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs, &answer)) return false;
  result = static_cast<LRESULT>(answer);
  return true;
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs = SEND_TIMEOUT_MS) {
  LRESULT result = 0;
  if (!trySend(window, message, wParam, lParam, timeoutMs, result)) {
    fail(L"the window did not answer message " + std::to_wstring(message) + L" within " + std::to_wstring(timeoutMs) +
         L" ms");
  }
  return result;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessageW(window, message, wParam, lParam)) fail(L"could not post to the window");
}

// Empty when the window goes away while we ask.
std::wstring tryTextOf(HWND window) {
  LRESULT length = 0;
  if (!trySend(window, WM_GETTEXTLENGTH, 0, 0, SEND_TIMEOUT_MS, length)) return {};
  // A rich edit may count a line break as one and give back two.
  std::wstring buffer(2 * static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT copied = 0;
  if (!trySend(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SEND_TIMEOUT_MS, copied)) {
    return {};
  }
  buffer.resize(static_cast<std::size_t>(copied));
  return buffer;
}

std::wstring textOf(HWND window) {
  if (!IsWindow(window)) fail(L"the window is gone");
  std::wstring text = tryTextOf(window);
  if (text.empty() && !IsWindow(window)) fail(L"the window went away while being read");
  return text;
}

UINT parseKey(std::wstring_view name) {
  static constexpr struct {
    std::wstring_view name;
    UINT key;
  } KEYS[] = {
      {L"RETURN", VK_RETURN}, {L"ESCAPE", VK_ESCAPE}, {L"TAB", VK_TAB},   {L"SPACE", VK_SPACE},
      {L"BACK", VK_BACK},     {L"DELETE", VK_DELETE}, {L"HOME", VK_HOME}, {L"END", VK_END},
      {L"LEFT", VK_LEFT},     {L"RIGHT", VK_RIGHT},   {L"UP", VK_UP},     {L"DOWN", VK_DOWN},
      {L"F1", VK_F1},         {L"F3", VK_F3},         {L"F4", VK_F4},     {L"INSERT", VK_INSERT},
  };
  for (const auto& entry : KEYS) {
    if (entry.name == name) return entry.key;
  }
  if (name.size() == 1 && std::iswalnum(name[0])) return std::towupper(name[0]);
  return static_cast<UINT>(parseNumber(name, L"key"));
}

// A press and release as the window would get them from the keyboard; the
// key state that GetKeyState reports does not change.
void pressKey(HWND window, UINT key) {
  const auto scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  post(window, WM_KEYDOWN, key, 1 | scan);
  post(window, WM_KEYUP, key, 1 | scan | (1LL << 30) | (1LL << 31));
}

// ---- Commands

using Args = std::span<const std::wstring>;

HWND userWindow(Args args) { return waitTop(WindowSpec::parse(args[0]), true); }
HWND anyWindow(Args args) { return waitTop(WindowSpec::parse(args[0]), false); }

void waitWindow(Args args) { waitTop(WindowSpec::parse(args[0]), true, parseMs(args, 1)); }

void waitGone(Args args) {
  const WindowSpec wanted = WindowSpec::parse(args[0]);
  const DWORD ms = parseMs(args, 1);
  if (!waitFor(ms, [&] { return findTop(wanted, true) == nullptr; })) {
    fail(L"the " + wanted.describe() + L" is still shown after " + std::to_wstring(ms) + L" ms");
  }
}

void getText(Args args) {
  HWND top = anyWindow(args);
  print(escape(args.size() > 1 ? textOf(findControl(top, args[1])) : captionOf(top)));
}

void setText(Args args) {
  const std::wstring text = unescape(args[2]);
  if (!send(findControl(userWindow(args), args[1]), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()))) {
    fail(L"the control refused the text");
  }
}

void typeText(Args args) {
  const std::wstring text = unescape(args[2]);
  send(findControl(userWindow(args), args[1]), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void clickButton(Args args) { post(findControl(userWindow(args), args[1]), BM_CLICK, 0, 0); }

void postCommand(Args args) {
  HWND top = userWindow(args);
  const auto id =
      static_cast<WORD>(isNumber(args[1]) ? parseNumber(args[1], L"command id") : commandNamed(top, args[1]));
  post(top, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void pressKeyIn(Args args) { pressKey(findControl(userWindow(args), args[1]), parseKey(args[2])); }

void sysClose(Args args) { post(userWindow(args), WM_SYSCOMMAND, SC_CLOSE, 0); }

void closeWindow(Args args) { post(userWindow(args), WM_CLOSE, 0, 0); }

// What Windows would send a window registered for session notifications;
// under Wine the registration never delivers one. 7: the session locked.
void sessionChange(Args args) {
  post(anyWindow(args), WM_WTSSESSION_CHANGE, static_cast<WPARAM>(parseNumber(args[1], L"change")), 1);
}

// The text of a message box: its static control with text.
std::wstring messageBoxText(HWND box) {
  HWND text = GetDlgItem(box, MESSAGE_BOX_TEXT_ID);
  if (!text) fail(L"the message box has no text control");
  return textOf(text);
}

void printMessageBox(Args args) {
  print(escape(messageBoxText(waitTop(WindowSpec::messageBox(args[0]), true, parseMs(args, 1)))));
}

// A message box's buttons carry the standard ids.
int boxButtonId(std::wstring_view name) {
  static constexpr struct {
    std::wstring_view name;
    int id;
  } BUTTONS[] = {{L"OK", IDOK}, {L"CANCEL", IDCANCEL}, {L"YES", IDYES}, {L"NO", IDNO}};
  for (const auto& button : BUTTONS) {
    if (button.name == name) return button.id;
  }
  return static_cast<int>(parseNumber(name, L"button"));
}

void answerBox(Args args) {
  HWND box = waitTop(WindowSpec::messageBox(args[0]), true);
  const int id = boxButtonId(args[1]);
  HWND button = GetDlgItem(box, id);
  if (!button) fail(L"the message box \"" + args[0] + L"\" has no button " + args[1]);
  post(button, BM_CLICK, 0, 0);
}

void printSelection(Args args) {
  const auto packed = static_cast<DWORD>(send(findControl(userWindow(args), args[1]), EM_GETSEL, 0, 0));
  print(std::to_wstring(LOWORD(packed)) + L" " + std::to_wstring(HIWORD(packed)));
}

void selectRange(Args args) {
  send(findControl(userWindow(args), args[1]), EM_SETSEL, static_cast<WPARAM>(parseNumber(args[2], L"start")),
       parseNumber(args[3], L"end"));
}

void printFocus(Args args) {
  HWND top = userWindow(args);
  HWND focused = focusOf(top);
  print(!focused ? L"none" : focused == top ? L"window" : nameOf(top, focused));
}

void printVisible(Args args) {
  HWND top = anyWindow(args);
  print(IsWindowVisible(args.size() > 1 ? findControl(top, args[1]) : top) ? L"1" : L"0");
}

// `why` is the lParam Windows gives: ENDSESSION_LOGOFF for a log-off, or
// ENDSESSION_CLOSEAPP when the restart manager closes the program.
void askEndSession(Args args, LPARAM why) {
  const LRESULT answer = send(anyWindow(args), WM_QUERYENDSESSION, 0, why, parseMs(args, 1));
  print(answer ? L"1" : L"0");
}

// A program may end inside WM_ENDSESSION, before it answers: that is no failure.
void tellEndSession(Args args, LPARAM why) {
  const bool ending = parseNumber(args[1], L"0 or 1") != 0;
  HWND window = anyWindow(args);
  LRESULT ignored = 0;
  if (!trySend(window, WM_ENDSESSION, ending, why, SEND_TIMEOUT_MS, ignored) && IsWindow(window)) {
    fail(L"the window did not answer WM_ENDSESSION within " + std::to_wstring(SEND_TIMEOUT_MS) + L" ms");
  }
}

void queryEndSession(Args args) { askEndSession(args, ENDSESSION_LOGOFF); }
void endSession(Args args) { tellEndSession(args, ENDSESSION_LOGOFF); }
void queryCloseApp(Args args) { askEndSession(args, ENDSESSION_CLOSEAPP); }
void endCloseApp(Args args) { tellEndSession(args, ENDSESSION_CLOSEAPP); }

// ---- Keys with modifiers held

// A key pressed while modifiers are held, for the accelerators of the
// program's message loop: TranslateAccelerator reads the modifiers' state
// from GetKeyState, which only real input changes, so the keys go in through
// SendInput while the window is in the foreground, with the focus moved to
// the control first. MODS names the held keys: ctrl, shift or ctrl+shift.
std::vector<WORD> parseModifiers(std::wstring_view mods) {
  static constexpr struct {
    std::wstring_view name;
    WORD key;
  } MODIFIERS[] = {{L"ctrl", VK_CONTROL}, {L"shift", VK_SHIFT}};
  std::vector<WORD> keys;
  for (std::size_t start = 0;;) {
    const std::size_t plus = mods.find(L'+', start);
    const std::wstring_view name = mods.substr(start, plus == std::wstring_view::npos ? plus : plus - start);
    const auto* m =
        std::find_if(std::begin(MODIFIERS), std::end(MODIFIERS), [&](const auto& e) { return e.name == name; });
    if (m == std::end(MODIFIERS) || std::find(keys.begin(), keys.end(), m->key) != keys.end()) {
      fail(L"modifiers are ctrl, shift or ctrl+shift, not " + std::wstring(mods));
    }
    keys.push_back(m->key);
    if (plus == std::wstring_view::npos) return keys;
    start = plus + 1;
  }
}

INPUT keyInput(WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  // These share their scan codes with the number pad's keys: the keyboard
  // marks the ones beside it as extended.
  static constexpr WORD EXTENDED[] = {VK_INSERT, VK_DELETE, VK_HOME, VK_END, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  if (std::find(std::begin(EXTENDED), std::end(EXTENDED), key) != std::end(EXTENDED)) {
    input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  return input;
}

// Shares the window's input state while it lives, so that the focus can be
// moved to one of its controls.
class SharedInput {
 public:
  explicit SharedInput(HWND window) : own_(GetCurrentThreadId()), theirs_(GetWindowThreadProcessId(window, nullptr)) {
    MSG ignored;
    PeekMessageW(&ignored, nullptr, 0, 0, PM_NOREMOVE);  // a queue of our own to attach
    if (!AttachThreadInput(own_, theirs_, TRUE)) fail(L"cannot share the window's input state");
  }
  SharedInput(const SharedInput&) = delete;
  SharedInput& operator=(const SharedInput&) = delete;
  ~SharedInput() { AttachThreadInput(own_, theirs_, FALSE); }

 private:
  DWORD own_;
  DWORD theirs_;
};

void bringToFront(HWND top, HWND control) {
  SetForegroundWindow(top);
  if (!waitFor(DEFAULT_WAIT_MS, [&] { return GetForegroundWindow() == top; }))
    fail(L"the window did not come to the front");
  if (focusOf(top) == control) return;
  SharedInput shared(top);
  SetFocus(control);
  if (focusOf(top) != control) fail(L"the control did not take the focus");
}

// Waits until the window's thread has taken the keys from its queue and
// handled them. Under Wine the key state another thread reads is the
// desktop's, which changes as the keys are sent, not as they are taken, so
// it cannot tell. Instead: while nothing of ours is pending, the thread takes
// its input; a message sent to it is answered only when it asks for the
// next message, after the key it was handling. A few such rounds, with
// pauses in which the input is taken, see every key through.
void awaitKeysTaken(HWND top) {
  constexpr int ROUNDS = 4;
  constexpr DWORD PAUSE_MS = 25;
  for (int round = 0; round < ROUNDS; ++round) {
    Sleep(PAUSE_MS);
    send(top, WM_NULL, 0, 0, DEFAULT_WAIT_MS);
  }
}

void keyWith(Args args) {
  const std::vector<WORD> modifiers = parseModifiers(args[0]);
  HWND top = waitTop(WindowSpec::parse(args[1]), true);
  HWND control = findControl(top, args[2]);
  const auto key = static_cast<WORD>(parseKey(args[3]));
  bringToFront(top, control);
  std::vector<INPUT> inputs;
  for (const WORD m : modifiers) inputs.push_back(keyInput(m, true));
  inputs.push_back(keyInput(key, true));
  inputs.push_back(keyInput(key, false));
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) inputs.push_back(keyInput(*m, false));
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size()) {
    fail(L"the keys were not sent");
  }
  awaitKeysTaken(top);
}

// ---- Tree views of another process

// Memory in the process that owns a window, for messages whose parameter
// points at a structure: the control reads and writes it where it lives.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, std::size_t size) : size_(size) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process_) fail(L"cannot open the window's process");
    address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!address_) {
      CloseHandle(process_);
      fail(L"cannot lend memory in the window's process");
    }
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  ~RemoteMemory() {
    VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }

  // The address as the owning process sees it, `offset` bytes in.
  LPARAM at(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset); }
  void write(const void* data, std::size_t size, std::size_t offset = 0) {
    SIZE_T done = 0;
    if (offset + size > size_ ||
        !WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &done) || done != size) {
      fail(L"cannot write into the window's process");
    }
  }
  void read(void* data, std::size_t size, std::size_t offset = 0) const {
    SIZE_T done = 0;
    if (offset + size > size_ ||
        !ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, &done) || done != size) {
      fail(L"cannot read from the window's process");
    }
  }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

struct TreeItem {
  HTREEITEM handle;
  int depth;
};

HTREEITEM nextItem(HWND tree, UINT relation, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

// Every item, expanded or not, in the order the program counts them: an item,
// then its children, then its next sibling.
std::vector<TreeItem> treeItems(HWND tree) {
  std::vector<TreeItem> items;
  std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
    for (HTREEITEM item = first; item; item = nextItem(tree, TVGN_NEXT, item)) {
      items.push_back({item, depth});
      walk(nextItem(tree, TVGN_CHILD, item), depth + 1);
    }
  };
  walk(nextItem(tree, TVGN_ROOT, nullptr), 0);
  return items;
}

std::wstring itemText(HWND tree, HTREEITEM item) {
  constexpr std::size_t TEXT_UNITS = 512;
  RemoteMemory memory(tree, sizeof(TVITEMW) + TEXT_UNITS * sizeof(wchar_t));
  TVITEMW request{};
  request.mask = TVIF_TEXT | TVIF_HANDLE;
  request.hItem = item;
  request.pszText = reinterpret_cast<wchar_t*>(memory.at(sizeof(TVITEMW)));
  request.cchTextMax = TEXT_UNITS;
  const wchar_t none = L'\0';
  memory.write(&none, sizeof none, sizeof(TVITEMW));
  memory.write(&request, sizeof request);
  if (!send(tree, TVM_GETITEMW, 0, memory.at())) fail(L"the tree did not give an item's text");
  std::wstring text(TEXT_UNITS, L'\0');
  memory.read(text.data(), TEXT_UNITS * sizeof(wchar_t), sizeof(TVITEMW));
  text.resize(std::wcslen(text.c_str()));
  return text;
}

// The tree control WINDOW ID names.
HWND treeOf(Args args) {
  HWND tree = findControl(userWindow(args), args[1]);
  if (classOf(tree) != WC_TREEVIEWW) fail(L"control " + args[1] + L" is no tree view");
  return tree;
}

HTREEITEM itemAt(HWND tree, std::wstring_view index) {
  const std::vector<TreeItem> items = treeItems(tree);
  const long at = parseNumber(index, L"item index");
  if (at < 0 || at >= static_cast<long>(items.size()))
    fail(L"no item " + std::wstring(index) + L": the tree has " + std::to_wstring(items.size()));
  return items[static_cast<std::size_t>(at)].handle;
}

// Where a click on the item lands: the middle of its label, in the tree's
// client coordinates. The item is scrolled into view first.
POINT labelCentre(HWND tree, HTREEITEM item) {
  send(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
  RemoteMemory memory(tree, sizeof(RECT));
  // The message names the item in the first bytes of the rectangle it fills.
  memory.write(&item, sizeof item);
  RECT rect{};
  if (!send(tree, TVM_GETITEMRECT, TRUE, memory.at())) fail(L"the item is not visible");
  memory.read(&rect, sizeof rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Below the last item, where a click hits no item.
POINT blankPlace(HWND tree) {
  const std::vector<TreeItem> items = treeItems(tree);
  if (items.empty()) return {20, 20};
  const POINT last = labelCentre(tree, items.back().handle);
  RECT client{};
  GetClientRect(tree, &client);
  const POINT blank{last.x, last.y + 40};
  if (blank.y >= client.bottom) fail(L"the tree has no blank place below its items");
  return blank;
}

// A press and release of a mouse button at `place` (client coordinates), the
// pointer moved there first: the program may ask where the mouse is. Returns
// the place on the screen.
POINT clickAt(HWND window, POINT place, UINT down, UINT up, WPARAM buttonFlag) {
  POINT screen = place;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  const LPARAM where = MAKELPARAM(place.x, place.y);
  post(window, down, buttonFlag, where);
  post(window, up, 0, where);
  return screen;
}

void printTreeItems(Args args) {
  HWND tree = treeOf(args);
  for (const TreeItem& item : treeItems(tree)) {
    const std::wstring indent(2 * static_cast<std::size_t>(item.depth), L' ');
    print(indent + escape(itemText(tree, item.handle)));
  }
}

void printTreeSelected(Args args) {
  HWND tree = treeOf(args);
  const auto selected = nextItem(tree, TVGN_CARET, nullptr);
  const std::vector<TreeItem> items = treeItems(tree);
  const auto found = std::find_if(items.begin(), items.end(), [&](const TreeItem& i) { return i.handle == selected; });
  print(found == items.end() ? L"-1" : std::to_wstring(found - items.begin()));
}

// Posted: leaving a category may show a box, which would block a send.
void treeSelect(Args args) {
  HWND tree = treeOf(args);
  post(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(itemAt(tree, args[2])));
}

void treeClick(Args args) {
  HWND tree = treeOf(args);
  clickAt(tree, labelCentre(tree, itemAt(tree, args[2])), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void treeRightClick(Args args) {
  HWND tree = treeOf(args);
  const POINT place = args[2] == L"blank" ? blankPlace(tree) : labelCentre(tree, itemAt(tree, args[2]));
  const POINT screen = clickAt(tree, place, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
  print(std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y));
}

// The open menu's item INDEX (from 0), chosen with the keyboard: the first
// Down highlights item 0.
// Keys go to the menu window; until Return is posted nothing is chosen, so a
// menu that is gone by then closed without a choice. A key's release may find
// the menu already closed by the key itself.
void menuPick(Args args) {
  const long index = parseNumber(args[0], L"menu item index");
  if (index < 0) fail(L"no menu item " + args[0]);
  const Failure closed{L"the menu closed before an item was chosen", EXIT_MENU_CLOSED};
  HWND menu = nullptr;
  try {
    menu = waitTop(WindowSpec::parse(MENU_SPEC), true, MENU_WAIT_MS);
  } catch (const Failure&) {
    throw closed;
  }
  auto keyOrClosed = [menu, &closed](UINT key) {
    const auto scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (!PostMessageW(menu, WM_KEYDOWN, key, 1 | scan)) throw closed;
    PostMessageW(menu, WM_KEYUP, key, 1 | scan | (1LL << 30) | (1LL << 31));
  };
  for (long i = 0; i <= index; ++i) {
    keyOrClosed(VK_DOWN);
    Sleep(MENU_KEY_PAUSE_MS);
  }
  keyOrClosed(VK_RETURN);
}

// ---- List boxes

// The list box control WINDOW ID names.
HWND listOf(Args args) {
  HWND list = findControl(userWindow(args), args[1]);
  if (_wcsicmp(classOf(list).c_str(), WC_LISTBOXW) != 0) fail(L"control " + args[1] + L" is no list box");
  return list;
}

int listIndex(HWND list, std::wstring_view index) {
  const long at = parseNumber(index, L"line index");
  const LRESULT count = send(list, LB_GETCOUNT, 0, 0);
  if (at < 0 || at >= count) fail(L"no line " + std::wstring(index) + L": the list has " + std::to_wstring(count));
  return static_cast<int>(at);
}

// Wine marshals a list box's texts and rectangles between processes, as
// Windows does for the system's own list boxes.
std::wstring listLine(HWND list, int index) {
  const LRESULT length = send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) fail(L"the list gave no length for line " + std::to_wstring(index));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  if (copied == LB_ERR) fail(L"the list gave no text for line " + std::to_wstring(index));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

void printListLines(Args args) {
  HWND list = listOf(args);
  if (!(GetWindowLongW(list, GWL_STYLE) & LBS_HASSTRINGS) && (GetWindowLongW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED)) {
    fail(L"list " + args[1] + L" keeps no texts (its window draws them): copy a line to read it");
  }
  const LRESULT count = send(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) print(escape(listLine(list, i)));
}

void printListCount(Args args) { print(std::to_wstring(send(listOf(args), LB_GETCOUNT, 0, 0))); }

void printListSelected(Args args) {
  const LRESULT index = send(listOf(args), LB_GETCURSEL, 0, 0);
  print(index == LB_ERR ? L"-1" : std::to_wstring(index));
}

// A left click in the middle of the line, scrolled into view first.
void listClick(Args args) {
  HWND list = listOf(args);
  const int index = listIndex(list, args[2]);
  RECT rect{};
  RECT client{};
  GetClientRect(list, &client);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (send(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR) {
      fail(L"the list gave no rectangle for line " + args[2]);
    }
    if (rect.top >= client.top && rect.bottom <= client.bottom) break;
    send(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  }
  clickAt(list, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

// ---- Toolbars and enabled windows

// The middle of toolbar button INDEX (from 0), in the toolbar's client
// coordinates, read through memory lent in the program's process. A user can
// press only a button that shows: one outside the toolbar's client area is a
// failure.
POINT buttonCentre(HWND toolbar, std::wstring_view index) {
  const long at = parseNumber(index, L"button index");
  const LRESULT count = send(toolbar, TB_BUTTONCOUNT, 0, 0);
  if (at < 0 || at >= count) fail(L"no button " + std::wstring(index) + L": the toolbar has " + std::to_wstring(count));
  RemoteMemory memory(toolbar, sizeof(RECT));
  if (!send(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(at), memory.at()))
    fail(L"the toolbar gave no rectangle for button " + std::wstring(index));
  RECT rect{};
  memory.read(&rect, sizeof rect);
  const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  RECT client{};
  GetClientRect(toolbar, &client);
  if (!PtInRect(&client, centre)) fail(L"button " + std::wstring(index) + L" lies outside the toolbar");
  return centre;
}

// Pressed with the mouse where the button is drawn, so that the command is
// the one the toolbar gives that button. Nothing else may lie on top of it.
struct ToolbarButton {
  HWND toolbar;
  POINT centre;
};

ToolbarButton toolbarButton(Args args) {
  HWND toolbar = findControl(userWindow(args), args[1]);
  if (classOf(toolbar) != TOOLBARCLASSNAMEW) fail(L"control " + args[1] + L" is no toolbar");
  if (!IsWindowVisible(toolbar)) fail(L"the toolbar is hidden");
  const POINT centre = buttonCentre(toolbar, args[2]);
  POINT screen = centre;
  ClientToScreen(toolbar, &screen);
  if (WindowFromPoint(screen) != toolbar) fail(L"another window covers button " + args[2]);
  return {toolbar, centre};
}

void pressToolbarButton(const ToolbarButton& button) {
  clickAt(button.toolbar, button.centre, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void toolbarClick(Args args) { pressToolbarButton(toolbarButton(args)); }

void printChecked(Args args) {
  print(send(findControl(userWindow(args), args[1]), BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0");
}

void printEnabled(Args args) {
  HWND top = anyWindow(args);
  print(IsWindowEnabled(args.size() > 1 ? findControl(top, args[1]) : top) ? L"1" : L"0");
}

void printRect(const RECT& rect) {
  print(std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " + std::to_wstring(rect.right - rect.left) +
        L" " + std::to_wstring(rect.bottom - rect.top));
}

// A window's place on the screen; a control's in its window's client area.
void printPlace(Args args) {
  const HWND top = userWindow(args);
  RECT rect{};
  if (args.size() < 2) {
    GetWindowRect(top, &rect);
    return printRect(rect);
  }
  GetWindowRect(findControl(top, args[1]), &rect);
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
  printRect(rect);
}

void printClientSize(Args args) {
  RECT rect{};
  GetClientRect(userWindow(args), &rect);
  print(std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom));
}

// Where the client area begins inside the window's frame, as a screenshot of
// the window shows it: the caption and the left border lie before it.
void printClientOrigin(Args args) {
  const HWND top = userWindow(args);
  RECT frame{};
  GetWindowRect(top, &frame);
  POINT origin{};
  ClientToScreen(top, &origin);
  print(std::to_wstring(origin.x - frame.left) + L" " + std::to_wstring(origin.y - frame.top));
}

// As the user drags the frame to that outer size: the window may keep a
// larger one. Sent, so the size is taken when the command ends.
void resizeWindow(Args args) {
  const HWND top = userWindow(args);
  const int width = static_cast<int>(parseNumber(args[1], L"width"));
  const int height = static_cast<int>(parseNumber(args[2], L"height"));
  RECT rect{};
  GetWindowRect(top, &rect);
  SetWindowPos(top, nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void printStyle(Args args) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX",
           static_cast<unsigned long>(GetWindowLongW(findControl(userWindow(args), args[1]), GWL_STYLE)));
  print(text);
}

// Fails if such a window shows at any moment within MS.
void expectAbsent(Args args) {
  const WindowSpec wanted = WindowSpec::parse(args[0]);
  const DWORD ms = args.size() > 1 ? static_cast<DWORD>(parseNumber(args[1], L"milliseconds")) : 1000;
  if (waitFor(ms, [&] { return findTop(wanted, true) != nullptr; })) {
    fail(L"a " + wanted.describe() + L" is shown");
  }
}

// ---- The status bar and the clipboard

// The window's own controls in Z order (the order Tab and a search by class
// go through them), by their form names, one a line.
void printControls(Args args) {
  const HWND top = anyWindow(args);
  std::wstring lines;
  for (HWND control = GetWindow(top, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    lines += nameOf(top, control) + L"\n";
  }
  write(STD_OUTPUT_HANDLE, lines);
}

// 1 when the tree or toolbar has its image list, 0 when it has none. The
// handle belongs to the other process: only whether there is one is told.
void printHasImages(Args args) {
  HWND control = findControl(anyWindow(args), args[1]);
  const std::wstring kind = classOf(control);
  LRESULT list = 0;
  if (kind == WC_TREEVIEWW) {
    list = send(control, TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
  } else if (kind == TOOLBARCLASSNAMEW) {
    list = send(control, TB_GETIMAGELIST, 0, 0);
  } else {
    fail(L"control " + args[1] + L" is no tree or toolbar");
  }
  print(list ? L"1" : L"0");
}

HWND statusBar(Args args) {
  HWND bar = findControl(anyWindow(args), args[1]);
  if (classOf(bar) != STATUSCLASSNAMEW) fail(L"control " + args[1] + L" is no status bar");
  return bar;
}

// Part 0 of a status bar, read with one message, so that the length and the
// text belong together, into `memory` lent in the program's process with
// room for STATUS_TEXT_CHARS (the notebook's status texts are far shorter; a
// longer one fails the read). Nothing when the bar does not answer within
// `timeoutMs`.
constexpr std::size_t STATUS_TEXT_CHARS = 1024;
std::optional<std::wstring> tryStatusText(HWND bar, RemoteMemory& memory, UINT timeoutMs) {
  LRESULT answer = 0;
  if (!trySend(bar, SB_GETTEXTW, 0, memory.at(), timeoutMs, answer)) return std::nullopt;
  const std::size_t length = LOWORD(answer);
  if (length >= STATUS_TEXT_CHARS) fail(L"the status bar's text is longer than the driver reads");
  std::wstring text(length, L'\0');
  memory.read(text.data(), length * sizeof(wchar_t));
  return text;
}

void printStatusText(Args args) {
  HWND bar = statusBar(args);
  RemoteMemory memory(bar, STATUS_TEXT_CHARS * sizeof(wchar_t));
  const std::optional<std::wstring> text = tryStatusText(bar, memory, SEND_TIMEOUT_MS);
  if (!text) fail(L"the status bar did not answer");
  print(escape(*text));
}

// Another program may hold the clipboard open for a moment.
void openClipboard(HWND owner) {
  if (!waitFor(2000, [&] { return OpenClipboard(owner) != FALSE; })) fail(L"the clipboard stays open elsewhere");
}

std::wstring hexOf(const unsigned char* bytes, std::size_t size) {
  static constexpr wchar_t DIGITS[] = L"0123456789ABCDEF";
  std::wstring hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += DIGITS[bytes[i] >> 4];
    hex += DIGITS[bytes[i] & 0xF];
  }
  return hex;
}

// One line for a format the clipboard holds: "text TEXT" for Unicode text,
// "NAME HEX" for a registered format, nothing for the formats Windows makes
// from the text itself (CF_TEXT, CF_OEMTEXT, CF_LOCALE).
void printClipboardFormat(UINT format) {
  const HANDLE data = GetClipboardData(format);
  if (format == CF_UNICODETEXT) {
    const auto* text = static_cast<const wchar_t*>(data ? GlobalLock(data) : nullptr);
    if (!text) fail(L"the clipboard's text cannot be read");
    print(L"text " + escape(text));
    GlobalUnlock(data);
    return;
  }
  wchar_t name[256] = {};
  if (format < 0xC000 || !GetClipboardFormatNameW(format, name, 256)) return;
  const auto* bytes = static_cast<const unsigned char*>(data ? GlobalLock(data) : nullptr);
  print(std::wstring(name) + L" " + (bytes ? hexOf(bytes, GlobalSize(data)) : L"(no data)"));
  if (bytes) GlobalUnlock(data);
}

void printClipboard(Args) {
  openClipboard(nullptr);
  if (CountClipboardFormats() == 0) print(L"empty");
  for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
    printClipboardFormat(format);
  }
  CloseClipboard();
}

// As another program copies: the driver's own window owns the clipboard
// (with no owner, Windows refuses the data).
void copyText(Args args) {
  const std::wstring text = unescape(args[0]);
  HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!owner) fail(L"cannot make a window to own the clipboard");
  openClipboard(owner);
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (block) {
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(block)));
    GlobalUnlock(block);
  }
  const bool set = block && SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  DestroyWindow(owner);
  if (!set) fail(L"the clipboard refused the text");
}

// Keeps the window's thread busy for MS, as a long piece of work of its own
// would (a large save): the thread is suspended, so meanwhile it takes no
// message and gets no timer tick; afterwards it goes on where it was.
void holdBusy(Args args) {
  HWND top = userWindow(args);
  const DWORD ms = static_cast<DWORD>(parseNumber(args[1], L"milliseconds"));
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(top, nullptr));
  if (!thread) fail(L"cannot open the window's thread");
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
    CloseHandle(thread);
    fail(L"cannot suspend the window's thread");
  }
  const DWORD start = GetTickCount();
  // A held thread answers nothing: the proof that the hold took.
  DWORD_PTR result = 0;
  const bool answered = SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 300, &result) != 0;
  const DWORD spent = GetTickCount() - start;
  if (!answered && spent < ms) Sleep(ms - spent);
  ResumeThread(thread);
  CloseHandle(thread);
  if (answered) fail(L"the window still answers while its thread is held");
}

void run(Args args);

// The saved notice lives for a few hundred milliseconds, less than a driver
// takes to start, so the command that brings it may be given here: it runs
// once the watch is ready. Prints how long the notice was shown, then its text.
void watchNotice(Args args) {
  const DWORD ms = static_cast<DWORD>(parseNumber(args[0], L"milliseconds"));
  const WindowSpec wanted = WindowSpec::parse(NOTICE_SPEC);
  const ULONGLONG start = GetTickCount64();
  if (args.size() > 1) run(args.subspan(1));
  HWND notice = nullptr;
  const auto shown = [&] { return (notice = findTop(wanted, true)) != nullptr; };
  if (!waitFor(ms, shown, NOTICE_POLL_MS)) fail(L"no saved notice within " + std::to_wstring(ms) + L" ms");
  const ULONGLONG seen = GetTickCount64();
  // The label may come a moment after the window.
  std::wstring text;
  const auto gone = [&] {
    if (!IsWindow(notice) || !IsWindowVisible(notice)) return true;
    if (HWND label = GetDlgItem(notice, saved_notice_form::LABEL); label && text.empty()) text = tryTextOf(label);
    return false;
  };
  const DWORD left = ms - std::min<DWORD>(ms, static_cast<DWORD>(seen - start));
  if (!waitFor(left, gone, NOTICE_POLL_MS)) {
    fail(L"the saved notice is still shown " + std::to_wstring(ms) + L" ms after the command");
  }
  print(std::to_wstring(GetTickCount64() - seen) + L" " + escape(text));
}

// Runs FIRST (when given, up to "--"), then COMMAND the moment WINDOW shows,
// both in this process: for windows that show too briefly for a second
// driver start (the saved notice's 300 ms), and that FIRST may bring up.
void whenShown(Args args) {
  const WindowSpec wanted = WindowSpec::parse(args[0]);
  const DWORD ms = static_cast<DWORD>(parseNumber(args[1], L"milliseconds"));
  Args command = args.subspan(2);
  if (const auto dashes = std::find(command.begin(), command.end(), L"--"); dashes != command.end()) {
    run(command.first(static_cast<std::size_t>(dashes - command.begin())));
    command = command.subspan(static_cast<std::size_t>(dashes - command.begin()) + 1);
  }
  if (!waitFor(ms, [&] { return findTop(wanted, true) != nullptr; }, NOTICE_POLL_MS)) {
    fail(L"no " + wanted.describe() + L" within " + std::to_wstring(ms) + L" ms");
  }
  run(command);
}

// What a user sees during a long piece of work: from the moment COMMAND has
// run until a window UNTIL shows, every millisecond the status bar's text
// and whether BUTTON of DIALOG takes input, printed as "ENABLED TEXT" each
// time either changes. A sample the program is too busy to answer (its one
// long pause, the key derivation) is skipped.
constexpr UINT PROGRESS_SAMPLE_TIMEOUT_MS = 20;
constexpr DWORD PROGRESS_POLL_MS = 1;
void watchProgress(Args args) {
  HWND bar = statusBar(args);
  HWND button = findControl(userWindow(args.subspan(2)), args[3]);
  const WindowSpec until = WindowSpec::parse(args[4]);
  const DWORD ms = static_cast<DWORD>(parseNumber(args[5], L"milliseconds"));
  RemoteMemory memory(bar, STATUS_TEXT_CHARS * sizeof(wchar_t));
  if (args.size() > 6) run(args.subspan(6));
  std::wstring last;
  const auto ended = [&] {
    if (findTop(until, true)) return true;
    // The text first: the program answers only between two of its own
    // messages, and the button is read as it stands once the text is given.
    const std::optional<std::wstring> text = tryStatusText(bar, memory, PROGRESS_SAMPLE_TIMEOUT_MS);
    if (!text) return false;
    const bool enabled = IsWindowEnabled(button) != FALSE;
    std::wstring seen = (enabled ? L"1 " : L"0 ") + escape(*text);
    if (seen != last) {
      print(seen);
      last = std::move(seen);
    }
    return false;
  };
  if (!waitFor(ms, ended, PROGRESS_POLL_MS)) fail(L"no " + until.describe() + L" within " + std::to_wstring(ms) + L" ms");
}

// ---- Timings for the benchmark under Wine
//
// Each prints milliseconds with one decimal: from just before the act that
// starts the wait until the driver sees its outcome, polling every
// millisecond. The act is prepared first (windows found, memory lent) so
// that only the program's own work falls inside the time.

constexpr DWORD TIMING_POLL_MS = 1;
constexpr DWORD TIMING_WAIT_MS = 600000;

class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  double ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_{};
  LARGE_INTEGER start_{};
};

std::wstring formatMs(double ms) {
  wchar_t text[32];
  std::swprintf(text, std::size(text), L"%.1f", ms);
  return text;
}

DWORD timingWaitMs(Args args, std::size_t index) {
  return index < args.size() ? static_cast<DWORD>(parseNumber(args[index], L"milliseconds")) : TIMING_WAIT_MS;
}

// Size and last write of a file, read without opening it, so that the watch
// never holds a handle that could stand in the way of a replace. Empty while
// the file is missing.
struct FileStamp {
  DWORD sizeHigh, sizeLow;
  FILETIME written;
  bool operator==(const FileStamp& other) const {
    return sizeHigh == other.sizeHigh && sizeLow == other.sizeLow && CompareFileTime(&written, &other.written) == 0;
  }
};

std::optional<FileStamp> stampOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return FileStamp{data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime};
}

// From the press of toolbar button INDEX until FILE is another file than
// before (the save replaces it whole, so its last write moves on).
void timeSave(Args args) {
  const std::wstring file = args[3];
  const std::optional<FileStamp> before = stampOf(file);
  if (!before) fail(L"cannot read the state of " + file);
  const ToolbarButton button = toolbarButton(args);
  const Stopwatch watch;
  pressToolbarButton(button);
  const auto replaced = [&] {
    const std::optional<FileStamp> now = stampOf(file);
    return now && !(*now == *before);
  };
  if (!waitFor(timingWaitMs(args, 4), replaced, TIMING_POLL_MS)) fail(file + L" was not replaced");
  print(formatMs(watch.ms()));
}

void writeWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(L"cannot create " + path);
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  if (!ok) fail(L"cannot write " + path);
}

// The first part of the save's floor: the editor's whole text read from
// this process (Wine carries WM_GETTEXT's text across) and converted to GBK
// once, as a save must. The GBK bytes go to OUTFILE, outside the time, for
// the cipher and write part.
void timeReadText(Args args) {
  HWND control = findControl(userWindow(args), args[1]);
  const Stopwatch watch;
  const auto length = static_cast<std::size_t>(send(control, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  const auto got = static_cast<std::size_t>(
      send(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
  text.resize(std::min(got, length));
  const std::optional<std::string> gbk = narrowToGbk(text);
  const double ms = watch.ms();
  if (!gbk) fail(L"the text has characters that GBK cannot hold");
  writeWholeFile(args[2], *gbk);
  print(formatMs(ms) + L" " + std::to_wstring(gbk->size()));
}

// From process creation until WINDOW is visible; the program is ended then.
// EXE starts in its own folder, as a user starts it.
void timeStart(Args args) {
  const WindowSpec wanted = WindowSpec::parse(args[0]);
  if (findTop(wanted, false)) fail(L"a " + wanted.describe() + L" exists before the start");
  const std::wstring exe = args[1];
  const std::size_t slash = exe.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"." : exe.substr(0, slash);
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const Stopwatch watch;
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &process)) {
    fail(L"cannot start " + exe);
  }
  const bool shown = waitFor(
      timingWaitMs(args, 2), [&] { return findTop(wanted, true) != nullptr; }, TIMING_POLL_MS);
  const double ms = watch.ms();
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, DEFAULT_WAIT_MS);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!shown) fail(L"no visible " + wanted.describe());
  print(formatMs(ms));
}

// From the press of button ID in WINDOW until a visible window has exactly
// CAPTION (the main window takes its working caption after the login).
void timeCaption(Args args) {
  HWND button = findControl(userWindow(args), args[1]);
  const WindowSpec wanted = WindowSpec::parse(args[2]);
  const Stopwatch watch;
  post(button, BM_CLICK, 0, 0);
  if (!waitFor(
          timingWaitMs(args, 3), [&] { return findTop(wanted, true) != nullptr; }, TIMING_POLL_MS)) {
    fail(L"no visible " + wanted.describe());
  }
  print(formatMs(watch.ms()));
}

// From the press of button ID in WINDOW until list LIST of that window has
// COUNT lines: a search whose last line is listed.
void timeListLines(Args args) {
  HWND top = userWindow(args);
  HWND button = findControl(top, args[1]);
  HWND list = findControl(top, args[2]);
  const long count = parseNumber(args[3], L"count");
  if (send(list, LB_GETCOUNT, 0, 0) >= count) fail(L"the list has that many lines already");
  const Stopwatch watch;
  post(button, BM_CLICK, 0, 0);
  if (!waitFor(
          timingWaitMs(args, 4), [&] { return send(list, LB_GETCOUNT, 0, 0) >= count; }, TIMING_POLL_MS)) {
    fail(L"the list did not reach " + args[3] + L" lines");
  }
  print(formatMs(watch.ms()));
}

// A rich edit's selection through EM_EXGETSEL, whose positions go beyond
// the 65,535 that EM_GETSEL can report.
CHARRANGE selectionOf(HWND editor, RemoteMemory& memory) {
  send(editor, EM_EXGETSEL, 0, memory.at());
  CHARRANGE range{};
  memory.read(&range, sizeof range);
  return range;
}

// From KEY posted to the editor until its selection moves; prints the time,
// then where the selection went: MS START END.
void timeSearch(Args args) {
  HWND editor = findControl(userWindow(args), args[1]);
  const UINT key = parseKey(args[2]);
  RemoteMemory memory(editor, sizeof(CHARRANGE));
  const CHARRANGE before = selectionOf(editor, memory);
  CHARRANGE now = before;
  const Stopwatch watch;
  pressKey(editor, key);
  const auto moved = [&] {
    now = selectionOf(editor, memory);
    return now.cpMin != before.cpMin || now.cpMax != before.cpMax;
  };
  if (!waitFor(timingWaitMs(args, 3), moved, TIMING_POLL_MS)) fail(L"the selection did not move");
  print(formatMs(watch.ms()) + L" " + std::to_wstring(now.cpMin) + L" " + std::to_wstring(now.cpMax));
}

// From the selection of tree item INDEX until the editor shows TEXT: the
// switch, with the save of the category left when its notes were edited.
// The editor is found afresh each time: showing other notes may put a new
// editor in the old one's place.
void timeSwitch(Args args) {
  HWND top = userWindow(args);
  HWND tree = treeOf(args);
  const HTREEITEM item = itemAt(tree, args[2]);
  const std::wstring& wanted = args[4];
  std::wstring shown;
  const auto showsText = [&] {
    try {
      shown = tryTextOf(findControl(top, args[3]));
    } catch (const Failure&) {
      shown.clear();  // between one editor and the next
    }
    return shown == wanted;
  };
  if (showsText()) fail(L"the editor shows the text already");
  const Stopwatch watch;
  post(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  if (!waitFor(timingWaitMs(args, 5), showsText, TIMING_POLL_MS)) {
    fail(L"the editor shows \"" + escape(shown) + L"\", not the text");
  }
  print(formatMs(watch.ms()));
}

// From the press of button ID in WINDOW (a box's OK or Yes) until the tree
// has another number of items; with a FILE (not "-"), also until FILE is
// gone, watched without opening it so the watch never holds it. Prints
// TREE_MS [FILE_MS].
void timeTreeChange(Args args) {
  HWND button = findControl(userWindow(args), args[1]);
  HWND tree = treeOf(args.subspan(2));
  const std::optional<std::wstring> file = args[4] == L"-" ? std::nullopt : std::optional(args[4]);
  const LRESULT before = send(tree, TVM_GETCOUNT, 0, 0);
  std::optional<double> treeMs;
  std::optional<double> fileMs;
  const Stopwatch watch;
  post(button, BM_CLICK, 0, 0);
  const auto done = [&] {
    LRESULT now = before;
    if (!treeMs && trySend(tree, TVM_GETCOUNT, 0, 0, SEND_TIMEOUT_MS, now) && now != before) treeMs = watch.ms();
    if (file && !fileMs && GetFileAttributesW(file->c_str()) == INVALID_FILE_ATTRIBUTES) fileMs = watch.ms();
    return treeMs && (!file || fileMs);
  };
  if (!waitFor(timingWaitMs(args, 5), done, TIMING_POLL_MS)) {
    fail(treeMs ? *file + L" is still there" : L"the tree kept its number of items");
  }
  print(formatMs(*treeMs) + (fileMs ? L" " + formatMs(*fileMs) : L""));
}

// The key derivation a login with password encryption waits for, on its
// own: Argon2id of PASSWORD (as GBK, as the login box gives it) with the
// 16-byte SALT (hex) at the cost the program writes every notebook with,
// through the same libgcrypt. Prints "MS MEMORY_KIB PASSES LANES KEY", the
// key in hex, so that a check can derive the same elsewhere.
void timeKdf(Args args) {
  const std::optional<std::string> password = narrowToGbk(args[0]);
  if (!password) fail(L"the password has characters that GBK cannot hold");
  std::array<unsigned char, chengyu::SALT_SIZE> salt{};
  if (args[1].size() != 2 * salt.size()) fail(L"the salt is not " + std::to_wstring(salt.size()) + L" bytes in hex");
  for (std::size_t i = 0; i < salt.size(); ++i) {
    salt[i] = static_cast<unsigned char>(parseNumber(L"0x" + args[1].substr(2 * i, 2), L"salt"));
  }
  if (!chengyu::startCrypto()) fail(L"libgcrypt could not be started");
  const chengyu::KdfCost cost = chengyu::WRITE_COST;
  chengyu::SecretKey key;
  const Stopwatch watch;
  const bool derived = chengyu::deriveKey(*password, salt, cost, key);
  const double ms = watch.ms();
  if (!derived) fail(L"the key could not be derived");
  print(formatMs(ms) + L" " + std::to_wstring(cost.memoryKiB) + L" " + std::to_wstring(cost.passes) + L" " +
        std::to_wstring(cost.lanes) + L" " + hexOf(key.bytes.data(), key.bytes.size()));
}

// Selects START..END through EM_EXSETSEL (beyond 65,535 too).
void selectFar(Args args) {
  HWND editor = findControl(userWindow(args), args[1]);
  const CHARRANGE range{parseNumber(args[2], L"start"), parseNumber(args[3], L"end")};
  RemoteMemory memory(editor, sizeof range);
  memory.write(&range, sizeof range);
  send(editor, EM_EXSETSEL, 0, memory.at());
}

void printFarSelection(Args args) {
  HWND editor = findControl(userWindow(args), args[1]);
  RemoteMemory memory(editor, sizeof(CHARRANGE));
  const CHARRANGE range = selectionOf(editor, memory);
  print(std::to_wstring(range.cpMin) + L" " + std::to_wstring(range.cpMax));
}

// The mouse pointer moved over the middle of the control, the window in
// front: prints the cursor the program set there once it no longer
// changes, as a number to compare with the cursor over other controls
// (cursors are the program's own objects, not to be named from here).
void printCursorOver(Args args) {
  HWND top = userWindow(args);
  HWND control = findControl(top, args[1]);
  SetForegroundWindow(top);
  RECT r{};
  GetWindowRect(control, &r);
  // Two moves, so that the pointer surely crosses into the control.
  SetCursorPos(r.left + 2, r.top + 2);
  Sleep(100);
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  HCURSOR last = nullptr;
  const bool settled = waitFor(DEFAULT_WAIT_MS, [&] {
    Sleep(100);
    CURSORINFO info{};
    info.cbSize = sizeof info;
    const HCURSOR now = GetCursorInfo(&info) ? info.hCursor : nullptr;
    const bool same = now && now == last;
    last = now;
    return same;
  });
  if (!settled) fail(L"no cursor settled over the control");
  print(std::to_wstring(reinterpret_cast<UINT_PTR>(last)));
}

// The character format new text gets in the rich edit: "FACE POINTS COLOUR",
// COLOUR "auto" or the red, green and blue in hex.
void printEditorFormat(Args args) {
  HWND editor = findControl(userWindow(args), args[1]);
  RemoteMemory memory(editor, sizeof(CHARFORMAT2W));
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  memory.write(&format, sizeof format);
  send(editor, EM_GETCHARFORMAT, SCF_DEFAULT, memory.at());
  memory.read(&format, sizeof format);
  wchar_t colour[8];
  swprintf(colour, 8, L"%02x%02x%02x", GetRValue(format.crTextColor), GetGValue(format.crTextColor),
           GetBValue(format.crTextColor));
  print(std::wstring(format.szFaceName) + L" " + std::to_wstring(format.yHeight / 20) + L" " +
        ((format.dwEffects & CFE_AUTOCOLOR) ? L"auto" : colour));
}

struct Command {
  std::wstring_view name;
  std::size_t minArgs, maxArgs;
  void (*handler)(Args);
  std::wstring_view params;
  std::wstring_view help;
};

constexpr std::size_t ANY = 64;

constexpr Command COMMANDS[] = {
    {L"wait-window", 1, 2, waitWindow, L"WINDOW [MS]", L"wait until it is shown"},
    {L"wait-gone", 1, 2, waitGone, L"WINDOW [MS]", L"wait until no such window is shown"},
    {L"get-text", 1, 2, getText, L"WINDOW [ID]", L"print the caption, or the control's text"},
    {L"set-text", 3, 3, setText, L"WINDOW ID TEXT", L"replace the control's text"},
    {L"type", 3, 3, typeText, L"WINDOW ID TEXT", L"replace the edit's selection with TEXT"},
    {L"click", 2, 2, clickButton, L"WINDOW ID", L"press the button"},
    {L"toolbar-click", 3, 3, toolbarClick, L"WINDOW ID INDEX",
     L"left-click toolbar button INDEX (from 0) at its place"},
    {L"enabled", 1, 2, printEnabled, L"WINDOW [ID]", L"print 1 or 0: does it take input"},
    {L"checked", 2, 2, printChecked, L"WINDOW ID", L"print 1 or 0: is the check box ticked"},
    {L"command", 2, 2, postCommand, L"WINDOW COMMAND",
     L"post WM_COMMAND: a toolbar button's or menu item's text, or an id (toolbars: toolbar-click)"},
    {L"key", 3, 3, pressKeyIn, L"WINDOW ID KEY", L"press KEY: RETURN, ESCAPE, F3, A, 0x41..."},
    {L"key-with", 4, 4, keyWith, L"MODS WINDOW ID KEY",
     L"press KEY with MODS held (ctrl, shift, ctrl+shift), as real input to the control"},
    {L"sys-close", 1, 1, sysClose, L"WINDOW", L"close it from the system menu, as Alt+F4 does"},
    {L"close", 1, 1, closeWindow, L"WINDOW", L"post WM_CLOSE"},
    {L"message-box", 1, 2, printMessageBox, L"CAPTION [MS]", L"wait for a message box, print its text"},
    {L"answer", 2, 2, answerBox, L"CAPTION BUTTON", L"press a message box's button: OK, CANCEL, YES, NO or its id"},
    {L"selection", 2, 2, printSelection, L"WINDOW ID", L"print the edit's selection: START END"},
    {L"select", 4, 4, selectRange, L"WINDOW ID START END", L"select in the edit (-1 ends)"},
    {L"focus", 1, 1, printFocus, L"WINDOW", L"print the name (else id) of the control with the focus, window or none"},
    {L"visible", 1, 2, printVisible, L"WINDOW [ID]", L"print 1 or 0"},
    {L"query-end-session", 1, 2, queryEndSession, L"WINDOW [MS]", L"ask it to let the user log off, print 1 or 0"},
    {L"end-session", 2, 2, endSession, L"WINDOW 0|1", L"tell it whether the session ends"},
    {L"query-close-app", 1, 2, queryCloseApp, L"WINDOW [MS]",
     L"as query-end-session, from the restart manager (ENDSESSION_CLOSEAPP)"},
    {L"end-close-app", 2, 2, endCloseApp, L"WINDOW 0|1", L"as end-session, with ENDSESSION_CLOSEAPP"},
    {L"watch-notice", 1, ANY, watchNotice, L"MS [COMMAND...]", L"run COMMAND, print \"MS TEXT\" of the saved notice"},
    {L"when-shown", 3, ANY, whenShown, L"WINDOW MS [FIRST... --] COMMAND...",
     L"run FIRST, wait for WINDOW, then run COMMAND at once"},
    {L"watch-progress", 6, ANY, watchProgress, L"WINDOW BAR DIALOG BUTTON UNTIL MS [COMMAND...]",
     L"run COMMAND, print \"ENABLED TEXT\" of BAR and BUTTON at each change until UNTIL shows"},
    {L"absent", 1, 2, expectAbsent, L"WINDOW [MS]", L"fail if it shows within MS (1000)"},
    {L"tree-items", 2, 2, printTreeItems, L"WINDOW ID", L"print the tree's items depth-first, two blanks per level"},
    {L"tree-selected", 2, 2, printTreeSelected, L"WINDOW ID", L"print the selected item's index, -1 none"},
    {L"tree-select", 3, 3, treeSelect, L"WINDOW ID INDEX", L"select the item (TVM_SELECTITEM)"},
    {L"tree-click", 3, 3, treeClick, L"WINDOW ID INDEX", L"left-click the item's label"},
    {L"tree-rclick", 3, 3, treeRightClick, L"WINDOW ID INDEX|blank",
     L"right-click the item's label, or below the items; print the screen's X Y"},
    {L"place", 1, 2, printPlace, L"WINDOW [ID]",
     L"print its screen place, or the control's in the client area: LEFT TOP WIDTH HEIGHT"},
    {L"client-size", 1, 1, printClientSize, L"WINDOW", L"print its client area's WIDTH HEIGHT"},
    {L"client-origin", 1, 1, printClientOrigin, L"WINDOW", L"print X Y of its client area's corner inside its frame"},
    {L"resize", 3, 3, resizeWindow, L"WINDOW WIDTH HEIGHT", L"give it that outer size (SetWindowPos)"},
    {L"style", 2, 2, printStyle, L"WINDOW ID", L"print the control's window style in hex"},
    {L"menu-pick", 1, 1, menuPick, L"INDEX", L"choose item INDEX (from 0) of the open pop-up menu (3: closed)"},
    {L"controls", 1, 1, printControls, L"WINDOW", L"print its controls' names in Z order, one a line"},
    {L"has-images", 2, 2, printHasImages, L"WINDOW ID", L"print 1 when the tree or toolbar has its image list, else 0"},
    {L"status-text", 2, 2, printStatusText, L"WINDOW ID", L"print the status bar's text"},
    {L"clipboard", 0, 0, printClipboard, L"",
     L"print the clipboard: \"text TEXT\", \"NAME HEX\" per registered format, or empty"},
    {L"copy-text", 1, 1, copyText, L"TEXT", L"put TEXT on the clipboard, as another program copies"},
    {L"hold-busy", 2, 2, holdBusy, L"WINDOW MS",
     L"hold its thread still for MS, as a long piece of work would: no message, no timer"},
    {L"list-lines", 2, 2, printListLines, L"WINDOW ID", L"print the list box's lines, one a line"},
    {L"list-count", 2, 2, printListCount, L"WINDOW ID", L"print the number of the list box's lines"},
    {L"list-selected", 2, 2, printListSelected, L"WINDOW ID", L"print the selected line's index, -1 none"},
    {L"list-click", 3, 3, listClick, L"WINDOW ID INDEX", L"left-click line INDEX (from 0) of the list box"},
    {L"session-change", 2, 2, sessionChange, L"WINDOW CHANGE",
     L"post WM_WTSSESSION_CHANGE: 7 locked, 2 and 4 disconnected"},
    {L"far-selection", 2, 2, printFarSelection, L"WINDOW ID",
     L"print the rich edit's selection through EM_EXGETSEL: START END"},
    {L"cursor-over", 2, 2, printCursorOver, L"WINDOW ID",
     L"move the mouse over the control, print the cursor shown there as a number"},
    {L"editor-format", 2, 2, printEditorFormat, L"WINDOW ID",
     L"print the rich edit's format for new text: FACE POINTS COLOUR (auto or rrggbb)"},
    {L"far-select", 4, 4, selectFar, L"WINDOW ID START END", L"select in the rich edit through EM_EXSETSEL"},
    {L"time-save", 4, 5, timeSave, L"WINDOW ID INDEX FILE [MS]",
     L"press toolbar button INDEX, print the ms until FILE is replaced"},
    {L"time-read-text", 3, 3, timeReadText, L"WINDOW ID OUTFILE",
     L"read the control's text as GBK into OUTFILE, print \"MS BYTES\" of the read"},
    {L"time-start", 2, 3, timeStart, L"WINDOW EXE [MS]",
     L"start EXE, print the ms until WINDOW is visible, then end EXE"},
    {L"time-caption", 3, 4, timeCaption, L"WINDOW ID CAPTION [MS]",
     L"press the button, print the ms until a visible window has CAPTION"},
    {L"time-list-lines", 4, 5, timeListLines, L"WINDOW ID LIST COUNT [MS]",
     L"press the button, print the ms until the list box has COUNT lines"},
    {L"time-search", 3, 4, timeSearch, L"WINDOW ID KEY [MS]",
     L"post KEY to the rich edit, print \"MS START END\" once its selection moved"},
    {L"time-switch", 5, 6, timeSwitch, L"WINDOW TREE INDEX EDITOR TEXT [MS]",
     L"select tree item INDEX, print the ms until the editor shows TEXT"},
    {L"time-kdf", 2, 2, timeKdf, L"PASSWORD SALT",
     L"derive a key as the login does, print \"MS MEMORY_KIB PASSES LANES KEY\""},
    {L"time-tree-change", 5, 6, timeTreeChange, L"WINDOW ID MAIN TREE FILE|- [MS]",
     L"press the button, print the ms until the tree's count changes, and until FILE is gone"},
};

void usage() {
  std::wstring text =
      L"usage: e2e_driver COMMAND ARGS...\n"
      L"WINDOW: an exact caption, or class:NAME.\n"
      L"ID: the control's name in its window's form (编辑框2), class:NAME, focus (the control with\n"
      L"the keyboard focus), window (the window itself), or a control id (0: the window).\n"
      L"Texts in and out use the escapes \\r \\n \\t \\\\. Waits default to 10000 ms.\n";
  for (const Command& c : COMMANDS) {
    std::wstring line = L"  " + std::wstring(c.name) + L" " + std::wstring(c.params);
    line.resize(std::max<std::size_t>(line.size(), 42), L' ');
    text += line + L"  " + std::wstring(c.help) + L"\n";
  }
  write(STD_ERROR_HANDLE, text);
}

struct UsageError {};

void run(Args args) {
  if (args.empty()) throw UsageError{};
  for (const Command& c : COMMANDS) {
    if (c.name != args[0]) continue;
    const std::size_t count = args.size() - 1;
    if (count < c.minArgs || count > c.maxArgs) throw UsageError{};
    c.handler(args.subspan(1));
    return;
  }
  throw UsageError{};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  try {
    run(args);
    return 0;
  } catch (const UsageError&) {
    usage();
    return EXIT_USAGE;
  } catch (const Failure& failure) {
    std::wstring line = L"e2e_driver:";
    for (const std::wstring& arg : args) line += L" " + arg;
    write(STD_ERROR_HANDLE, line + L": " + failure.message + L"\n");
    return failure.exitCode;
  }
}

/*
 * Runs the thread's message loops, the main one and nested modal ones, and keeps a stack of modal
 * levels so that the innermost can be ended the way an absent user would end it. Every message
 * goes through dispatch in this order: Esc, then the main window's shortcut table while that
 * window is enabled, then shortcuts forwarded from a modal window above it, then dialog
 * navigation. Messages held back during a modal level are posted when a level ends. Those queued
 * for the main loop are sent after each message it dispatches.
 */
#include "message_pump_win32.h"

#include <algorithm>
#include <string_view>

namespace chengyu::win32 {

// Shortcut specs name keys by their own constants, which acceleratorOf passes on unchanged, so
// they must equal the Win32 codes.
static_assert(VIRTUAL_INSERT == VK_INSERT && VIRTUAL_DELETE == VK_DELETE && VIRTUAL_F3 == VK_F3);

namespace {

ACCEL acceleratorOf(const ShortcutSpec& key) {
  // Alt is never set, so every shortcut in the table needs Alt up.
  BYTE flags = FVIRTKEY;
  if (key.modifiers & CTRL) flags |= FCONTROL;
  if (key.modifiers & SHIFT) flags |= FSHIFT;
  return {flags, static_cast<WORD>(key.key), static_cast<WORD>(key.command)};
}

// The modifiers held now, as an accelerator table compares them: Alt too.
bool modifiersHeld(unsigned modifiers) {
  // A negative SHORT from GetKeyState, its high bit set, means the key is down.
  const auto down = [](int key) { return GetKeyState(key) < 0; };
  return down(VK_CONTROL) == ((modifiers & CTRL) != 0) && down(VK_SHIFT) == ((modifiers & SHIFT) != 0) &&
         !down(VK_MENU);
}

}  // namespace

MessagePump::~MessagePump() {
  if (keys_) DestroyAcceleratorTable(keys_);
}

void MessagePump::setMainWindow(HWND main, std::span<const ShortcutSpec> keys) {
  main_ = main;
  // The main window may be set again, but the table and keysFromAbove_ come from the first call's
  // keys only.
  if (keys_) return;
  std::vector<ACCEL> accelerators;
  for (const ShortcutSpec& key : keys) {
    accelerators.push_back(acceleratorOf(key));
    if (key.reach == KeyReach::AlsoFromWindowsAbove) keysFromAbove_.push_back(key);
  }
  keys_ = CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size()));
}

int MessagePump::run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    dispatch(msg);
    // Swapped out before sending, so a posting queued while one is handled waits for the next
    // message instead of growing the list being walked.
    std::vector<Posting> postings;
    postings.swap(fromMainLoop_);
    for (const Posting& posting : postings) SendMessageW(posting.window, posting.message, posting.w, FROM_MAIN_LOOP);
  }
  return static_cast<int>(msg.wParam);
}

void MessagePump::runUntilGone(HWND window, ModalKind kind) {
  const Level level(*this, {window, kind});
  MSG msg;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // A WM_QUIT seen in a modal loop is posted again so that the loops outside it end too; a -1 is
    // skipped while the window exists.
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got > 0) dispatch(msg);
  }
}

namespace {

// The box level waiting for its box to be made: a hook procedure is given
// no context. Set from the level's start until the box exists.
struct AwaitedBox {
  std::vector<ModalLevel>* levels = nullptr;
  std::size_t index = 0;
};
// Thread-local because a thread-specific CBT hook runs on the thread that set it.
thread_local AwaitedBox awaitedBox;

bool isDialogBox(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring_view(name) == L"#32770";
}

// The answer of a user who is not there: No where there is one, else
// Cancel, else OK.
int absentAnswer(HWND box) {
  for (const int id : {IDNO, IDCANCEL}) {
    if (GetDlgItem(box, id)) return id;
  }
  return IDOK;
}

}  // namespace

// index_ is the level's slot before the push; levels must end in the reverse order they start,
// since leaveLevel pops the last.
MessagePump::Level::Level(MessagePump& pump, ModalLevel level) : pump_(pump), index_(pump.levels_.size()) {
  pump_.levels_.push_back(level);
  if (level.window || level.kind != ModalKind::Box) return;
  hook_ = SetWindowsHookExW(WH_CBT, watchCreation, nullptr, GetCurrentThreadId());
  if (hook_) awaitedBox = {&pump_.levels_, index_};
}

MessagePump::Level::~Level() {
  if (awaitedBox.levels == &pump_.levels_ && awaitedBox.index == index_) awaitedBox = {};
  if (hook_) UnhookWindowsHookEx(hook_);
  pump_.leaveLevel();
}

LRESULT CALLBACK MessagePump::Level::watchCreation(int code, WPARAM w, LPARAM l) {
  const auto window = reinterpret_cast<HWND>(w);
  // Child dialogs are passed over. The first top-level dialog made is taken as the box, and
  // clearing awaitedBox keeps later dialogs from replacing it.
  if (code == HCBT_CREATEWND && awaitedBox.levels && isDialogBox(window) &&
      !(reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs->style & WS_CHILD)) {
    (*awaitedBox.levels)[awaitedBox.index].window = window;
    awaitedBox = {};
  }
  return CallNextHookEx(nullptr, code, w, l);
}

void MessagePump::leaveLevel() {
  // Each level's end posts the held-back messages, not only the outermost one's.
  levels_.pop_back();
  std::vector<Posting> postings;
  postings.swap(afterModal_);
  for (const Posting& posting : postings) PostMessageW(posting.window, posting.message, posting.w, 0);
}

void MessagePump::addPosting(std::vector<Posting>& postings, HWND window, UINT message, WPARAM w) {
  for (const auto& p : postings) {
    if (p.window == window && p.message == message && p.w == w) return;
  }
  postings.push_back({window, message, w});
}

void MessagePump::postWhenModalEnds(HWND window, UINT message, WPARAM w) { addPosting(afterModal_, window, message, w); }

void MessagePump::sendFromMainLoop(HWND window, UINT message, WPARAM w) { addPosting(fromMainLoop_, window, message, w); }

void MessagePump::endInnermost() {
  const ModalLevel* level = innermost();
  if (!level) return;
  if (level->kind == ModalKind::Tracking) {
    EndMenu();
    if (main_) SendMessageW(main_, WM_CANCELMODE, 0, 0);  // ends moving or sizing
    return;
  }
  // A box whose window has not been seen yet is left running.
  if (!level->window) return;
  const int answer = isDialogBox(level->window) ? absentAnswer(level->window) : IDCANCEL;
  // Posted like a click on that button, with its handle as lParam: a Yes/No box gets IDNO, an
  // OK-only box gets IDOK.
  PostMessageW(level->window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(level->window, answer)));
}

// A shortcut key that reaches further, pressed in a window of ours open over
// the main window: the main window takes it as its own keyboard command.
bool MessagePump::forwardKey(const MSG& msg, HWND root) {
  if (msg.message != WM_KEYDOWN || !main_ || root == main_) return false;
  const auto pressed = std::find_if(keysFromAbove_.begin(), keysFromAbove_.end(), [&msg](const ShortcutSpec& key) {
    return msg.wParam == static_cast<WPARAM>(key.key) && modifiersHeld(key.modifiers);
  });
  if (pressed == keysFromAbove_.end()) return false;
  const ModalLevel* level = innermost();
  // Forwarded only when the pressing window is itself the innermost modal window, not a box or a
  // window beneath another.
  if (!level || level->kind != ModalKind::Window || level->window != root) return false;
  PostMessageW(main_, WM_COMMAND, MAKEWPARAM(pressed->command, 1), 0);
  return true;
}

void MessagePump::dispatch(MSG& msg) {
  const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Esc is always consumed here; while the main window is disabled under a modal window, it does
  // nothing.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && root) {
    // No control of ours claims Esc: it closes the main window and cancels
    // other windows that answer IDCANCEL (the login window does not).
    if (root != main_) {
      SendMessageW(root, WM_COMMAND, IDCANCEL, 0);
    } else if (IsWindowEnabled(main_)) {
      PostMessageW(main_, WM_CLOSE, 0, 0);
    }
    return;
  }
  if (root && root == main_ && keys_ && IsWindowEnabled(main_) && TranslateAcceleratorW(main_, keys_, &msg)) {
    return;
  }
  if (root && forwardKey(msg, root)) return;
  if (root && (GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsDialogMessageW(root, &msg)) {
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

namespace {
constexpr wchar_t MODAL_OWNER[] = L"ChengyuModalOwner";
}

void runModal(MessagePump& pump, HWND window, HWND owner, ModalKind kind) {
  const HWND focus = GetFocus();
  // An owner already disabled by an outer level stays disabled; this level re-enables only what it
  // disabled itself.
  const bool disablesOwner = owner && IsWindowEnabled(owner);
  if (disablesOwner) {
    EnableWindow(owner, FALSE);
    // Kept on the window so that endModal can enable the owner before the window is destroyed,
    // leaving the owner able to take the activation.
    SetPropW(window, MODAL_OWNER, owner);
  }
  pump.runUntilGone(window, kind);
  if (disablesOwner) EnableWindow(owner, TRUE);
  if (owner && IsWindowVisible(owner)) {
    SetForegroundWindow(owner);
    if (focus && IsWindow(focus) && IsChild(owner, focus)) SetFocus(focus);
  }
}

void endModal(HWND window) {
  if (const auto owner = static_cast<HWND>(RemovePropW(window, MODAL_OWNER))) EnableWindow(owner, TRUE);
  DestroyWindow(window);
}

}  // namespace chengyu::win32

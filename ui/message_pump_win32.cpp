#include "message_pump_win32.h"

#include <string_view>

#include "main_form.h"

namespace chengyu::win32 {

MessagePump::~MessagePump() {
  if (keys_) DestroyAcceleratorTable(keys_);
}

void MessagePump::setMainWindow(HWND main) {
  main_ = main;
  if (!keys_) {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'S', main_form::KEY_SAVE},       {FVIRTKEY | FCONTROL, 'F', main_form::KEY_FIND},
        {FVIRTKEY, VK_F3, main_form::KEY_FIND_NEXT},           {FVIRTKEY | FCONTROL, 'C', main_form::KEY_COPY},
        {FVIRTKEY | FCONTROL, VK_INSERT, main_form::KEY_COPY}, {FVIRTKEY | FCONTROL, 'X', main_form::KEY_CUT},
        {FVIRTKEY | FSHIFT, VK_DELETE, main_form::KEY_CUT},    {FVIRTKEY | FCONTROL, 'H', main_form::KEY_HISTORY},
        {FVIRTKEY | FCONTROL, 'G', main_form::KEY_GENERATE},   {FVIRTKEY | FCONTROL, 'L', main_form::KEY_LOCK},
    };
    keys_ = CreateAcceleratorTableW(keys, static_cast<int>(sizeof keys / sizeof keys[0]));
  }
}

int MessagePump::run() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    dispatch(msg);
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
  if (code == HCBT_CREATEWND && awaitedBox.levels && isDialogBox(window) &&
      !(reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs->style & WS_CHILD)) {
    (*awaitedBox.levels)[awaitedBox.index].window = window;
    awaitedBox = {};
  }
  return CallNextHookEx(nullptr, code, w, l);
}

void MessagePump::leaveLevel() {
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
  if (!level->window) return;
  const int answer = isDialogBox(level->window) ? absentAnswer(level->window) : IDCANCEL;
  PostMessageW(level->window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(level->window, answer)));
}

// Ctrl+L pressed in a window of ours open over the main window: the main
// window takes it as its own keyboard command.
bool MessagePump::forwardLockKey(const MSG& msg, HWND root) {
  if (msg.message != WM_KEYDOWN || msg.wParam != 'L' || !main_ || root == main_) return false;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return false;
  const ModalLevel* level = innermost();
  if (!level || level->kind != ModalKind::Window || level->window != root) return false;
  PostMessageW(main_, WM_COMMAND, MAKEWPARAM(main_form::KEY_LOCK, 1), 0);
  return true;
}

void MessagePump::dispatch(MSG& msg) {
  const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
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
  if (root && forwardLockKey(msg, root)) return;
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
  const bool disablesOwner = owner && IsWindowEnabled(owner);
  if (disablesOwner) {
    EnableWindow(owner, FALSE);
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

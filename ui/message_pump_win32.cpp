#include "message_pump_win32.h"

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
    const Posting posting = fromMainLoop_;
    fromMainLoop_ = {};
    if (posting.window) SendMessageW(posting.window, posting.message, posting.w, FROM_MAIN_LOOP);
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

MessagePump::Level::Level(MessagePump& pump, ModalLevel level) : pump_(pump) { pump_.levels_.push_back(level); }

MessagePump::Level::~Level() { pump_.leaveLevel(); }

void MessagePump::leaveLevel() {
  levels_.pop_back();
  const Posting posting = afterModal_;
  afterModal_ = {};
  if (posting.window) PostMessageW(posting.window, posting.message, posting.w, 0);
}

void MessagePump::postWhenModalEnds(HWND window, UINT message, WPARAM w) { afterModal_ = {window, message, w}; }

void MessagePump::sendFromMainLoop(HWND window, UINT message, WPARAM w) { fromMainLoop_ = {window, message, w}; }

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

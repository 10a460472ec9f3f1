#include "form_window_win32.h"

namespace chengyu::win32 {
namespace {

// Posted to end the modal run once the handler that asked has returned.
constexpr UINT END_MODAL_LATER = WM_APP + 0x100;

}  // namespace

FormWindow::~FormWindow() {
  if (!window_) return;
  // The window outlives its modal run (a quit message ended the loop): what
  // was typed into it is wiped now, and its owner is given back its input.
  wipePasswordBoxes();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  win32::endModal(window_);
}

void FormWindow::wipePasswordBoxes() {
  for (const ControlSpec& item : form_.controls) {
    if (item.kind == ControlKind::PasswordEdit) wipeEditBox(controls_[item.id]);
  }
}

bool FormWindow::create(std::string_view caption, HWND owner) {
  if (!registerWindowClass(setup_.className.c_str(), routeWindowProc<FormWindow>, setup_.programIcon)) {
    return false;
  }
  const RECT place = centredRect(form_, dpiOf(owner));
  const DWORD exStyle = setup_.exStyle | (setup_.takesInput ? WS_EX_CONTROLPARENT : 0);
  CreateWindowExW(exStyle, setup_.className.c_str(), toWide(caption).c_str(),
                  setup_.style ? setup_.style : windowStyle(form_.frame), place.left, place.top,
                  place.right - place.left, place.bottom - place.top, owner, nullptr, GetModuleHandleW(nullptr), this);
  return window_ != nullptr;
}

void FormWindow::runModal(MessagePump& pump, HWND owner, int showCommand, ModalKind kind) {
  ShowWindow(window_, showCommand);
  onShown();
  win32::runModal(pump, window_, owner, kind);
}

void FormWindow::endModal() {
  if (window_) win32::endModal(window_);
}

void FormWindow::endModalLater() { PostMessageW(window_, END_MODAL_LATER, 0, 0); }

void FormWindow::showWaitCursor(bool busy) {
  if (busy) {
    cursorBefore_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return;
  }
  MSG dropped;
  while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&dropped, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  SetCursor(cursorBefore_);
}

LRESULT FormWindow::onMessage(UINT message, WPARAM w, LPARAM l) { return DefWindowProcW(window_, message, w, l); }

LRESULT FormWindow::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_NCCREATE:
      window_ = window;
      return DefWindowProcW(window, message, w, l);
    case WM_CREATE:
      controls_.create(window_, setup_.madeAtCreation.empty() ? form_.controls : setup_.madeAtCreation, dpiOf(window_));
      onCreate();
      return 0;
    case WM_ACTIVATE:
      if (onActivate(LOWORD(w) != WA_INACTIVE)) return 0;
      return DefWindowProcW(window, message, w, l);
    case DM_GETDEFID:
      if (const int id = defaultButton()) return MAKELRESULT(id, DC_HASDEFID);
      return DefWindowProcW(window, message, w, l);
    case WM_COMMAND:
      onCommandMessage(LOWORD(w), HIWORD(w));
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case END_MODAL_LATER:
      endModal();
      return 0;
    case WM_DPICHANGED: {
      const auto& r = *reinterpret_cast<const RECT*>(l);
      followDpiChange(*this, HIWORD(w), {r.left, r.top, r.right, r.bottom});
      return 0;
    }
    case WM_DESTROY:
      // Whatever was typed into a password box goes with the window.
      wipePasswordBoxes();
      onDestroy();
      return 0;
    case WM_NCDESTROY:
      window_ = nullptr;
      return DefWindowProcW(window, message, w, l);
    default:
      return onMessage(message, w, l);
  }
}

// Windows gives a reactivated window's focus to the window itself; the
// control that had it gets it back instead, or at first the form's first
// focus. True when handled here.
bool FormWindow::onActivate(bool active) {
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) lastFocus_ = focus;
    return false;
  }
  HWND target = setup_.refocusFirst ? nullptr : lastFocus_;
  if (!target || !IsWindow(target) || !IsWindowEnabled(target)) target = controls_[setup_.firstFocus];
  if (!target) return false;
  SetFocus(target);
  return true;
}

HWND FormWindow::renewControl(FormControls& controls, int id) {
  const HWND old = controls[id];
  const HWND fresh = controls.renew(id);
  if (fresh && lastFocus_ == old) lastFocus_ = fresh;
  return fresh;
}

// Esc reaches a window as IDCANCEL (see MessagePump); Enter with no default
// button claimed by the focused control as IDOK, which is the default button.
void FormWindow::onCommandMessage(int id, int code) {
  if (id == IDCANCEL) {
    onCancel();
    return;
  }
  if (id == IDOK) {
    if (const int button = defaultButton()) {
      onCommand(button, BN_CLICKED);
      return;
    }
  }
  onCommand(id, code);
}

int FormWindow::defaultButton() const { return defaultButtonOf(form_.controls); }

void FormWindow::rescaleControls(int dpi) {
  controls_.rescale(dpi);
  onRescaled(dpi);
}

void FormWindow::moveWindow(const WindowRect& suggested) {
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace chengyu::win32

// One routing window procedure for every window class of ours: the object
// passed as the creation parameter is bound to its window at WM_NCCREATE,
// and each message goes to its `handle` method. No exception may unwind
// through the system's code, so one that escapes a handler is a fault.
#pragma once

#include <windows.h>

#include <exception>
#include <string_view>

#include "form_win32.h"

namespace chengyu::win32 {

// T has `LRESULT handle(HWND, UINT, WPARAM, LPARAM)`. Messages before
// WM_NCCREATE and after WM_NCDESTROY go to DefWindowProc.
template <class T>
LRESULT CALLBACK routeWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, w, l);
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  try {
    return self->handle(window, message, w, l);
  } catch (...) {
    std::terminate();
  }
}

// Registers a window class of ours with the dialog background and the arrow
// cursor; registering it again is no error.
inline bool registerWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A top-level window for `form` of the class `className`, routed to `self`,
// centred on the screen, owned by `owner` (may be null); null when it cannot
// be made. `style` defaults to what the form's frame asks for.
template <class T>
HWND createFormWindow(const wchar_t* className, T* self, const FormSpec& form, std::string_view caption,
                      HWND owner, DWORD exStyle, DWORD style = 0) {
  if (!registerWindowClass(className, routeWindowProc<T>)) return nullptr;
  const RECT place = centredRect(form, dpiOf(owner));
  return CreateWindowExW(exStyle, className, toWide(caption).c_str(), style ? style : windowStyle(form.frame),
                         place.left, place.top, place.right - place.left, place.bottom - place.top, owner,
                         nullptr, GetModuleHandleW(nullptr), self);
}

}  // namespace chengyu::win32

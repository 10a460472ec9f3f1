// One routing window procedure for every window class of ours: the object
// passed as the creation parameter is bound to its window at WM_NCCREATE,
// and each message goes to its `handle` method. No exception may unwind
// through the system's code, so one that escapes a handler is a fault.
#pragma once

#include <windows.h>

#include <exception>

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
// cursor, and with the program's icon (resource 1) when asked; registering
// it again is no error.
inline bool registerWindowClass(const wchar_t* name, WNDPROC procedure, bool programIcon = false) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  if (programIcon) {
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(
        instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  }
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace chengyu::win32

// The start-up reference of the Wine benchmark: the least a program of ours
// does before its user can type a password. It shows a framed main window,
// then, on that window's first activation, an owned login popup with a
// password box and two buttons, as the notebook does, and nothing else: no
// rich edit, tree, toolbar, images or data files.
#include <windows.h>

namespace {

constexpr wchar_t MAIN_CLASS[] = L"BareMainWindow";
constexpr wchar_t LOGIN_CLASS[] = L"BareLoginWindow";
constexpr UINT SHOW_LOGIN = WM_APP + 1;

HINSTANCE instance;

LRESULT CALLBACK loginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void showLogin(HWND owner) {
  HWND login = CreateWindowExW(WS_EX_DLGMODALFRAME, LOGIN_CLASS, L"Login", WS_POPUP | WS_CAPTION | WS_SYSMENU, 400, 300,
                               300, 140, owner, nullptr, instance, nullptr);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const struct {
    const wchar_t* cls;
    const wchar_t* text;
    DWORD style;
    int x, y, w, h;
  } CONTROLS[] = {
      {L"STATIC", L"Password", 0, 10, 14, 70, 20},
      {L"EDIT", L"", WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 90, 10, 190, 24},
      {L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 50, 90, 28},
      {L"BUTTON", L"Cancel", WS_TABSTOP, 190, 50, 90, 28},
  };
  for (const auto& c : CONTROLS) {
    HWND control = CreateWindowExW(0, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.w, c.h, login,
                                   nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  ShowWindow(login, SW_SHOW);
}

LRESULT CALLBACK mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  static bool loginShown = false;
  switch (message) {
    case WM_ACTIVATE:
      // The login comes once the main window is up, as a posted step, so the
      // main window is drawn first.
      if (LOWORD(wParam) != WA_INACTIVE && !loginShown) {
        loginShown = true;
        PostMessageW(window, SHOW_LOGIN, 0, 0);
      }
      break;
    case SHOW_LOGIN:
      showLogin(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = proc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = name;
  return RegisterClassExW(&cls) != 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE self, HINSTANCE, PWSTR, int show) {
  instance = self;
  if (!registerClass(MAIN_CLASS, mainProc) || !registerClass(LOGIN_CLASS, loginProc)) return 1;
  HWND main = CreateWindowExW(0, MAIN_CLASS, L"BareMain", WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr, nullptr,
                              self, nullptr);
  if (!main) return 1;
  ShowWindow(main, show);
  UpdateWindow(main);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

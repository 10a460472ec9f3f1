#include "main_window_win32.h"

#include <algorithm>
#include <span>

#include "gbk_win32.h"
#include "layout.h"
#include "main_form.h"
#include "main_images_win32.h"

namespace chengyu::win32 {
namespace {

using namespace main_form;

constexpr UINT_PTR IDLE_TIMER = 1;
constexpr UINT IDLE_TICK_MS = 1000;
constexpr UINT_PTR CLIPBOARD_TIMER = 2;
constexpr UINT_PTR WORK_TIMER = 3;
// Posted to lock, so that the lock runs from the loop that is running; w:
// the LockTrigger, what asked for it.
constexpr UINT LOCK_REQUEST = WM_APP + 0x200;
// Posted when the idle close is due, to run as a lock request does.
constexpr UINT IDLE_CLOSE_REQUEST = WM_APP + 0x201;

// Every control but the cover, the form's first, lies under it until the
// login (or outside the window): finishBuilding makes them.
static_assert(CONTROLS[0].id == COVER);
constexpr auto FIRST_CONTROLS = std::span(CONTROLS).first<1>();
constexpr auto LATE_CONTROLS = std::span(CONTROLS).subspan<1>();

}  // namespace

MainWindowWin32::MainWindowWin32(std::wstring className)
    : FormWindow(FORM, {.className = std::move(className), .programIcon = true, .madeAtCreation = FIRST_CONTROLS}),
      editor_([this] { return renewControl(lateControls_, EDITOR); }) {}

MainWindowWin32::~MainWindowWin32() {
  // Destroyed here, while the handlers of this window still exist.
  if (handle()) DestroyWindow(handle());
  if (treeImages_) ImageList_Destroy(treeImages_);
  if (toolImages_) ImageList_Destroy(toolImages_);
  if (coverBrush_) DeleteObject(coverBrush_);
  if (categoryMenu_) DestroyMenu(categoryMenu_);
}

bool MainWindowWin32::create(MainEvents& events) {
  events_ = &events;
  return FormWindow::create(FORM.caption, nullptr);
}

LRESULT MainWindowWin32::onMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SIZE:
      onSizeMessage();
      return 0;
    case WM_GETMINMAXINFO:
      onGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(l));
      return 0;
    case WM_QUERYENDSESSION:
      // Answered in every state, a box or modal window of ours open too:
      // the logic saves without waiting for it.
      return events_->onQueryEndSession() ? TRUE : FALSE;
    case WM_ENDSESSION:
      onEndSessionMessage(w != FALSE);
      return 0;
    case WM_TIMER:
      if (w == IDLE_TIMER) onIdleTimer();
      if (w == CLIPBOARD_TIMER) events_->onClipboardTick();
      if (w == WORK_TIMER) onWorkTimer();
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(l));
    case WM_CTLCOLORSTATIC:
      return onColourStatic(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_SETCURSOR:
      if (tree_.setCursor(reinterpret_cast<HWND>(w), LOWORD(l))) return TRUE;
      return FormWindow::onMessage(message, w, l);
    case WM_WTSSESSION_CHANGE:
      if (SessionWatch::asksForLock(w)) {
        PostMessageW(window(), LOCK_REQUEST, static_cast<WPARAM>(LockTrigger::Session), 0);
      }
      return 0;
    case LOCK_REQUEST:
    case IDLE_CLOSE_REQUEST:
      onRequest(message, w, l == MessagePump::FROM_MAIN_LOOP);
      return 0;
    case WM_ENTERSIZEMOVE:
      if (pump_) moving_.emplace(*pump_, ModalLevel{window(), ModalKind::Tracking});
      return 0;
    case WM_EXITSIZEMOVE:
      moving_.reset();
      return 0;
    default:
      return FormWindow::onMessage(message, w, l);
  }
}

void MainWindowWin32::onCreate() {
  coverBrush_ = CreateSolidBrush(RGB(255, 255, 255));
  SetTimer(window(), IDLE_TIMER, IDLE_TICK_MS, nullptr);
  categoryMenu_ = CreatePopupMenu();
  for (const CommandSpec& item : MENU_TYPE) {
    AppendMenuW(categoryMenu_, MF_STRING, static_cast<UINT_PTR>(item.id), toWide(item.text).c_str());
  }
  events_->onCreate();
}

// The controls under the cover (the editor's library alone takes about
// 10 ms to load) and their images, which the user sees only after the login, and
// the session watch, since the session cannot lock a window that is locked
// already: all wait for the login window to be up, which comes sooner for it.
void MainWindowWin32::finishBuilding() {
  if (!building_) return;
  makeLateControls();
  rebuildImages();
  sessionWatch_.start(window());
  building_ = false;
}

// Made below the cover in the form's order (for Tab and for searches by
// class); the editor takes what the start-up gave it meanwhile, and every
// control its place in the window.
void MainWindowWin32::makeLateControls() {
  editor_.loadLibrary();
  lateControls_.create(window(), LATE_CONTROLS, controls().dpi());
  if (const HWND tree = control(TREE)) tree_.attach(tree);
  if (control(TOOLBAR)) setUpToolbar();
  if (const HWND editor = control(EDITOR)) editor_.attach(editor);
  onSizeMessage();
}

HWND MainWindowWin32::control(int id) const {
  const HWND late = lateControls_[id];
  return late ? late : FormWindow::control(id);
}

// A lock or an idle close, handled in whatever loop runs; either runs only
// from the main loop, between two messages. Inside a box or window of ours
// the logic says whether to end that first (as an absent user would), and
// the request comes again once it is gone; anywhere else (a loop the system
// runs for a control) it waits for the main loop.
void MainWindowWin32::onRequest(UINT message, WPARAM w, bool fromMainLoop) {
  const ModalLevel* level = pump_ ? pump_->innermost() : nullptr;
  if (!level && !fromMainLoop && pump_) {
    pump_->sendFromMainLoop(window(), message, w);
    return;
  }
  std::optional<ModalKind> open;
  if (level) open = level->kind;
  const LockStep step =
      message == LOCK_REQUEST ? events_->onLockRequest(static_cast<LockTrigger>(w), open) : events_->onIdleClose(open);
  switch (step) {
    case LockStep::Done:
      return;
    case LockStep::CloseModal:
      pump_->postWhenModalEnds(window(), message, w);
      pump_->endInnermost();
      return;
    case LockStep::EndProgram:
      // The close handling ran already, or must not (a cancelled login).
      DestroyWindow(window());
      return;
  }
}

// Before the bars are made, making them places them.
void MainWindowWin32::onSizeMessage() {
  if (const HWND toolbar = control(TOOLBAR)) SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
  if (const HWND bar = control(STATUS_BAR)) SendMessageW(bar, WM_SIZE, 0, 0);
  events_->onSize();
}

// The least size the user can drag the frame to, in this DPI. The frame is
// what the system draws around the client area now; a minimized window has
// no client area to measure it by, and keeps the system's least size.
void MainWindowWin32::onGetMinMaxInfo(MINMAXINFO& info) {
  RECT outer{}, client{};
  if (IsIconic(window()) || !GetWindowRect(window(), &outer) || !GetClientRect(window(), &client)) return;
  const int dpi = controls().dpi();
  const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
  const WindowSize least = minimumWindowSize(unscale(frameWidth, dpi));
  info.ptMinTrackSize.x = std::max<LONG>(info.ptMinTrackSize.x, scale(least.width, dpi));
  info.ptMinTrackSize.y = std::max<LONG>(info.ptMinTrackSize.y, scale(least.height, dpi));
}

void MainWindowWin32::onDestroy() {
  wipeEditBox(control(PASSWORD_BOX));  // the frame wipes only the boxes it made
  tree_.forgetAll();
  sessionWatch_.stop();
  PostQuitMessage(0);
}

void MainWindowWin32::onCommand(int id, int code) {
  // Buttons, menu items (code 0) and keyboard commands (code 1); the
  // notifications of edit boxes carry other codes.
  if (code == 1 && passClipboardKey(id)) return;
  // Ctrl+L takes the lock's own road, which ends the program on Cancel.
  if (code == 1 && id == KEY_LOCK) return onRequest(LOCK_REQUEST, static_cast<WPARAM>(LockTrigger::Key), false);
  if (code <= 1) events_->onCommand(id);
}

// Copy and cut are the handlers' own only in the editor. In any other
// control the key does what the control does with it (the search box copies
// and cuts as an edit box does; the password box refuses).
bool MainWindowWin32::passClipboardKey(int id) {
  if (id != KEY_COPY && id != KEY_CUT) return false;
  const HWND focus = GetFocus();
  if (focus == editor_.handle()) return false;
  if (focus && IsChild(window(), focus)) SendMessageW(focus, id == KEY_CUT ? WM_CUT : WM_COPY, 0, 0);
  return true;
}

LRESULT MainWindowWin32::onNotify(const NMHDR& header) {
  // Sent for each item just before it goes, so the order follows the tree
  // also while a deletion moves the selection off the item.
  if (header.idFrom == TREE && header.code == TVN_DELETEITEMW) {
    tree_.forget(reinterpret_cast<const NMTREEVIEWW&>(header).itemOld.hItem);
    return 0;
  }
  // The tree's design selection, made while the window is built, is no
  // change the handlers hear of.
  if (header.idFrom != TREE || building_) return 0;
  switch (header.code) {
    case TVN_SELCHANGINGW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      return events_->onTreeSelectionChanging(tree_.indexOf(change.itemNew.hItem)) ? FALSE : TRUE;
    }
    case TVN_SELCHANGEDW:
      events_->onTreeSelectionChanged();
      return 0;
    case NM_RCLICK:
      showCategoryMenu();
      return TRUE;
    default:
      return 0;
  }
}

// A right-button press on an item selects it (saving the category left),
// then the menu opens 3 pixels right of and below the mouse. Elsewhere, or
// when the switch was refused, no menu opens.
void MainWindowWin32::showCategoryMenu() {
  POINT mouse{};
  GetCursorPos(&mouse);
  if (!tree_.selectItemAt(mouse)) return;
  const int offset = scale(3, controls().dpi());
  std::optional<MessagePump::Level> level;
  if (pump_) level.emplace(*pump_, ModalLevel{window(), ModalKind::Tracking});
  const UINT command = static_cast<UINT>(TrackPopupMenu(categoryMenu_, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                        mouse.x + offset, mouse.y + offset, 0, window(), nullptr));
  level.reset();
  if (command) events_->onCommand(static_cast<int>(command));
}

// The close is posted, so that it runs from the message loop that is
// running: with no box or modal window open, that is the main one.
void MainWindowWin32::onIdleTimer() {
  DWORD foregroundProcess = 0;
  if (const HWND foreground = GetForegroundWindow()) GetWindowThreadProcessId(foreground, &foregroundProcess);
  const bool inForeground = foregroundProcess == GetCurrentProcessId();
  if (events_->onIdleTick(inForeground, IDLE_TICK_MS)) PostMessageW(window(), IDLE_CLOSE_REQUEST, 0, 0);
}

void MainWindowWin32::onClose() {
  // While a box or modal window of ours is open the window is disabled and
  // its handlers are waiting: a close from outside (the taskbar) waits too.
  if (!IsWindowEnabled(window())) return;
  if (events_->onClose()) DestroyWindow(window());
}

// The process ends right here, from whatever message loop runs: a handler
// waiting behind a box must not resume and write, and the program must not
// live on hidden, holding the one-copy lock, when Windows leaves it running
// (as after the restart manager's ENDSESSION_CLOSEAPP).
void MainWindowWin32::onEndSessionMessage(bool ending) {
  events_->onEndSession(ending);
  if (ending) ExitProcess(0);
}

LRESULT MainWindowWin32::onColourStatic(HDC dc, HWND item) {
  if (item == control(COVER)) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(coverBrush_);
  }
  return DefWindowProcW(window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(item));
}

void MainWindowWin32::onRescaled(int dpi) {
  lateControls_.rescale(dpi);
  if (!building_) rebuildImages();
}

void MainWindowWin32::setUpToolbar() {
  const HWND toolbar = control(TOOLBAR);
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar, TB_SETMAXTEXTROWS, 0, 0);  // texts are tooltips only
  constexpr std::size_t COUNT = TOOLBAR_BUTTONS.size();
  std::wstring tips[COUNT];
  TBBUTTON buttons[COUNT]{};
  for (std::size_t i = 0; i < COUNT; ++i) {
    tips[i] = toWide(TOOLBAR_BUTTONS[i].text);
    buttons[i].iBitmap = static_cast<int>(i);
    buttons[i].idCommand = TOOLBAR_BUTTONS[i].id;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON;
    buttons[i].iString = reinterpret_cast<INT_PTR>(tips[i].c_str());
  }
  SendMessageW(toolbar, TB_ADDBUTTONSW, COUNT, reinterpret_cast<LPARAM>(buttons));
  SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
}

void MainWindowWin32::rebuildImages() {
  const int dpi = controls().dpi();
  if (const HWND tree = control(TREE)) {
    HIMAGELIST old = treeImages_;
    treeImages_ = makeTreeImages(dpi);
    TreeView_SetImageList(tree, treeImages_, TVSIL_NORMAL);
    if (old) ImageList_Destroy(old);
  }
  if (const HWND toolbar = control(TOOLBAR)) {
    HIMAGELIST old = toolImages_;
    toolImages_ = makeToolbarImages(dpi);
    const int side = scale(TOOL_IMAGE_SIZE, dpi);
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(side, side));
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolImages_));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    if (old) ImageList_Destroy(old);
  }
}

void MainWindowWin32::resizeControl(int id, int width, int height) {
  const int dpi = controls().dpi();
  SetWindowPos(control(id), nullptr, 0, 0, scale(std::max(width, 0), dpi), scale(std::max(height, 0), dpi),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// MainView

void MainWindowWin32::setCaption(std::string_view text) { setWindowTextGbk(window(), text); }

void MainWindowWin32::setWindowVisible(bool visible) { ShowWindow(window(), visible ? SW_SHOW : SW_HIDE); }

void MainWindowWin32::activateWindow() { SetForegroundWindow(window()); }

// Wine 8 refuses the reason (error 120); Windows shows it on the log-off
// screen. Nothing else depends on it, so a refusal is not reported.
void MainWindowWin32::setShutdownBlockReason(std::string_view reason) {
  ShutdownBlockReasonCreate(window(), toWide(reason).c_str());
}

void MainWindowWin32::clearShutdownBlockReason() { ShutdownBlockReasonDestroy(window()); }

void MainWindowWin32::wipeControls() {
  editor_.renew();
  wipeEditBox(control(PASSWORD_BOX));
}

WindowSizes MainWindowWin32::windowSizes() {
  RECT outer{}, client{};
  GetWindowRect(window(), &outer);
  GetClientRect(window(), &client);
  const int dpi = controls().dpi();
  return {{unscale(outer.right - outer.left, dpi), unscale(outer.bottom - outer.top, dpi)},
          {unscale(client.right - client.left, dpi), unscale(client.bottom - client.top, dpi)}};
}

void MainWindowWin32::placeCover(int left, int top, int width, int height) {
  const int dpi = controls().dpi();
  SetWindowPos(control(COVER), HWND_TOP, scale(left, dpi), scale(top, dpi), scale(width, dpi), scale(height, dpi),
               SWP_NOACTIVATE);
}

void MainWindowWin32::setCoverVisible(bool visible) { ShowWindow(control(COVER), visible ? SW_SHOW : SW_HIDE); }

std::optional<std::string> MainWindowWin32::editorText() { return editor_.text(); }

std::string MainWindowWin32::editorSearchText() { return editor_.searchText(); }

std::u16string MainWindowWin32::editorWideText() { return editor_.wideText(); }

void MainWindowWin32::setEditorText(std::string_view text) { editor_.setText(text); }

void MainWindowWin32::setEditorWideText(std::u16string_view text) { editor_.setWideText(text); }

void MainWindowWin32::setEditorEnabled(bool enabled) { editor_.setEnabled(enabled); }

void MainWindowWin32::setEditorReadOnly(bool readOnly) { editor_.setReadOnly(readOnly); }

void MainWindowWin32::setEditorFormat(const CharFormat& format) { editor_.setFormat(format); }

void MainWindowWin32::selectInEditor(TextRange range) { editor_.select(range); }

void MainWindowWin32::replaceEditorSelection(std::string_view text) { editor_.replaceSelection(text); }

std::optional<TextRange> MainWindowWin32::findSearchText(int from) {
  const HWND box = control(SEARCH_BOX);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return std::nullopt;
  return editor_.find(text, from);
}

// Before the editor is made, the fit after making it sizes it.
void MainWindowWin32::setEditorSize(int width, int height) {
  if (control(EDITOR)) resizeControl(EDITOR, width, height);
}

void MainWindowWin32::focusEditor() { SetFocus(editor_.handle()); }

void MainWindowWin32::focusSearchBox() {
  SetFocus(control(SEARCH_BOX));
  SendMessageW(control(SEARCH_BOX), EM_SETSEL, 0, -1);  // typing replaces the last search text
}

std::u16string MainWindowWin32::searchBoxText() {
  const HWND box = control(SEARCH_BOX);
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(box, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
  return text;
}

std::optional<std::string> MainWindowWin32::passwordBoxText() { return windowTextGbk(control(PASSWORD_BOX)); }

int MainWindowWin32::treeItemCount() { return tree_.count(); }

std::string MainWindowWin32::treeItemText(int index) { return tree_.itemText(index); }

int MainWindowWin32::treeCurrentItem() { return tree_.current(); }

bool MainWindowWin32::selectTreeItem(int index) { return tree_.select(index); }

void MainWindowWin32::addTreeItem(int parent, std::string_view text) { tree_.add(parent, text); }

void MainWindowWin32::addTreeItems(int parent, const std::vector<std::string>& texts) { tree_.addAll(parent, texts); }

void MainWindowWin32::setTreeItemText(int index, std::string_view text) { tree_.setItemText(index, text); }

void MainWindowWin32::deleteTreeItem(int index) { tree_.remove(index); }

// Before the tree is made, the fit after making it sizes it.
void MainWindowWin32::setTreeHeight(int height) {
  if (const ControlSpec* tree = lateControls_.specOf(TREE)) resizeControl(TREE, tree->width, height);
}

std::u16string MainWindowWin32::editorSelection() { return editor_.selectedText(); }

void MainWindowWin32::setStatusText(std::string_view text) {
  SendMessageW(control(STATUS_BAR), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(toWide(text).c_str()));
}

std::string MainWindowWin32::statusText() {
  const HWND bar = control(STATUS_BAR);
  std::wstring text(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0)) + 1, L'\0');
  text.resize(LOWORD(SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()))));
  return narrowToGbk(text).value_or(std::string());
}

void MainWindowWin32::startClipboardTicks(int everyMs) {
  SetTimer(window(), CLIPBOARD_TIMER, static_cast<UINT>(everyMs), nullptr);  // restarts a running one
}

void MainWindowWin32::stopClipboardTicks() { KillTimer(window(), CLIPBOARD_TIMER); }

void MainWindowWin32::onWorkTimer() {
  const ModalLevel* level = pump_ ? pump_->innermost() : nullptr;
  events_->onWorkTick(level ? std::optional<ModalKind>(level->kind) : std::nullopt);
}

// A timer of the shortest period: WM_TIMER comes only when no input or
// painting waits, so each slice of work lets the window answer first.
void MainWindowWin32::startWorkTicks() { SetTimer(window(), WORK_TIMER, USER_TIMER_MINIMUM, nullptr); }

void MainWindowWin32::stopWorkTicks() { KillTimer(window(), WORK_TIMER); }

}  // namespace chengyu::win32

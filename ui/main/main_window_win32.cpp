#include "main_window_win32.h"

#include <commdlg.h>  // FR_ search flags
#include <richedit.h>

#include <algorithm>
#include <exception>
#include <span>

#include "gbk_win32.h"
#include "layout.h"
#include "main_form.h"
#include "main_images_win32.h"
#include "system_library_win32.h"
#include "texts.h"
#include "wipe.h"

namespace chengyu::win32 {
namespace {

using namespace main_form;

constexpr int TREE_TEXT_LIMIT = 1024;
constexpr UINT_PTR IDLE_TIMER = 1;
constexpr UINT IDLE_TICK_MS = 1000;
constexpr UINT_PTR CLIPBOARD_TIMER = 2;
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
    : FormWindow(FORM, {.className = std::move(className), .programIcon = true, .madeAtCreation = FIRST_CONTROLS}) {}

MainWindowWin32::~MainWindowWin32() {
  // Destroyed here, while the handlers of this window still exist.
  if (handle()) DestroyWindow(handle());
  if (treeImages_) ImageList_Destroy(treeImages_);
  if (toolImages_) ImageList_Destroy(toolImages_);
  if (coverBrush_) DeleteObject(coverBrush_);
  if (richEdit_) FreeLibrary(richEdit_);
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
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(l));
    case WM_CTLCOLORSTATIC:
      return onColourStatic(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_SETCURSOR:
      // The tree sets no cursor of its own and asks its parent first. Not a
      // subclass of the tree: under Wine each message through one costs
      // about 0.1 ms, a second for every 10,000 categories listed.
      if (reinterpret_cast<HWND>(w) == control(TREE) && LOWORD(l) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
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
  richEdit_ = loadSystemLibrary(L"Msftedit.dll");
  lateControls_.create(window(), LATE_CONTROLS, controls().dpi());
  if (control(TREE)) setUpTree();
  if (control(TOOLBAR)) setUpToolbar();
  if (const HWND editor = control(EDITOR)) {
    setEditorOptions();
    reapplyEditorFormat();
    EnableWindow(editor, editorEnabled_);
  }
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
  // The tree's items go one by one with it: not worth keeping in order.
  treeOrder_ = TreeOrder{};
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
  if (focus == control(EDITOR)) return false;
  if (focus && IsChild(window(), focus)) SendMessageW(focus, id == KEY_CUT ? WM_CUT : WM_COPY, 0, 0);
  return true;
}

LRESULT MainWindowWin32::onNotify(const NMHDR& header) {
  // Sent for each item just before it goes, so the order follows the tree
  // also while a deletion moves the selection off the item.
  if (header.idFrom == TREE && header.code == TVN_DELETEITEMW) {
    forgetTreeItem(reinterpret_cast<const NMTREEVIEWW&>(header).itemOld.hItem);
    return 0;
  }
  // The tree's design selection, made while the window is built, is no
  // change the handlers hear of.
  if (header.idFrom != TREE || building_) return 0;
  switch (header.code) {
    case TVN_SELCHANGINGW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      return events_->onTreeSelectionChanging(treeIndexOf(change.itemNew.hItem)) ? FALSE : TRUE;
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
  const HWND tree = control(TREE);
  POINT mouse{};
  GetCursorPos(&mouse);
  TVHITTESTINFO hit{};
  hit.pt = mouse;
  ScreenToClient(tree, &hit.pt);
  const HTREEITEM item = TreeView_HitTest(tree, &hit);
  if (!item || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) return;
  if (TreeView_GetSelection(tree) != item) TreeView_SelectItem(tree, item);
  if (TreeView_GetSelection(tree) != item) return;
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

void MainWindowWin32::setUpTree() {
  const HWND tree = control(TREE);
  TreeView_SetBkColor(tree, RGB(255, 255, 255));
  TreeView_SetTextColor(tree, RGB(0, 0, 0));
  // The design items: "分类", bold and expanded, with "默认分类" as its child.
  const std::wstring root = toWide(texts::CATEGORY_ROOT);
  const std::wstring child = toWide(texts::CATEGORY_DEFAULT);
  TVINSERTSTRUCTW item{};
  item.hInsertAfter = TVI_LAST;
  item.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  item.item.state = TVIS_BOLD;
  item.item.stateMask = TVIS_BOLD;
  item.hParent = TVI_ROOT;
  item.item.pszText = const_cast<wchar_t*>(root.c_str());
  const HTREEITEM rootItem = TreeView_InsertItem(tree, &item);
  item.hParent = rootItem;
  item.item.pszText = const_cast<wchar_t*>(child.c_str());
  TreeView_InsertItem(tree, &item);
  treeOrder_.stale = true;
  TreeView_Expand(tree, rootItem, TVE_EXPAND);
  TreeView_SelectItem(tree, rootItem);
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

void MainWindowWin32::setEditorOptions() {
  const HWND editor = control(EDITOR);
  SendMessageW(editor, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
  SendMessageW(editor, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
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

// The editor is emptied by a fresh one put in its place: Wine's rich edit
// takes time in the square of the lines to delete text (minutes for a
// megabyte), while destroying it frees the text and its undo history at
// once. The fresh editor keeps the old one's format and read-only state.
void MainWindowWin32::renewEditor() {
  const bool readOnly = (SendMessageW(control(EDITOR), EM_GETOPTIONS, 0, 0) & ECO_READONLY) != 0;
  if (!renewControl(lateControls_, EDITOR)) {
    // No fresh window to be had: emptied in place, however long it takes.
    // Without ST_KEEPUNDO the deleted text is not kept as an undo step.
    SETTEXTEX empty{ST_DEFAULT, 1200};
    SendMessageW(control(EDITOR), EM_SETTEXTEX, reinterpret_cast<WPARAM>(&empty), reinterpret_cast<LPARAM>(L""));
    SendMessageW(control(EDITOR), EM_EMPTYUNDOBUFFER, 0, 0);
    return;
  }
  setEditorOptions();
  reapplyEditorFormat();
  setEditorReadOnly(readOnly);
}

// The last format given, to an editor made after it was given.
void MainWindowWin32::reapplyEditorFormat() {
  if (!editorFormat_) return;
  const EditorFormat format = *editorFormat_;
  setEditorFormat({format.face, format.points, format.automaticColour});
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
  renewEditor();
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

std::optional<std::string> MainWindowWin32::editorText() {
  std::u16string text = editorWideText();
  std::optional<std::string> gbk = narrowToGbk({reinterpret_cast<const wchar_t*>(text.data()), text.size()});
  wipe(text);
  return gbk;
}

std::u16string MainWindowWin32::editorWideText() {
  const HWND editor = control(EDITOR);
  GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
  const auto count = static_cast<int>(SendMessageW(editor, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  // Read straight into the string returned: no other copy to wipe.
  std::u16string text(static_cast<std::size_t>(count) + 1, u'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
  get.flags = GT_USECRLF;
  get.codepage = 1200;  // UTF-16
  text.resize(static_cast<std::size_t>(
      SendMessageW(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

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

// Streamed in as plain UTF-16 text, so that notes which happen to begin like
// rich-text markup ("{\rtf") are shown as they are.
void MainWindowWin32::setEditorText(std::string_view text) {
  std::wstring wide = toWide(text);
  streamIntoEditor({reinterpret_cast<const char16_t*>(wide.data()), wide.size()});
  SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
}

void MainWindowWin32::setEditorWideText(std::u16string_view text) { streamIntoEditor(text); }

void MainWindowWin32::streamIntoEditor(std::u16string_view text) {
  // Streaming in would delete the old text first, as slowly as above. Text
  // deleted by the user may still be in the undo history: it goes too.
  const HWND editor = control(EDITOR);
  if (GetWindowTextLengthW(editor) > 0 || SendMessageW(editor, EM_CANUNDO, 0, 0)) renewEditor();
  StreamSource source{reinterpret_cast<const BYTE*>(text.data()), text.size() * sizeof(char16_t)};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = readStreamSource;
  SendMessageW(control(EDITOR), EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
}

void MainWindowWin32::setEditorEnabled(bool enabled) {
  editorEnabled_ = enabled;
  if (const HWND editor = control(EDITOR)) EnableWindow(editor, enabled);
}

void MainWindowWin32::setEditorReadOnly(bool readOnly) {
  SendMessageW(control(EDITOR), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void MainWindowWin32::setEditorFormat(const CharFormat& format) {
  editorFormat_ = EditorFormat{std::string(format.face), format.points, format.automaticColour};
  const HWND editor = control(EDITOR);
  if (!editor) return;
  CHARFORMAT2W f{};
  f.cbSize = sizeof f;
  f.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT |
             CFM_PROTECTED | CFM_CHARSET;
  f.bCharSet = GB2312_CHARSET;  // so Chinese is drawn in this face, not one the editor picks
  f.dwEffects = format.automaticColour ? CFE_AUTOCOLOR : 0;
  f.crTextColor = RGB(0, 0, 0);
  f.yHeight = format.points * 20;
  lstrcpynW(f.szFaceName, toWide(format.face).c_str(), LF_FACESIZE);
  SendMessageW(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&f));
  CHARRANGE all{0, -1};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  SendMessageW(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
  CHARRANGE caret{0, 0};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
}

void MainWindowWin32::selectInEditor(TextRange range) {
  const HWND editor = control(EDITOR);
  CHARRANGE selection{range.start, range.end};
  SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
  SendMessageW(editor, EM_SCROLLCARET, 0, 0);
}

// EM_REPLACESEL with TRUE keeps the replaced text as one undo step. The
// editor takes line breaks as CR; a CR LF pair would count as two.
void MainWindowWin32::replaceEditorSelection(std::string_view text) {
  std::wstring wide = toWide(text);
  std::wstring lines;
  lines.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (wide[i] == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n') continue;
    lines += wide[i] == L'\n' ? L'\r' : wide[i];
  }
  SendMessageW(control(EDITOR), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(lines.c_str()));
  SecureZeroMemory(wide.data(), wide.size() * sizeof(wchar_t));
  SecureZeroMemory(lines.data(), lines.size() * sizeof(wchar_t));
}

std::optional<TextRange> MainWindowWin32::findSearchText(int from) {
  const HWND box = control(SEARCH_BOX);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  if (text.empty()) return std::nullopt;
  FINDTEXTEXW find{};
  find.chrg = {from, -1};
  find.lpstrText = text.c_str();
  const auto found = SendMessageW(control(EDITOR), EM_FINDTEXTEXW,
                                  FR_DOWN | FR_MATCHCASE | FR_MATCHDIAC | FR_MATCHKASHIDA | FR_MATCHALEFHAMZA,
                                  reinterpret_cast<LPARAM>(&find));
  if (found < 0) return std::nullopt;
  return TextRange{find.chrgText.cpMin, find.chrgText.cpMax};
}

// Before the editor is made, the fit after making it sizes it.
void MainWindowWin32::setEditorSize(int width, int height) {
  if (control(EDITOR)) resizeControl(EDITOR, width, height);
}

void MainWindowWin32::focusEditor() { SetFocus(control(EDITOR)); }

void MainWindowWin32::focusSearchBox() {
  SetFocus(control(SEARCH_BOX));
  SendMessageW(control(SEARCH_BOX), EM_SETSEL, 0, -1);  // typing replaces the last search text
}

std::optional<std::string> MainWindowWin32::passwordBoxText() { return windowTextGbk(control(PASSWORD_BOX)); }

int MainWindowWin32::treeItemCount() { return static_cast<int>(TreeView_GetCount(control(TREE))); }

// The item after `item` in a depth-first walk of the whole tree.
static HTREEITEM nextInWalk(HWND tree, HTREEITEM item) {
  if (const HTREEITEM child = TreeView_GetChild(tree, item)) return child;
  for (HTREEITEM at = item; at; at = TreeView_GetParent(tree, at)) {
    if (const HTREEITEM sibling = TreeView_GetNextSibling(tree, at)) return sibling;
  }
  return nullptr;
}

const MainWindowWin32::TreeOrder& MainWindowWin32::treeOrder() {
  const HWND tree = control(TREE);
  if (!treeOrder_.stale && treeOrder_.items.size() == TreeView_GetCount(tree)) return treeOrder_;
  treeOrder_ = TreeOrder{};
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = nextInWalk(tree, item)) {
    treeOrder_.places.emplace(item, static_cast<int>(treeOrder_.items.size()));
    treeOrder_.items.push_back(item);
  }
  treeOrder_.stale = false;
  return treeOrder_;
}

// `count` siblings just inserted one after another, from `first` to `last`.
// They end the walk when `last` does: nothing comes after it or after any
// item above it (new items have no children).
void MainWindowWin32::noteTreeItemsAdded(HTREEITEM first, HTREEITEM last, std::size_t count) {
  if (treeOrder_.stale || !first) return;
  const HWND tree = control(TREE);
  for (HTREEITEM at = last; at; at = TreeView_GetParent(tree, at)) {
    if (TreeView_GetNextSibling(tree, at)) {
      treeOrder_.stale = true;
      return;
    }
  }
  HTREEITEM item = first;
  for (std::size_t i = 0; i < count && item; ++i, item = TreeView_GetNextSibling(tree, item)) {
    treeOrder_.places.emplace(item, static_cast<int>(treeOrder_.items.size()));
    treeOrder_.items.push_back(item);
  }
}

// The items after it move up one place.
void MainWindowWin32::forgetTreeItem(HTREEITEM item) {
  if (treeOrder_.stale) return;
  const auto found = treeOrder_.places.find(item);
  if (found == treeOrder_.places.end()) return;
  const auto place = static_cast<std::size_t>(found->second);
  treeOrder_.places.erase(found);
  treeOrder_.items.erase(treeOrder_.items.begin() + static_cast<std::ptrdiff_t>(place));
  for (std::size_t i = place; i < treeOrder_.items.size(); ++i) {
    treeOrder_.places[treeOrder_.items[i]] = static_cast<int>(i);
  }
}

HTREEITEM MainWindowWin32::treeItemAt(int index) {
  const TreeOrder& order = treeOrder();
  if (index < 0 || static_cast<std::size_t>(index) >= order.items.size()) return nullptr;
  return order.items[static_cast<std::size_t>(index)];
}

int MainWindowWin32::treeIndexOf(HTREEITEM target) {
  const TreeOrder& order = treeOrder();
  const auto found = order.places.find(target);
  return found == order.places.end() ? -1 : found->second;
}

std::string MainWindowWin32::treeItemText(int index) {
  const HTREEITEM item = treeItemAt(index);
  if (!item) return {};
  wchar_t buffer[TREE_TEXT_LIMIT] = {};
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = buffer;
  data.cchTextMax = TREE_TEXT_LIMIT;
  TreeView_GetItem(control(TREE), &data);
  return narrowToGbk(buffer).value_or(std::string());
}

int MainWindowWin32::treeCurrentItem() { return treeIndexOf(TreeView_GetSelection(control(TREE))); }

// Inserts one item under `parent` after `after`; nullptr when it failed.
static HTREEITEM insertTreeItem(HWND tree, HTREEITEM parent, HTREEITEM after, std::string_view text) {
  const std::wstring wide = toWide(text);
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(wide.c_str());
  return TreeView_InsertItem(tree, &insert);
}

void MainWindowWin32::addTreeItem(int parent, std::string_view text) {
  const HTREEITEM item = insertTreeItem(control(TREE), treeItemAt(parent), TVI_LAST, text);
  noteTreeItemsAdded(item, item, 1);
}

void MainWindowWin32::addTreeItems(int parent, const std::vector<std::string>& texts) {
  const HWND tree = control(TREE);
  const HTREEITEM parentItem = treeItemAt(parent);
  // Drawn once at the end, not once per item. A hidden tree is left alone:
  // turning drawing back on would show it.
  const bool shown = (GetWindowLongW(tree, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  // Each item goes straight after the one before it, which is the last.
  HTREEITEM after = TVI_LAST;
  HTREEITEM first = nullptr;
  std::size_t added = 0;
  for (const std::string& text : texts) {
    if (const HTREEITEM item = insertTreeItem(tree, parentItem, after, text)) {
      after = item;
      if (!first) first = item;
      ++added;
    }
  }
  noteTreeItemsAdded(first, after, added);
  if (shown) {
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, TRUE);
  }
}

void MainWindowWin32::setTreeItemText(int index, std::string_view text) {
  const HTREEITEM item = treeItemAt(index);
  if (!item) return;
  const std::wstring wide = toWide(text);
  TVITEMW data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = const_cast<wchar_t*>(wide.c_str());
  TreeView_SetItem(control(TREE), &data);
}

void MainWindowWin32::deleteTreeItem(int index) {
  if (const HTREEITEM item = treeItemAt(index)) TreeView_DeleteItem(control(TREE), item);
}

// Before the tree is made, the fit after making it sizes it.
void MainWindowWin32::setTreeHeight(int height) {
  if (const ControlSpec* tree = lateControls_.specOf(TREE)) resizeControl(TREE, tree->width, height);
}

// Taken as UTF-16 straight from the editor, with CR LF line breaks as other
// programs expect them on the clipboard.
std::u16string MainWindowWin32::editorSelection() {
  const HWND editor = control(EDITOR);
  CHARRANGE range{};
  SendMessageW(editor, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  if (range.cpMax <= range.cpMin) return {};
  // Every character may be a line break that grows to two.
  std::wstring text(static_cast<std::size_t>(range.cpMax - range.cpMin) * 2 + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_SELECTION | GT_USECRLF;
  get.codepage = 1200;  // UTF-16
  const auto length = static_cast<std::size_t>(
      SendMessageW(editor, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data())));
  std::u16string selected(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(length, text.size())));
  wipe(text);
  return selected;
}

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

}  // namespace chengyu::win32

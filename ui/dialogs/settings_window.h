// The settings window: the program title, the options and a new password,
// saved together into dat.dll behind the password checks. Two of the options
// are the notebook's protections (password encryption, the binding to this
// computer): a save that turns one on or off, or changes the password while
// the notes are encrypted with it, seals every file of the notebook again,
// in slices while the window keeps answering. Every notice goes through the
// timed notice, so none needs a click; a change of protection is asked first.
//
// The window keeps no state of its own: it is filled from AppState when it is
// created, and a save copies its values into AppState only once dat.dll holds
// them. Closing the window discards whatever was typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "main_context.h"

namespace chengyu {

// What the settings logic reads and writes of the window. Texts are GBK; a
// text read is nullopt when a character in it has no GBK form.
class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // 编辑框4_title
  virtual std::optional<std::string> titleText() = 0;
  virtual void setTitleText(std::string_view text) = 0;
  // 选择框1_绑定本机 and 选择框2_30秒消失
  virtual bool bindChecked() = 0;
  virtual void setBindChecked(bool checked) = 0;
  virtual bool idleCloseChecked() = 0;
  virtual void setIdleCloseChecked(bool checked) = 0;
  // 选择框3_密码加密
  virtual bool encryptChecked() = 0;
  virtual void setEncryptChecked(bool checked) = 0;
  // The password boxes 编辑框1_旧密码, 编辑框2_新密码 and 编辑框3_新密码2.
  virtual std::optional<std::string> oldPasswordText() = 0;
  virtual std::optional<std::string> newPasswordText() = 0;
  virtual std::optional<std::string> confirmPasswordText() = 0;
  // 按钮1_Save, disabled while the notebook's protection changes.
  virtual void setSaveEnabled(bool enabled) = 0;
  // While a key is derived (a pause the user sees): the wait cursor, and
  // what is typed or clicked meanwhile goes unanswered.
  virtual void showBusy(bool busy) = 0;
};

// The window's events as its implementation delivers them, each with the
// view of the one opening it belongs to.
class SettingsEvents {
 public:
  virtual ~SettingsEvents() = default;
  // Once the controls exist, before the window is shown.
  virtual void onCreate(SettingsView& view) = 0;
  // A click of 按钮1_Save (or Enter, which presses it).
  virtual void onSave(SettingsView& view) = 0;
};

// On creation: the protections' boxes show what dat.dll is (its header, not
// the flag stored in the record); the idle close's box is checked only when
// its option is exactly "真"; the title box gets AppState.title (empty for
// the default caption); 保存(&S) is disabled while a change of protection runs,
// and enabled again when it ends.
void fillSettings(MainContext& ctx, SettingsView& view);

enum class SettingsSave {
  Saved,
  SavedWithoutCopy,    // written, but the record it replaced is kept nowhere
  UnholdableContent,   // the reserved notes cannot be kept: nothing written
  UnholdableSettings,  // the title or the new password cannot be kept: nothing written
  Failed,              // dat.dll could not be replaced: the old one and AppState are intact
};

// Takes the reserved notes from the editor when the editor shows them (no
// category recorded, "分类" or "默认分类"), the options, the title and the
// confirmed new password into a new record; takes a snapshot of dat.dll and
// writes the record. AppState takes the new values only when the write
// succeeded. A dat.dll that exists but cannot be read is not replaced.
SettingsSave saveSettings(MainContext& ctx, SettingsView& view);

// The click of 按钮1_Save: the checks in order, the first that fails showing
// its notice (with password encryption asked for, a new password of at
// least 10 bytes); then the save and its outcome. A save that changes the
// protection asks first (No: nothing is saved), keeps dat.dll in bak, writes
// it under the new protection and converts every other file in work ticks;
// "保存完成。" is shown when that has ended. The window stays open with
// everything typed, whatever happened.
void applySettings(MainContext& ctx, SettingsView& view);

// The toolbar's "设置" and 按钮4: opens the window modally and returns when
// the user has closed it.
void openSettingsWindow(MainContext& ctx);

}  // namespace chengyu

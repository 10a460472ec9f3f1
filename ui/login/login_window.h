// The login gate: nothing the program keeps is shown until the password has
// been typed. The login window asks for it; a right one loads the record,
// shows the default notes and lifts the lock.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "main_context.h"

namespace chengyu {

// What the login check needs of the login window.
class LoginView {
 public:
  virtual ~LoginView() = default;
  // The password box's text as GBK; nullopt when it holds a character with
  // no GBK form (such a password can never be right).
  virtual std::optional<std::string> passwordText() = 0;
  // Destroys the window once the running handler has returned.
  virtual void closeLater() = 0;
  // While a key is derived (a pause the user sees): the wait cursor, and
  // what is typed or clicked meanwhile (a second Enter) goes unanswered.
  virtual void showBusy(bool busy) = 0;
};

// The login check, when Enter(&E) is pressed. A wrong password changes
// nothing but AppState.enteredPassword; the box keeps what was typed.
// Returns true when the password was right.
bool checkLogin(MainContext& ctx, LoginView& login);

// The first step of every login check: the typed password is kept in
// AppState.enteredPassword until unlockNotebook has checked it, and the
// record is loaded when it is right. A notebook this computer refuses, or
// whose dat.dll turns out damaged, is told in a box (a copy of dat.dll
// offered); the login window stays.
bool unlockAtLogin(MainContext& ctx, LoginView& login);

// Asks whether the notebook is to be opened from AppState.recoveryCopy in
// place of a lost dat.dll; says so and answers false when there is none.
bool offerRecoveryCopy(MainContext& ctx);

// The last steps of a right password: the editor enabled, the cover hidden,
// the window activated with the editor focused, the login window closing.
void liftLock(MainContext& ctx, LoginView& login);

// Opens the login window modally and returns when it is gone: true after a
// right password, false when the user cancelled or closed it any other way.
class LoginGate {
 public:
  virtual ~LoginGate() = default;
  virtual bool run(const std::function<bool(LoginView&)>& check) = 0;
};

}  // namespace chengyu

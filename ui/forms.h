// Every form of the program with the range its control and command ids lie
// in. No two ranges meet, so an id names one control of one window wherever
// it turns up: the end-to-end driver tells a window's form by the ids its
// controls carry, and then finds a control by the name the form gives it.
//
//   main window    1000-1099  controls 1001-, toolbar 1021-, menu 1031-, keys 1041-
//   login          1100-1199
//   saved notice   1200-1299
//   settings       1300-1399
//   about          1400-1499
//   input box      1500-1599
//   history        1600-1699
//   find all       1700-1799
//
// A new form takes the next free hundred and gets a row in FORMS.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "about_form.h"
#include "find_all_form.h"
#include "form.h"
#include "history_form.h"
#include "input_box_form.h"
#include "login_form.h"
#include "main_form.h"
#include "saved_notice_form.h"
#include "settings_form.h"

namespace chengyu::forms {

struct IdRange {
  int first, last;
  constexpr bool holds(int id) const { return first <= id && id <= last; }
};

struct FormEntry {
  std::string_view name;  // for messages
  IdRange ids;
  std::span<const ControlSpec> controls;
  // Commands from outside the controls, known by their texts.
  std::span<const CommandSpec> toolbar;
  std::span<const CommandSpec> menu;
  // Keys that give commands of their own (or of the toolbar or menu).
  std::span<const ShortcutSpec> keys;
};

inline constexpr std::array FORMS{
    FormEntry{"main window",
              {1000, 1099},
              main_form::CONTROLS,
              main_form::TOOLBAR_BUTTONS,
              main_form::MENU_TYPE,
              main_form::SHORTCUT_KEYS},
    FormEntry{"login", {1100, 1199}, login_form::CONTROLS, {}, {}, {}},
    FormEntry{"saved notice", {1200, 1299}, saved_notice_form::CONTROLS, {}, {}, {}},
    FormEntry{"settings", {1300, 1399}, settings_form::CONTROLS, {}, {}, {}},
    FormEntry{"about", {1400, 1499}, about_form::CONTROLS, {}, {}, {}},
    FormEntry{"input box", {1500, 1599}, input_box_form::CONTROLS, {}, {}, {}},
    FormEntry{"history", {1600, 1699}, history_form::CONTROLS, {}, {}, {}},
    FormEntry{"find all", {1700, 1799}, find_all_form::CONTROLS, {}, {}, {}},
};

}  // namespace chengyu::forms

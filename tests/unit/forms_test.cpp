// The end-to-end driver finds a window's form by the ids its controls carry
// and a control by its name, and WM_COMMAND tells a window's commands apart
// by id alone: every id stays inside its form's range, the ranges keep apart,
// and within a form no id, name or command text is given twice.
#include "forms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace chengyu {
namespace {

using forms::FormEntry;
using forms::FORMS;

// The commands of a form's shortcut keys, each once: two keys may give one.
std::vector<int> keyIdsOf(const FormEntry& form) {
  std::set<int> commands;
  for (const ShortcutSpec& key : form.keys) commands.insert(key.command);
  return {commands.begin(), commands.end()};
}

std::vector<int> idsOf(const FormEntry& form) {
  std::vector<int> ids = keyIdsOf(form);
  for (const ControlSpec& control : form.controls) ids.push_back(control.id);
  for (const CommandSpec& command : form.toolbar) ids.push_back(command.id);
  for (const CommandSpec& command : form.menu) ids.push_back(command.id);
  return ids;
}

TEST(Forms, EveryIdLiesInItsFormsRangeOnce) {
  for (const FormEntry& form : FORMS) {
    SCOPED_TRACE(std::string(form.name));
    EXPECT_LT(form.ids.first, form.ids.last);
    std::set<int> seen;
    for (const int id : idsOf(form)) {
      EXPECT_TRUE(form.ids.holds(id)) << id << " lies outside " << form.ids.first << "-" << form.ids.last;
      EXPECT_TRUE(seen.insert(id).second) << id << " is given twice";
    }
  }
}

TEST(Forms, RangesKeepApart) {
  for (const FormEntry& a : FORMS) {
    for (const FormEntry& b : FORMS) {
      if (&a == &b) continue;
      EXPECT_TRUE(a.ids.last < b.ids.first || b.ids.last < a.ids.first) << a.name << " meets " << b.name;
    }
  }
}

// Windows answers a dialog's Enter and Esc with IDOK (1) and IDCANCEL (2)
// whatever the form holds; a control with such an id would take their place.
TEST(Forms, NoIdTakesAStandardCommandsPlace) {
  for (const FormEntry& form : FORMS) EXPECT_GT(form.ids.first, 2) << form.name;
}

TEST(Forms, NamesAndCommandTextsAreGivenOnce) {
  for (const FormEntry& form : FORMS) {
    SCOPED_TRACE(std::string(form.name));
    std::set<std::string_view> names, commands;
    for (const ControlSpec& control : form.controls) {
      EXPECT_FALSE(control.name.empty()) << control.id;
      EXPECT_TRUE(names.insert(control.name).second) << control.name;
    }
    for (const auto* list : {&form.toolbar, &form.menu}) {
      for (const CommandSpec& command : *list) {
        EXPECT_FALSE(command.text.empty()) << command.id;
        EXPECT_TRUE(commands.insert(command.text).second) << command.id;
      }
    }
  }
}

// A key is its virtual-key code: a capital letter or a digit stands for
// itself, while a small letter is another key ('s' is F4). A key given twice
// would run only its first command.
TEST(Forms, ShortcutKeysAreKnownKeysGivenOnce) {
  const std::set<int> named{VIRTUAL_INSERT, VIRTUAL_DELETE, VIRTUAL_F3};
  for (const FormEntry& form : FORMS) {
    SCOPED_TRACE(std::string(form.name));
    std::set<std::pair<unsigned, int>> seen;
    for (const ShortcutSpec& key : form.keys) {
      const bool ownCode = ('A' <= key.key && key.key <= 'Z') || ('0' <= key.key && key.key <= '9');
      EXPECT_TRUE(ownCode || named.contains(key.key)) << "key " << key.key << " of " << key.command;
      EXPECT_EQ(key.modifiers & ~unsigned{CTRL | SHIFT}, 0u) << key.command;
      EXPECT_TRUE(seen.insert({key.modifiers, key.key}).second) << "key " << key.key << " is given twice";
    }
  }
}

}  // namespace
}  // namespace chengyu

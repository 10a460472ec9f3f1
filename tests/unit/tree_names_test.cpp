// The count of the tree's names: by text exactly, and by the file a text
// names, as the files port compares names. The file counts are made when
// first asked; made early or late they must agree.
#include "tree_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace chengyu {
namespace {

const std::string WORK = "\xB9\xA4\xD7\xF7";  // 工作

enum class Op { Add, Remove, Rename };

struct Step {
  Op op;
  std::string text;
  std::string to;  // for Rename
  std::map<std::string, int> texts;  // expected withText
  std::map<std::string, int> files;  // expected namingFileOf
};

TEST(TreeNames, CountsStayRightAcrossAddRenameAndRemove) {
  const std::vector<Step> steps = {
      {Op::Add, "abc", "", {{"abc", 1}, {"ABC", 0}}, {{"abc", 1}, {"ABC", 1}, {"abd", 0}}},
      {Op::Add, "ABC", "", {{"abc", 1}, {"ABC", 1}}, {{"aBc", 2}}},
      {Op::Add, WORK, "", {{WORK, 1}}, {{WORK, 1}}},
      {Op::Add, WORK, "", {{WORK, 2}}, {{WORK, 2}}},
      // Only the letter case changes: still the same file, another text.
      {Op::Rename, "abc", "Abc", {{"abc", 0}, {"Abc", 1}, {"ABC", 1}}, {{"abc", 2}}},
      {Op::Rename, "ABC", "mail", {{"ABC", 0}, {"mail", 1}}, {{"abc", 1}, {"MAIL", 1}}},
      {Op::Remove, WORK, "", {{WORK, 1}}, {{WORK, 1}}},
      {Op::Remove, WORK, "", {{WORK, 0}}, {{WORK, 0}}},
      // A text no item has changes nothing.
      {Op::Remove, WORK, "", {{WORK, 0}, {"Abc", 1}}, {{WORK, 0}, {"abc", 1}}},
      {Op::Rename, "nobody", "x", {{"x", 0}, {"nobody", 0}}, {{"x", 0}}},
      {Op::Remove, "Abc", "", {{"Abc", 0}}, {{"abc", 0}, {"mail", 1}}},
  };
  const std::vector<std::size_t> sizes = {1, 2, 3, 4, 4, 4, 3, 2, 2, 2, 1};
  for (const bool filesAskedEarly : {true, false}) {
    SCOPED_TRACE(filesAskedEarly ? "file counts made at once" : "file counts made at the end");
    testing::MemoryFileSystem disk;
    TreeNames names(disk);
    if (filesAskedEarly) EXPECT_EQ(names.namingFileOf("abc"), 0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = steps[i];
      if (step.op == Op::Add) names.add(step.text);
      if (step.op == Op::Remove) names.remove(step.text);
      if (step.op == Op::Rename) names.rename(step.text, step.to);
      EXPECT_EQ(names.size(), sizes[i]);
      for (const auto& [text, items] : step.texts) EXPECT_EQ(names.withText(text), items) << text;
      if (filesAskedEarly || i + 1 == steps.size()) {
        for (const auto& [name, items] : step.files) EXPECT_EQ(names.namingFileOf(name), items) << name;
      }
    }
  }
}

}  // namespace
}  // namespace chengyu

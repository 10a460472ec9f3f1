// User categories: how the registry section is listed, which names it can
// hold, registering and unregistering, the category files, and writes that
// fail without harming what is on disk.
#include "categories.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cipher.h"
#include "memory_file_system.h"
#include "read_category_file.h"
#include "reference_listing.h"

namespace chengyu {
namespace {

using testing::MemoryFileSystem;
using testing::readCategoryFile;
using Rows = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// Paths use backslashes, as the code joins them; CONFIG is the registry file whose [type] section
// lists the user categories.
const std::string INC = "C:\\run\\inc";
const std::string CONFIG = INC + "\\config.ini";
// One key for every seal and read here, so bytes sealed in one step unseal in the next.
constexpr std::string_view KEY = "q:\\";

const std::string FENLEI = "\xB7\xD6\xC0\xE0";                       // 分类
const std::string MORENFENLEI = "\xC4\xAC\xC8\xCF\xB7\xD6\xC0\xE0";  // 默认分类
// Each of these GBK characters has a second byte that reads as ASCII: XIAO's "[" must not end a
// section body.
const std::string XIAO = "\x87\x5B";                                 // 嘯, whose second byte is "["
// LAO and YIN differ only in a second byte that a case-blind comparison would take for the same
// letter, so they must stay two keys.
const std::string LAO = "\xB0\x41";                                  // 癆, whose second byte is "A"
const std::string YIN = "\xB0\x61";                                  // 癮, whose second byte is "a"

// Keeps only key and value so rows compare with plain pairs.
Rows rowsOf(const std::vector<ProfileRow>& rows) {
  Rows out;
  for (const ProfileRow& row : rows) out.emplace_back(row.key, row.value);
  return out;
}

// A config.ini text and the key/value rows its [type] section must give, in file order.
struct ListingCase {
  const char* what;
  std::string file;
  Rows rows;
};

// A function-local static so the same cases feed both the table test and the comparison with the
// reference listing further down.
const std::vector<ListingCase>& listingCases() {
  // Rows keep raw bytes: blanks around a key stay, a repeated key is listed once per line with its
  // first value each time, and the 19-byte text ends in b=b after the zero byte, which the listing
  // never reaches.
  static const std::vector<ListingCase> cases = {
      {"no header", "[other]\r\na=a\r\n", {}},
      {"header only", "[type]", {}},
      {"between other sections", "[other]\r\nx=1\r\n[type]\r\na=a\r\n[more]\r\ny=2\r\n", {{"a", "a"}}},
      {"hand-edited header in another case", "[TYPE]\r\na=a\r\n", {{"a", "a"}}},
      // The listing and the reader both take the exact header.
      {"the exact header wins over one in another case", "[TYPE]\r\nx=x\r\n[type]\r\na=a\r\n", {{"a", "a"}}},
      {"a key with a trailing blank reads its value", "[type]\r\na =v\r\n", {{"a ", "v"}}},
      {"lines without = or starting with = skipped", "[type]\r\nabc\r\n=x\r\n\r\nb=b\r\n", {{"b", "b"}}},
      {"leading space kept in the key", "[type]\r\n a=a\r\n", {{" a", "a"}}},
      {"repeated key listed twice with its first value", "[type]\r\na=1\r\na=2\r\n", {{"a", "1"}, {"a", "1"}}},
      {"[ inside a line ends the body", "[type]\r\na=a\r\nb[1=b[1\r\nc=c\r\n", {{"a", "a"}}},
      {"[ in a value ends the body, the reader still gives the value", "[type]\r\na=a[\r\nc=c\r\n", {{"a", "a["}}},
      {"= in a name", "[type]\r\na=b=a=b\r\n", {{"a", "b=a=b"}}},
      {"last line without line break", "[type]\r\na=a\r\nb=b", {{"a", "a"}, {"b", "b"}}},
      {"text ends at a zero byte", std::string("[type]\r\na=a\r\n\0b=b\r\n", 19), {{"a", "a"}}},
      {"GBK second byte [ does not end the body",
       "[type]\r\n" + XIAO + "=" + XIAO + "\r\nb=b\r\n",
       {{XIAO, XIAO}, {"b", "b"}}},
      // Where the listing and the profile reader part ways, the reader's
      // value is given, or none.
      {"a key in another case takes the first value of either",
       "[type]\r\nA=1\r\na=2\r\nB=3\r\n",
       {{"A", "1"}, {"a", "1"}, {"B", "3"}}},
      {"GBK keys differing in a letter-like second byte",
       "[type]\r\n" + LAO + "=1\r\n" + YIN + "=2\r\n",
       {{LAO, "1"}, {YIN, "2"}}},
      {"lines ended by LF alone run together", "[type]\na=1\nb=2\n", {{"\na", "1"}}},
      {"a key with blanks around it", "[type]\r\n\t a \t=1\r\n", {{"\t a \t", "1"}}},
      {"a value kept beyond the zero byte by the reader",
       std::string("[type]\r\na=1\0x\r\n", 15),
       {{"a", std::string("1\0x", 3)}}},
      {"the byte-order mark before the header", "\xEF\xBB\xBF[type]\r\na=1\r\n", {{"a", "1"}}},
      {"a header in the middle of a line", "x[type]\r\na=1\r\n", {{"a", ""}}},
  };
  return cases;
}

// Traced example: in "[type]\r\na=a[\r\nc=c" the body ends at the "[" after a=a, so c is never
// listed, yet the value read for a is "a[".
TEST(EnumerateSection, ListsTheKeysOfTheSectionBodyAsTheRegistryAlwaysHas) {
  for (const ListingCase& c : listingCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rowsOf(enumerateSection(c.file, CATEGORY_SECTION)), c.rows);
  }
}

// A name is holdable only if writing name=name and listing the section back gives that name again:
// "=", "[", line breaks, blanks at the ends, a zero byte, a lone byte that takes the CR with it,
// and 10240 bytes all break that.
TEST(RegistryLineListsBack, RefusesNamesTheRegistryCannotHold) {
  struct Case {
    const char* what;
    std::string name;
    bool holdable;
  } cases[] = {
      {"empty", "", false},
      {"blank", " ", false},
      {"holding =", "a=b", false},
      {"holding [", "a[b", false},
      {"starting with [", "[a", false},
      {"holding CR LF", "a\r\nb", false},
      {"holding LF", "a\nb", false},
      {"leading blank", " a", false},
      {"leading tab", "\ta", false},
      {"trailing blank, which could not be removed again", "a ", false},
      {"ending in a lone byte 0x80 that swallows the line break", "a\x80", false},
      {"holding a zero byte", std::string("a\0b", 3), false},
      {"longer than a value can be", std::string(10240, 'a'), false},
      {"plain", "abc", true},
      {"inner blank", "a b", true},
      {"holding ] and ;", "a];b", true},
      {"Chinese", FENLEI, true},
      {"Chinese, longer", MORENFENLEI, true},
      {"Chinese with second byte [", XIAO, true},
      {"Chinese with second byte A", LAO, true},
      {"the main data file's stem is not refused here", "dat", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(registryLineListsBack(c.name), c.holdable);
  }
}

// Each test starts from an empty in-memory disk, so CONFIG is missing until something registers.
class CategoriesTest : public ::testing::Test {
 protected:
  MemoryFileSystem fs;

  // Each name must come back Written; the message names the one that did not.
  void registerAll(const Names& names) {
    for (const std::string& name : names) {
      ASSERT_EQ(registerCategory(fs, CONFIG, name), RegistryWrite::Written) << name;
    }
  }
  // The names as listCategories reads them from CONFIG, in file order.
  Names listed() { return listCategories(fs, CONFIG); }
};

// No config.ini at all lists no names, not an error.
TEST_F(CategoriesTest, MissingConfigListsNothing) { EXPECT_EQ(listed(), Names{}); }

TEST_F(CategoriesTest, RegisteredNamesListInOrderAndReRegisteringKeepsThePlace) {
  // The second "a" is not appended again, so it keeps first place; every line is written as
  // name=name with CRLF, as the expected bytes show.
  registerAll({"a", FENLEI, LAO, YIN, "b", "a"});
  EXPECT_EQ(listed(), (Names{"a", FENLEI, LAO, YIN, "b"}));
  EXPECT_EQ(fs.files.at(CONFIG), "[type]\r\na=a\r\n" + FENLEI + "=" + FENLEI + "\r\n" + LAO + "=" + LAO + "\r\n" + YIN +
                                     "=" + YIN + "\r\nb=b\r\n");
}

TEST_F(CategoriesTest, UnregisterRemovesOnlyThatName) {
  registerAll({"a", LAO, YIN, "b"});
  // Only LAO's line goes; YIN, differing in one letter-like byte, stays.
  EXPECT_TRUE(unregisterCategory(fs, CONFIG, LAO));
  // A name that is not listed cannot be taken out: the caller must not go on
  // as if it had been.
  EXPECT_FALSE(unregisterCategory(fs, CONFIG, "missing"));
  EXPECT_EQ(listed(), (Names{"a", YIN, "b"}));
}

TEST_F(CategoriesTest, RenameMovesTheNameToTheEnd) {
  // Unregistering then registering moves a name to the end of the list.
  registerAll({"a", "b", "c"});
  ASSERT_TRUE(unregisterCategory(fs, CONFIG, "a"));
  registerAll({MORENFENLEI});
  EXPECT_EQ(listed(), (Names{"b", "c", MORENFENLEI}));
  // The same in one write.
  EXPECT_EQ(renameRegisteredCategory(fs, CONFIG, "b", "a"), RegistryWrite::Written);
  EXPECT_EQ(listed(), (Names{"c", MORENFENLEI, "a"}));
  // "x=y" cannot be held, so the rename is refused and "c" stays where it was.
  EXPECT_EQ(renameRegisteredCategory(fs, CONFIG, "c", "x=y"), RegistryWrite::Unholdable);
  EXPECT_EQ(listed(), (Names{"c", MORENFENLEI, "a"}));
}

// Registries as a hand edit may leave them: every change either lists
// exactly as meant or leaves the file byte for byte as it was.
const std::string BOM = "\xEF\xBB\xBF";

struct RegistryChangeCase {
  const char* what;
  std::string file;
  bool adds;  // registers "new", otherwise unregisters "a"
  // Whether the change goes to disk; when false the file must stay byte for byte.
  bool written;
  // The listing expected after a written change.
  Names after;
};

// LF-only lines and a "[" inside a line are refused because the written file would not list as
// meant; an earlier [TYPE] section is passed over for the exact [type] header, and removing "a" is
// refused while the listing also holds "A".
const std::vector<RegistryChangeCase>& registryChangeCases() {
  static const std::vector<RegistryChangeCase> cases = {
      {"line feeds only: adding", "[type]\na=a\nb=b\n", true, false, {}},
      {"line feeds only: removing", "[type]\na=a\nb=b\n", false, false, {}},
      {"the header in another case first: adding", "[TYPE]\r\nx=x\r\n[type]\r\na=a\r\n", true, true, {"a", "new"}},
      {"the header in another case first: removing", "[TYPE]\r\na=a\r\n[type]\r\na=a\r\nb=b\r\n", false, true, {"b"}},
      {"a byte-order mark: adding", BOM + "[type]\r\na=a\r\n", true, true, {"a", "new"}},
      {"a byte-order mark: removing", BOM + "[type]\r\na=a\r\nb=b\r\n", false, true, {"b"}},
      {"a [ inside a line hides what follows: adding", "[type]\r\na=a\r\nx[1=x\r\n", true, false, {}},
      {"only the key in another case: removing", "[type]\r\nA=A\r\n", false, false, {}},
      {"the key in another case first: removing", "[type]\r\nA=A\r\na=a\r\n", false, false, {}},
  };
  return cases;
}

// One change per case on a fresh disk; the byte-order-mark checks say a written file starts with
// one exactly when it did before.
TEST(RegistryChanges, AChangeThatWouldNotListAsMeantIsRefusedAndWritesNothing) {
  for (const RegistryChangeCase& c : registryChangeCases()) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.files[CONFIG] = c.file;
    const Names before = listCategories(fs, CONFIG);
    const bool written =
        c.adds ? registerCategory(fs, CONFIG, "new") == RegistryWrite::Written : unregisterCategory(fs, CONFIG, "a");
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(listCategories(fs, CONFIG), c.written ? c.after : before);
    if (!c.written) EXPECT_EQ(fs.files.at(CONFIG), c.file);
    if (c.written && !c.file.starts_with(BOM)) EXPECT_FALSE(fs.files.at(CONFIG).starts_with(BOM));
    if (c.file.starts_with(BOM)) EXPECT_TRUE(fs.files.at(CONFIG).starts_with(BOM));
  }
}

// A registry a long hand edit could leave: names in both letter cases,
// repeated, GBK pairs whose second byte looks like a letter or "[", blank,
// keyless and LF-only lines, blanks around "=", a zero byte now and then.
std::string scrambledRegistry(std::mt19937& random, int lines) {
  const std::string pieces[] = {"a",  "A",  "b", "name", "NAME", LAO,    YIN,  XIAO, FENLEI, " ",  "\t", "=",
                                "==", "\n", "[", "]",    "x[1",  "\r\n", "\r", "1",  "v",    "\0", ";"};
  // Half the files put a [Type] section before the real one, so only the exact header may count.
  std::string file = random() % 2 ? "[type]\r\n" : "[Type]\r\nx=0\r\n[type]\r\n";
  for (int line = 0; line < lines; ++line) {
    // Each line gets zero to four random pieces.
    for (std::uint32_t n = random() % 5; n > 0; --n) file += pieces[random() % std::size(pieces)];
    // About one line in eight gets no CRLF and runs into the next.
    file += random() % 8 ? "\r\n" : "";
  }
  return file;
}

// The listing reads the file once; the one it replaced asked the profile
// reader again for every key. Both must list the same rows.
TEST(EnumerateSection, ListsWhatTheKeyByKeyListingListed) {
  // Every hand-written case plus 200 random files of 1 to 40 lines; the fixed seed makes a failure
  // repeat on every run.
  std::vector<std::string> files;
  for (const ListingCase& c : listingCases()) files.push_back(c.file);
  for (const RegistryChangeCase& c : registryChangeCases()) files.push_back(c.file);
  std::mt19937 random(2024);
  for (int i = 0; i < 200; ++i) files.push_back(scrambledRegistry(random, 1 + i % 40));
  for (const std::string& file : files) {
    MemoryFileSystem fs;
    fs.files[CONFIG] = file;
    Names keys;
    // The reference listing's keys are what listCategories must give for [type].
    for (const ProfileRow& row : testing::referenceEnumerateSection(file, CATEGORY_SECTION)) keys.push_back(row.key);
    EXPECT_EQ(listCategories(fs, CONFIG), keys) << file;
    // Other section names too, in another case, with blanks, empty, absent and the bytes of
    // FENLEI, so the match does not rest on [type] alone.
    for (const std::string_view section : {"type", "TYPE", " type\t", "", "other", "\xB7\xD6\xC0\xE0"}) {
      EXPECT_EQ(rowsOf(enumerateSection(file, section)), rowsOf(testing::referenceEnumerateSection(file, section)))
          << "section \"" << section << "\" of:\n"
          << file;
    }
  }
}

// A category file lives at <inc>\<name>.dll, so a name passes only if that path is a file of its
// own in the data folder: not dat in any case, no device name even with an extension or blanks
// before the dot, no separator, drive, wildcard or control character, and no lead byte without a
// valid second byte.
TEST(CategoryFileNames, OnlyNamesOfAFileOfTheirOwnInsideTheDataFolderPass) {
  const struct {
    const char* what;
    std::string name;
    bool own;
  } cases[] = {
      {"letters", "abc", true},
      {"Chinese", FENLEI, true},
      {"a second byte that looks like \\", "\x81\x5C", true},
      {"dots and blanks inside", "a.b c", true},
      {"a trailing dot", "a.", true},
      {"dat with an extension", "dat.x", true},
      {"longer than a device", "CONSOLE", true},
      {"empty", "", false},
      {"dat", "dat", false},
      {"Dat", "Dat", false},
      {"a device", "CON", false},
      {"a device with an extension", "aux.txt", false},
      {"a device with blanks before the dot", "NUL  .txt", false},
      {"a numbered device", "com1 .b", false},
      {"the console's output", "CONOUT$", false},
      {"a path", "..\\victim", false},
      {"a forward slash", "a/b", false},
      {"a drive", "C:x", false},
      {"a wildcard", "a*", false},
      {"a control character", "a\tb", false},
      {"a lone first byte at the end", "a\xB9", false},
      {"a first byte before no second byte", "\xB9\x20", false},
      {"a first byte before 0x7F", "\xB9\x7F", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(isOwnCategoryFileName(c.name), c.own);
  }
}

// A name ending in "~" and one or more digits, with nothing after, looks like a short 8.3 name; a
// "~" that is the second byte of a GBK pair does not count.
TEST(CategoryFileNames, ShortNamesEndInATildeAndDigits) {
  const std::pair<std::string, bool> cases[] = {
      {"ABCDEF~1", true},
      {"a~12", true},
      {"~3", true},
      {FENLEI + "~1", true},
      {"a~", false},
      {"a~b", false},
      {"a~1b", false},
      {"a~1.txt", false},
      {"12", false},
      {"\x81\x7E"
       "1",
       false},  // the "~" is a second byte
  };
  for (const auto& [name, short83] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(looksLikeShortName(name), short83);
  }
}

TEST_F(CategoriesTest, AnUnholdableNameWritesNothing) {
  // Refused before any file is touched: the disk stays empty, not even an empty config.ini.
  EXPECT_EQ(registerCategory(fs, CONFIG, "a=b"), RegistryWrite::Unholdable);
  EXPECT_TRUE(fs.files.empty());
  registerAll({"a"});
  const std::string before = fs.files.at(CONFIG);
  EXPECT_EQ(registerCategory(fs, CONFIG, "x[y"), RegistryWrite::Unholdable);
  EXPECT_EQ(fs.files.at(CONFIG), before);
}

// A config.ini that exists but cannot be read is not taken as empty, so nothing is written over
// names that could not be read.
TEST_F(CategoriesTest, AnUnreadableConfigIsNeverRewritten) {
  fs.files[CONFIG] = "[type]\r\na=a\r\n";
  fs.unreadable.insert(CONFIG);
  EXPECT_EQ(registerCategory(fs, CONFIG, "b"), RegistryWrite::Failed);
  EXPECT_FALSE(unregisterCategory(fs, CONFIG, "a"));
  EXPECT_EQ(fs.files, (std::map<std::string, std::string>{{CONFIG, "[type]\r\na=a\r\n"}}));
}

// Register, unregister and the category-file write all face each failure; comparing the whole map
// with before shows no file changed and no temporary left.
TEST_F(CategoriesTest, FailedWritesLeaveEveryFileAsItWas) {
  struct Case {
    const char* what;
    void (*inject)(MemoryFileSystem&);
  } cases[] = {
      {"create fails", [](MemoryFileSystem& f) { f.failCreate = true; }},
      {"short write", [](MemoryFileSystem& f) { f.shortWriteAfter = 5; }},
      {"flush fails", [](MemoryFileSystem& f) { f.failFlush = true; }},
      {"close fails", [](MemoryFileSystem& f) { f.failClose = true; }},
      {"disk keeps other bytes", [](MemoryFileSystem& f) { f.corruptOnWrite = true; }},
      {"replace fails", [](MemoryFileSystem& f) { f.replaceFails = true; }},
      {"target stays busy", [](MemoryFileSystem& f) { f.replaceBusyTimes = 1000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem files;
    files.files[CONFIG] = "[type]\r\na=a\r\n" + FENLEI + "=" + FENLEI + "\r\n";
    // A sealed category file beside the registry, so the check covers both kinds of file.
    files.files[categoryFilePath(INC, "a")] = seal("old notes", KEY);
    const auto before = files.files;
    c.inject(files);
    EXPECT_EQ(registerCategory(files, CONFIG, "b"), RegistryWrite::Failed);
    EXPECT_FALSE(unregisterCategory(files, CONFIG, "a"));
    EXPECT_FALSE(writeCategoryFile(files, INC, "a", "new notes", KEY));
    EXPECT_EQ(files.files, before);
  }
}

TEST_F(CategoriesTest, NotesRoundTripThroughTheSealedFile) {
  // Notes with CRLF and GBK bytes; the file must hold exactly seal(notes, KEY), nothing around it.
  const std::string notes = "QQ: 12345\r\n" + FENLEI + ": abc";
  ASSERT_TRUE(writeCategoryFile(fs, INC, FENLEI, notes, KEY));
  EXPECT_EQ(fs.files.at(INC + "\\" + FENLEI + ".dll"), seal(notes, KEY));
  EXPECT_EQ(readCategoryFile(fs, INC, FENLEI, KEY), notes);
}

TEST_F(CategoriesTest, EmptyNotesAreAZeroByteFileThatReadsBackEmpty) {
  ASSERT_TRUE(writeCategoryFile(fs, INC, "a", "old notes", KEY));
  ASSERT_TRUE(writeCategoryFile(fs, INC, "a", "", KEY));
  // Empty notes leave a zero-byte file, not a sealed empty string, and zero bytes read back as
  // empty notes.
  EXPECT_EQ(fs.files.at(INC + "\\a.dll"), "");
  EXPECT_EQ(readCategoryFile(fs, INC, "a", KEY), "");
}

TEST_F(CategoriesTest, MissingOrUnsealableFilesReadAsEmptyNotes) {
  const std::string sealed = seal("some notes", KEY);  // two blocks
  // One byte short, the last block is incomplete and must not unseal.
  fs.files[categoryFilePath(INC, "cut")] = sealed.substr(0, sealed.size() - 1);
  fs.files[categoryFilePath(INC, "first block")] = sealed.substr(0, 8);  // length word says 10
  for (const char* name : {"missing", "cut", "first block"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readCategoryFile(fs, INC, name, KEY), "");
  }
}

// loadCategoryFile tells Missing from Damaged where readCategoryFile gives empty notes for both: a
// zero-byte file reads as empty notes, while a cut, unreadable or held file is Damaged.
TEST_F(CategoriesTest, AFileThatIsThereButCannotBeUsedIsTheOnlyDamagedOne) {
  const std::string sealed = seal("some notes", KEY);
  fs.files[categoryFilePath(INC, "saved")] = sealed;
  fs.files[categoryFilePath(INC, "empty")] = "";
  fs.files[categoryFilePath(INC, "cut")] = sealed.substr(0, sealed.size() - 1);
  fs.files[categoryFilePath(INC, "first block")] = sealed.substr(0, 8);
  fs.files[categoryFilePath(INC, "unreadable")] = sealed;
  fs.unreadable.insert(categoryFilePath(INC, "unreadable"));
  fs.files[categoryFilePath(INC, "held")] = sealed;
  // failOn ties the busy reads to paths matching held.dll; the other files read at once, as their
  // expected states show.
  fs.failOn = "held.dll";
  fs.readBusyTimes = 1000;  // longer than reads wait
  const struct {
    const char* name;
    CategoryFileState state;
    const char* notes;
  } cases[] = {
      {"missing", CategoryFileState::Missing, ""},     {"saved", CategoryFileState::Read, "some notes"},
      {"empty", CategoryFileState::Read, ""},          {"cut", CategoryFileState::Damaged, ""},
      {"first block", CategoryFileState::Damaged, ""}, {"unreadable", CategoryFileState::Damaged, ""},
      {"held", CategoryFileState::Damaged, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CategoryNotes loaded = loadCategoryFile(fs, INC, c.name, KEY);
    EXPECT_EQ(loaded.state, c.state);
    EXPECT_EQ(loaded.notes, c.notes);
  }
}

// Three busy answers each: both calls succeed after pausing, and paused records the waits.
TEST_F(CategoriesTest, RenamesAndDeletesWaitForAFileHeldForAMoment) {
  ASSERT_TRUE(writeCategoryFile(fs, INC, "a", "notes", KEY));
  fs.moveBusyTimes = 3;
  EXPECT_EQ(renameCategoryFile(fs, INC, "a", "b"), MoveStatus::Moved);
  fs.removeBusyTimes = 3;
  EXPECT_TRUE(deleteCategoryFile(fs, INC, "b"));
  EXPECT_TRUE(fs.files.empty());
  EXPECT_GT(fs.paused.count(), 0);

  // Held for good: given up after about 1.5 s, the file where it was.
  ASSERT_TRUE(writeCategoryFile(fs, INC, "a", "notes", KEY));
  fs.paused = {};
  fs.moveBusyTimes = 1000;
  EXPECT_EQ(renameCategoryFile(fs, INC, "a", "b"), MoveStatus::Busy);
  fs.removeBusyTimes = 1000;
  EXPECT_FALSE(deleteCategoryFile(fs, INC, "a"));
  EXPECT_EQ(fs.files.count(categoryFilePath(INC, "a")), 1u);
  // Two calls held for good, each giving up after 1500 ms of pauses: 3000 ms in all.
  EXPECT_EQ(fs.paused, std::chrono::milliseconds(3000));
}

// TargetExists and SourceMissing change no file; a rename that goes through moves a's sealed bytes
// to FENLEI's path and leaves b's file alone.
TEST_F(CategoriesTest, RenameMovesTheFileButNeverReplacesOne) {
  const std::string a = categoryFilePath(INC, "a"), b = categoryFilePath(INC, "b");
  const std::string c = categoryFilePath(INC, FENLEI);
  fs.files[a] = seal("notes of a", KEY);
  fs.files[b] = seal("notes of b", KEY);
  const auto before = fs.files;

  EXPECT_EQ(renameCategoryFile(fs, INC, "a", "b"), MoveStatus::TargetExists);
  EXPECT_EQ(renameCategoryFile(fs, INC, "missing", FENLEI), MoveStatus::SourceMissing);
  EXPECT_EQ(fs.files, before);

  EXPECT_EQ(renameCategoryFile(fs, INC, "a", FENLEI), MoveStatus::Moved);
  EXPECT_EQ(fs.files.count(a), 0u);
  EXPECT_EQ(readCategoryFile(fs, INC, FENLEI, KEY), "notes of a");
  EXPECT_EQ(fs.files.at(b), before.at(b));
}

TEST_F(CategoriesTest, DeleteRemovesTheFileAndAMissingOneIsNoError) {
  ASSERT_TRUE(writeCategoryFile(fs, INC, "a", "notes", KEY));
  ASSERT_TRUE(writeCategoryFile(fs, INC, "b", "notes", KEY));
  EXPECT_TRUE(deleteCategoryFile(fs, INC, "a"));
  // Deleting again still succeeds: a missing file is already what a delete wants.
  EXPECT_TRUE(deleteCategoryFile(fs, INC, "a"));
  EXPECT_EQ(fs.files.count(categoryFilePath(INC, "a")), 0u);
  EXPECT_EQ(fs.files.count(categoryFilePath(INC, "b")), 1u);
}

}  // namespace
}  // namespace chengyu

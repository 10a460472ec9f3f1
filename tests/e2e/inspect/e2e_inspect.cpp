// e2e_inspect: reads (and, for fixtures, writes) the notebook's data files
// with the storage core, for the end-to-end journeys. The files hold GBK;
// the command line and the output are UTF-8, converted with iconv. Texts are
// printed with the escapes \r, \n, \t and \\ (as the driver prints control
// texts) and bytes that are no GBK character as \xNN, except by `field`,
// which prints one member as it is.
//
// Exit codes: 0 done, 1 failed (reason on stderr), 2 usage.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "atomic_file.h"
#include "categories.h"
#include "cipher.h"
#include "file_system.h"
#include "store_record.h"
#include "text.h"

namespace {

using chengyu::FileSystem;

// The fixed text that every data file is sealed under.
constexpr std::string_view STORE_KEY = "q:\\";

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Converter {
 public:
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw Failure(std::string("iconv lacks ") + to);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(cd_); }

  // All of `bytes` converted, or nothing when any of them does not convert.
  std::optional<std::string> whole(std::string_view bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string result(4 * bytes.size() + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
      return std::nullopt;
    }
    result.resize(result.size() - outLeft);
    return result;
  }

 private:
  iconv_t cd_;
};

constexpr struct { char raw, letter; } ESCAPES[] = {{'\\', '\\'}, {'\r', 'r'}, {'\n', 'n'}, {'\t', 't'}};

std::string escape(char c) {
  for (const auto& e : ESCAPES) {
    if (e.raw == c) return {'\\', e.letter};
  }
  return {c};
}

std::string unescape(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const char letter = text[++i];
    const auto* e =
        std::find_if(std::begin(ESCAPES), std::end(ESCAPES), [&](const auto& entry) { return entry.letter == letter; });
    if (e == std::end(ESCAPES)) throw Failure("unknown escape \\" + std::string(1, letter));
    result += e->raw;
  }
  return result;
}

// A stored text for reading on one line: characters in UTF-8, control
// characters escaped, and each byte that starts no GBK character as \xNN.
std::string shown(std::string_view gbk) {
  Converter toUtf8("CP936", "UTF-8");
  std::string result;
  for (std::size_t i = 0; i < gbk.size();) {
    if (!chengyu::isLeadByte(gbk[i])) {
      result += escape(gbk[i++]);
      continue;
    }
    // CP936 has one single-byte character above 0x7F: 0x80, the euro sign.
    std::optional<std::string> character;
    std::size_t length = 1;
    for (; length <= 2 && i + length <= gbk.size(); ++length) {
      if ((character = toUtf8.whole(gbk.substr(i, length)))) break;
    }
    if (character) {
      result += *character;
      i += length;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(gbk[i++]));
      result += hex;
    }
  }
  return result;
}

// A journey's text as the files hold it.
std::string toGbk(std::string_view utf8) {
  const std::string text = unescape(utf8);
  std::optional<std::string> gbk = Converter("UTF-8", "CP936").whole(text);
  if (!gbk) throw Failure("\"" + text + "\" has characters that GBK cannot hold");
  return *gbk;
}

void printLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

// The whole file; a missing or unreadable one is a failure.
std::string readFile(FileSystem& files, const std::string& path) {
  chengyu::ReadResult file = files.readFile(path);
  if (file.status != chengyu::FileStatus::Ok) throw Failure("cannot read " + path);
  return std::move(file.bytes);
}

std::vector<std::string> recordMembers(FileSystem& files, const std::string& path) {
  readFile(files, path);
  std::vector<std::string> members = chengyu::readStoreRecord(files, path, STORE_KEY);
  if (members.empty()) throw Failure(path + " does not unseal to a record");
  return members;
}

using Args = std::vector<std::string>;

void printRecord(FileSystem& files, const Args& args) {
  const std::vector<std::string> members = recordMembers(files, args[0]);
  for (std::size_t i = 0; i < members.size(); ++i) {
    printLine(std::to_string(i + 1) + ": " + shown(members[i]));
  }
}

void printField(FileSystem& files, const Args& args) {
  const std::vector<std::string> members = recordMembers(files, args[1]);
  const bool digits = !args[0].empty() && args[0].find_first_not_of("0123456789") == std::string::npos;
  const std::size_t n = digits ? std::stoul(args[0]) : 0;
  if (n < 1 || n > members.size()) {
    throw Failure(args[1] + " has " + std::to_string(members.size()) + " members, not " + args[0]);
  }
  const std::optional<std::string> utf8 = Converter("CP936", "UTF-8").whole(members[n - 1]);
  if (!utf8) throw Failure("member " + args[0] + " is no GBK text: " + shown(members[n - 1]));
  std::fputs(utf8->c_str(), stdout);
}

// A record of ARGS' fields (DATFILE CONTENT BIND IDLE TITLE PASSWORD) with
// `content` as its notes.
void storeRecord(FileSystem& files, const Args& args, std::string content) {
  chengyu::StoreRecord record;
  record.content = std::move(content);
  record.bindFlag = toGbk(args[2]);
  record.idleCloseFlag = toGbk(args[3]);
  record.title = toGbk(args[4]);
  record.password = toGbk(args[5]);
  switch (chengyu::writeStoreRecord(files, args[0], record, STORE_KEY)) {
    case chengyu::RecordWrite::Written:
      return;
    case chengyu::RecordWrite::Unholdable:
      throw Failure("this record would not read back as itself");
    case chengyu::RecordWrite::Failed:
      throw Failure("cannot write " + args[0]);
  }
}

void writeRecord(FileSystem& files, const Args& args) { storeRecord(files, args, toGbk(args[1])); }

// As write-record, with the notes taken from a UTF-8 file as they are (no
// escapes): notes of a megabyte do not fit on a command line.
void writeRecordFrom(FileSystem& files, const Args& args) {
  std::optional<std::string> gbk = Converter("UTF-8", "CP936").whole(readFile(files, args[1]));
  if (!gbk) throw Failure(args[1] + " has characters that GBK cannot hold");
  storeRecord(files, args, std::move(*gbk));
}

void printCategories(FileSystem& files, const Args& args) {
  readFile(files, args[0]);
  for (const std::string& name : chengyu::listCategories(files, args[0])) printLine(shown(name));
}

// An empty file holds empty notes; other bytes must unseal.
void printCategoryNotes(FileSystem& files, const Args& args) {
  const std::string sealed = readFile(files, args[0]);
  const std::string plain = chengyu::unseal(sealed, STORE_KEY);
  if (plain.empty() && !sealed.empty()) throw Failure(args[0] + " does not unseal");
  printLine(shown(chengyu::bytesToText(plain)));
}

void writeNotes(FileSystem& files, const Args& args) {
  if (!chengyu::writeWholeFile(files, args[0], chengyu::seal(toGbk(args[1]), STORE_KEY))) {
    throw Failure("cannot write " + args[0]);
  }
}

struct Command {
  std::string_view name;
  std::size_t args;
  void (*handler)(FileSystem&, const Args&);
  std::string_view usage;
};

constexpr Command COMMANDS[] = {
    {"record", 1, printRecord, "record DATFILE            the members, one a line: N: TEXT"},
    {"field", 2, printField, "field N DATFILE           member N (from 1) as it is, no newline"},
    {"write-record", 6, writeRecord, "write-record DATFILE CONTENT BIND IDLE TITLE PASSWORD"},
    {"write-record-from", 6, writeRecordFrom, "write-record-from DATFILE NOTESFILE BIND IDLE TITLE PASSWORD"},
    {"categories", 1, printCategories, "categories CONFIG         the category names, one a line"},
    {"category-notes", 1, printCategoryNotes, "category-notes FILE       a category file's notes"},
    {"write-notes", 2, writeNotes, "write-notes FILE NOTES    a category file holding NOTES"},
};

int usage() {
  std::fputs("usage: e2e_inspect COMMAND ARGS...  (texts use the escapes \\r \\n \\t \\\\)\n", stderr);
  for (const Command& c : COMMANDS) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view name = argv[1];
  const Args args(argv + 2, argv + argc);
  for (const Command& c : COMMANDS) {
    if (c.name != name) continue;
    if (args.size() != c.args) return usage();
    try {
      const std::unique_ptr<FileSystem> files = chengyu::makePlatformFileSystem();
      c.handler(*files, args);
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "e2e_inspect %s: %s\n", argv[1], e.what());
      return 1;
    }
  }
  return usage();
}

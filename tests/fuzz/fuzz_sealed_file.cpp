// The sealed reader on any bytes: the header reader, the opening of every
// kind and the unlocking of a record never crash, and give notes only when
// they answer Opened. An input that starts with the magic is tried again
// with its checksum made right, so that the structure behind the checksum is
// reached; a ring whose key id is all zeros lets such an input reach the
// cipher. Unlocking derives only at small costs, to keep each run quick.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fake_machine_binding.h"
#include "fake_random_source.h"
#include "sealed_file.h"

namespace {

using namespace chengyu;

struct Fixture {
  testing::FakeMachineBinding machine;
  KeyRing ring;
  Fixture() {
    testing::FakeRandomSource random;
    random.script.assign(KEY_ID_SIZE + KEY_SIZE, 0);  // key id and key all zeros
    if (makeKeyRing(PROTECT_MACHINE, "", {}, machine, random, ring) != RingMade::Made) std::abort();
  }
};

void tryReading(std::string_view bytes, Fixture& fixture) {
  const HeaderRead read = readSealedHeader(bytes);
  for (const SealedKind kind : {SealedKind::Record, SealedKind::CategoryNotes, SealedKind::DamagedCopy}) {
    const OpenedFile opened = openSealedFile(bytes, kind, fixture.ring);
    if (opened.status != SealedStatus::Opened && !opened.plain.empty()) std::abort();
    if (opened.status == SealedStatus::Opened && read.status != SealedStatus::Opened) std::abort();
  }
  if (read.status != SealedStatus::Opened || read.header.kind != SealedKind::Record) return;
  const KdfCost& cost = read.header.cost;
  if ((read.header.flags & PROTECT_PASSWORD) && (cost.memoryKiB > 256 || cost.passes > 2)) return;
  const Unlocked unlocked = unlockKeyRing(bytes, "password", fixture.machine);
  if (unlocked.status != SealedStatus::Opened && (!unlocked.record.empty() || !unlocked.ring.empty())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  tryReading(bytes, fixture);

  // The header's length at 28, the checksum in its last four bytes.
  if (!isSealed(bytes) || bytes.size() < 36) return 0;
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(bytes[28 + static_cast<std::size_t>(i)]);
  if (length < 36 || length > bytes.size()) return 0;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), length - 4);
  for (std::size_t i = 0; i < 4; ++i) bytes[length - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  tryReading(bytes, fixture);
  return 0;
}

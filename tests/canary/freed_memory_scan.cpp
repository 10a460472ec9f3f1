/*
 * Replaces every global operator new and delete so that each freed block is searched, just before
 * it goes back to the C library, for byte patterns a test placed in slots with watch. Each
 * allocation puts a Header right before the block handed out, so release scans exactly the bytes
 * asked for and frees the true base. freedHolding reports per slot how many freed blocks held its
 * pattern, and stopWatching empties every slot. With CANARY_TRACE set, each hit also prints a
 * backtrace to stderr.
 */
#include "freed_memory_scan.h"

#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace chengyu::testing::canary {
namespace {

// One watched slot. A size of 0 marks it empty, and hits counts freed blocks that hold the pattern
// at least once, not the occurrences within them.
struct Pattern {
  const char* name = nullptr;
  char bytes[MAX_PATTERN_SIZE] = {};
  std::size_t size = 0;
  int hits = 0;
};

Pattern patterns[MAX_PATTERNS];

// Every block carries this header right before the address handed out, so
// that any form of delete knows the block's exact size and where the C
// library's allocation begins.
struct Header {
  std::size_t size;    // bytes asked for
  std::size_t offset;  // from the C library's allocation to the block
};
// The offset is never below 16, so the header fits in the bytes before the block and the block
// keeps its alignment.
static_assert(sizeof(Header) == 16);

Header* headerOf(void* block) { return static_cast<Header*>(block) - 1; }

void trace(const Pattern& pattern, std::size_t size) {
  if (!std::getenv("CANARY_TRACE")) return;
  std::fprintf(stderr, "freed block of %zu bytes holds %s:\n", size, pattern.name);
  void* frames[24];
  backtrace_symbols_fd(frames, backtrace(frames, 24), 2);
}

void scan(const void* block, std::size_t size) {
  for (Pattern& pattern : patterns) {
    if (pattern.size == 0 || !memmem(block, size, pattern.bytes, pattern.size)) continue;
    ++pattern.hits;
    trace(pattern, size);
  }
}

// `alignment` is a power of two of at least 16.
void* allocate(std::size_t size, std::size_t alignment) {
  // The offset equals the alignment, so the block stays aligned and the header fits before it. For
  // size 10 at alignment 16, total is (10 + 16 + 15) / 16 * 16 = 32, and the block starts 16 bytes
  // into it.
  const std::size_t offset = alignment;
  const std::size_t total = (size + offset + alignment - 1) / alignment * alignment;
  // aligned_alloc needs a size that is a multiple of the alignment, which the rounding above
  // gives.
  void* base = alignment <= alignof(std::max_align_t) ? std::malloc(total) : std::aligned_alloc(alignment, total);
  if (!base) return nullptr;
  void* block = static_cast<char*>(base) + offset;
  *headerOf(block) = {size, offset};
  // A block starts empty: what an earlier owner left in the same memory was
  // counted when it was freed, and must not be counted again for this one.
  std::memset(block, 0, size);
  return block;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  void* block = allocate(size, alignment);
  if (!block) throw std::bad_alloc();
  return block;
}

void release(void* block) {
  if (!block) return;
  // The header is copied out first, since its bytes are given back by the free below.
  const Header header = *headerOf(block);
  scan(block, header.size);
  std::free(static_cast<char*>(block) - header.offset);
}

std::size_t alignmentOf(std::align_val_t alignment) {
  const auto value = static_cast<std::size_t>(alignment);
  // Alignments below 16 are raised to 16 so that the header always fits before the block.
  return value < sizeof(Header) ? sizeof(Header) : value;
}

}  // namespace

void watch(std::size_t slot, const char* name, std::string_view pattern) {
  // Aborts on a slot out of range or on an empty or oversize pattern. Watching a slot again resets
  // its count.
  if (slot >= MAX_PATTERNS || pattern.empty() || pattern.size() > MAX_PATTERN_SIZE) std::abort();
  Pattern& p = patterns[slot];
  p.name = name;
  std::memcpy(p.bytes, pattern.data(), pattern.size());
  p.size = pattern.size();
  p.hits = 0;
}

void stopWatching() {
  for (Pattern& pattern : patterns) pattern = Pattern{};
}

// A slot out of range reads as 0.
int freedHolding(std::size_t slot) { return slot < MAX_PATTERNS ? patterns[slot].hits : 0; }

}  // namespace chengyu::testing::canary

using chengyu::testing::canary::alignmentOf;
using chengyu::testing::canary::allocate;
using chengyu::testing::canary::allocateOrThrow;
using chengyu::testing::canary::release;

constexpr std::size_t PLAIN = sizeof(chengyu::testing::canary::Header);

void* operator new(std::size_t size) { return allocateOrThrow(size, PLAIN); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, PLAIN); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, PLAIN); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, PLAIN); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, alignmentOf(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, alignmentOf(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, alignmentOf(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, alignmentOf(a));
}

// Every form of delete, sized or aligned, goes to release, which takes the size from the header
// and not from any argument.
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }

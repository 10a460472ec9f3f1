// seal and unseal beside OpenSSL's DES-ECB doing the same DES work on the
// same bytes. OpenSSL gets the easier task: its context is ready before the
// clock starts and it writes into a buffer made beforehand, while ours builds
// the key schedule, the frame and the result string on every call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "cipher.h"
#include "cipher_sizes.h"
#include "openssl_des.h"

namespace chengyu::bench {
namespace {

constexpr std::string_view PASSWORD = "\xB3\xCE\xD3\xEC-bench-2024";

std::string randomBytes(std::size_t size) {
  std::mt19937 random(size);
  std::string bytes(size, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

// What seal enciphers: the length word, the bytes, zero fill to a block.
std::string frameOf(const std::string& plain) {
  std::string frame(seal(plain, PASSWORD).size(), '\0');
  for (std::size_t i = 0; i < 4; ++i) frame[i] = static_cast<char>((plain.size() >> (8 * i)) & 0xFF);
  frame.replace(4, plain.size(), plain);
  return frame;
}

const std::uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// OpenSSL turns `input` into `expected` once (so both sides really do the
// same work), then again and again under the clock.
void runOpenssl(benchmark::State& state, bool encrypt, const std::string& input, const std::string& expected,
                std::size_t plainSize) {
  testing::OpensslDesEcb des(desKeyOf(PASSWORD), encrypt);
  std::string out(input.size(), '\0');
  auto* outBytes = reinterpret_cast<std::uint8_t*>(out.data());
  if (!des.apply(bytesOf(input), outBytes, input.size()) || out != expected) {
    state.SkipWithError("OpenSSL does not agree with seal");
    return;
  }
  for (auto _ : state) {
    des.apply(bytesOf(input), outBytes, input.size());
    benchmark::DoNotOptimize(outBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plainSize));
}

void BM_SealOurs(benchmark::State& state) {
  const std::string plain = randomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string sealed = seal(plain, PASSWORD);
    benchmark::DoNotOptimize(sealed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}

void BM_SealOpenssl(benchmark::State& state) {
  const std::string plain = randomBytes(static_cast<std::size_t>(state.range(0)));
  runOpenssl(state, true, frameOf(plain), seal(plain, PASSWORD), plain.size());
}

void BM_UnsealOurs(benchmark::State& state) {
  const std::string plain = randomBytes(static_cast<std::size_t>(state.range(0)));
  const std::string sealed = seal(plain, PASSWORD);
  for (auto _ : state) {
    std::string opened = unseal(sealed, PASSWORD);
    benchmark::DoNotOptimize(opened.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}

void BM_UnsealOpenssl(benchmark::State& state) {
  const std::string plain = randomBytes(static_cast<std::size_t>(state.range(0)));
  runOpenssl(state, false, seal(plain, PASSWORD), frameOf(plain), plain.size());
}

void cipherSizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : CIPHER_SIZES) b->Arg(size);
}

BENCHMARK(BM_SealOurs)->Apply(cipherSizes);
BENCHMARK(BM_SealOpenssl)->Apply(cipherSizes);
BENCHMARK(BM_UnsealOurs)->Apply(cipherSizes);
BENCHMARK(BM_UnsealOpenssl)->Apply(cipherSizes);

}  // namespace
}  // namespace chengyu::bench

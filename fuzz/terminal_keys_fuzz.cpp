// The terminal key decoder: any bytes give the same keys however the reads
// split them.
//
// Input: a byte giving the read size, then the bytes from the terminal.
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "host/terminal/terminal_keys.h"

namespace dospc::fuzz {

void fuzz_terminal_keys(const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  std::span<const uint8_t> bytes(data + 1, size - 1);
  auto text = [](std::span<const uint8_t> b) {
    return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
  };
  TerminalKeyDecoder at_once, in_reads;
  std::vector<TerminalKey> keys, keys_in_reads;
  at_once.feed(text(bytes), keys);
  at_once.flush(keys);
  in_pieces(bytes, 1 + data[0] % 16, [&](std::span<const uint8_t> read) { in_reads.feed(text(read), keys_in_reads); });
  in_reads.flush(keys_in_reads);
  expect(keys == keys_in_reads, "the keys do not depend on how the reads split the bytes");
  expect(!at_once.pending() && !in_reads.pending(), "a flush keeps nothing");
  for (const TerminalKey& k : keys)
    expect(k.kind == TerminalKey::Kind::key || k.key == 0, "Ctrl-Break carries no key");
}

}  // namespace dospc::fuzz

#include "machine/escp.h"

#include <array>

namespace dospc::escp {
namespace {

struct Entry {
  uint8_t c;
  uint8_t params;
  Tail tail;
};

// Every command of the set with its parameter count. Control characters
// after ESC are given by number (14 SO, 15 SI, 25 EM).
constexpr Entry kCommands[] = {
    // No parameter.
    {14, 0, Tail::none}, {15, 0, Tail::none}, {'#', 0, Tail::none}, {'0', 0, Tail::none},
    {'1', 0, Tail::none}, {'2', 0, Tail::none}, {'4', 0, Tail::none}, {'5', 0, Tail::none},
    {'6', 0, Tail::none}, {'7', 0, Tail::none}, {'8', 0, Tail::none}, {'9', 0, Tail::none},
    {'<', 0, Tail::none}, {'=', 0, Tail::none}, {'>', 0, Tail::none}, {'@', 0, Tail::none},
    {'E', 0, Tail::none}, {'F', 0, Tail::none}, {'G', 0, Tail::none}, {'H', 0, Tail::none},
    {'M', 0, Tail::none}, {'O', 0, Tail::none}, {'P', 0, Tail::none}, {'T', 0, Tail::none},
    {'g', 0, Tail::none},
    // One parameter.
    {25, 1, Tail::none}, {' ', 1, Tail::none}, {'!', 1, Tail::none}, {'%', 1, Tail::none},
    {'+', 1, Tail::none}, {'-', 1, Tail::none}, {'/', 1, Tail::none}, {'3', 1, Tail::none},
    {'A', 1, Tail::none}, {'I', 1, Tail::none}, {'J', 1, Tail::none}, {'N', 1, Tail::none},
    {'Q', 1, Tail::none}, {'R', 1, Tail::none}, {'S', 1, Tail::none}, {'U', 1, Tail::none},
    {'W', 1, Tail::none}, {'a', 1, Tail::none}, {'h', 1, Tail::none}, {'i', 1, Tail::none},
    {'j', 1, Tail::none}, {'k', 1, Tail::none}, {'l', 1, Tail::none}, {'m', 1, Tail::none},
    {'p', 1, Tail::none}, {'q', 1, Tail::none}, {'r', 1, Tail::none}, {'s', 1, Tail::none},
    {'t', 1, Tail::none}, {'w', 1, Tail::none}, {'x', 1, Tail::none},
    // Two and three parameters: ESC $ and ESC \ positions, ESC ? mode
    // reassignment, ESC c motion index, ESC e tab unit, ESC f skip (m n),
    // ESC : ROM copy (NUL n m), ESC X pitch and point (m nL nH).
    {'$', 2, Tail::none}, {'?', 2, Tail::none}, {'\\', 2, Tail::none}, {'c', 2, Tail::none},
    {'e', 2, Tail::none}, {'f', 2, Tail::none}, {':', 3, Tail::none}, {'X', 3, Tail::none},
    // Page length: ESC C n lines, or ESC C NUL n inches.
    {'C', 1, Tail::inches},
    // Commands with data after their parameters.
    {'*', 3, Tail::bit_image}, {'K', 2, Tail::short_image}, {'L', 2, Tail::short_image},
    {'Y', 2, Tail::short_image}, {'Z', 2, Tail::short_image}, {'^', 3, Tail::image9},
    {'(', 3, Tail::counted}, {'&', 3, Tail::download},
    {'B', 0, Tail::nul_list}, {'D', 0, Tail::nul_list}, {'b', 1, Tail::nul_list},
};

constexpr std::array<Command, 256> make_table() {
  std::array<Command, 256> table{};
  for (const Entry& e : kCommands) table[e.c] = Command{true, e.params, e.tail};
  return table;
}

constexpr std::array<Command, 256> kTable = make_table();

uint32_t word(uint8_t low, uint8_t high) { return low + 256u * high; }

}  // namespace

const Command& command(uint8_t c) { return kTable[c]; }

uint32_t bytes_per_column(uint8_t mode) {
  if (mode >= 64) return 6;
  return mode >= 32 ? 3 : 1;
}

int Framer::missing() const {
  if (!active_) return 0;
  if (in_list_) return 1;  // its NUL
  if (chars_left_ > 0) return 3 - char_header_len_;
  return need_ - len_;
}

Framer::Step Framer::command_byte(uint8_t b) {
  if (!active_) {  // b is ESC
    active_ = true;
    seq_[0] = b;
    len_ = 1;
    need_ = 2;
    return Step::partial;
  }
  if (in_list_) {
    if (b == 0 || ++list_values_ == kMaxListValues) return finish(0);
    return Step::partial;
  }
  if (chars_left_ > 0) return download_byte(b);
  seq_[len_++] = b;
  if (len_ == 2) {
    const Command& c = command(b);
    known_ = c.known;
    tail_ = c.tail;
    need_ = 2 + c.params;
  } else if (tail_ == Tail::inches && len_ == 3 && b == 0) {
    need_ = 4;  // ESC C NUL n
  }
  return len_ < need_ ? Step::partial : header_done();
}

Framer::Step Framer::header_done() {
  switch (tail_) {
    case Tail::none:
    case Tail::inches: return finish(0);
    case Tail::bit_image: return finish(word(seq_[3], seq_[4]) * bytes_per_column(seq_[2]));
    case Tail::short_image: return finish(word(seq_[2], seq_[3]));
    case Tail::image9: return finish(2 * word(seq_[3], seq_[4]));
    case Tail::counted: return finish(word(seq_[3], seq_[4]));
    case Tail::nul_list:
      in_list_ = true;
      list_values_ = 0;
      return Step::partial;
    case Tail::download:  // ESC & NUL n m
      if (seq_[4] < seq_[3]) return finish(0);
      chars_left_ = seq_[4] - seq_[3] + 1u;
      char_header_len_ = 0;
      return Step::partial;
  }
  return finish(0);
}

// A downloaded character: a0 (space left), a1 (width in columns), a2 (space
// right), then a1 columns of three bytes.
Framer::Step Framer::download_byte(uint8_t b) {
  char_header_[char_header_len_++] = b;
  if (char_header_len_ < 3) return Step::partial;
  char_header_len_ = 0;
  uint32_t columns = 3u * char_header_[1];
  if (--chars_left_ == 0) return finish(columns);
  data_ = columns;
  return Step::data;
}

Framer::Step Framer::finish(uint32_t data) {
  active_ = false;
  in_list_ = false;
  chars_left_ = 0;
  data_ = data;
  return Step::done;
}

}  // namespace dospc::escp

// The ESC/P command set of a 24-needle printer, as far as a reader of the
// byte stream needs it to find where each command ends: how many parameter
// bytes follow each ESC command, and which commands carry data after their
// parameters (bit images, downloaded characters, counted or NUL-ended
// lists). The printer port's job detection and the virtual printer prnview
// both read the stream with this one table, so they agree on every command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dospc::escp {

inline constexpr uint8_t kEsc = 27;

// What follows an ESC command's fixed parameters.
enum class Tail : uint8_t {
  none,         // nothing: the parameters are the whole command
  bit_image,    // ESC * m nL nH: nL + 256 nH columns of bytes_per_column(m)
  short_image,  // ESC K, L, Y, Z nL nH: nL + 256 nH columns of one byte
  image9,       // ESC ^ m nL nH: nL + 256 nH columns of two bytes
  counted,      // ESC ( c nL nH: nL + 256 nH bytes
  nul_list,     // values up to a NUL (tab stops); at most kMaxListValues
  download,     // ESC & NUL n m: characters n to m, each a0 a1 a2 and 3 x a1 bytes
  inches,       // ESC C n: when n is 0, one more byte (ESC C NUL n, in inches)
};

struct Command {
  bool known = false;  // a command of the set; unknown ones take no parameter
  uint8_t params = 0;  // parameter bytes after the command byte
  Tail tail = Tail::none;
};

// The command that ESC c starts.
const Command& command(uint8_t c);

// Bytes of one bit-image column in ESC * mode m: 1 for the 8-needle modes,
// 3 for the 24-needle modes (32 and up), 6 for the 48-needle ones (64 and up).
uint32_t bytes_per_column(uint8_t mode);

// A tab-stop list ends at its NUL, or after this many values at the latest,
// so that a list whose NUL never comes cannot swallow the rest of a stream.
inline constexpr int kMaxListValues = 32;

// Follows the stream byte by byte and tells where each command ends. Bytes of
// data that a command announces (a bit image's columns, say) are not fed
// here: the caller takes data() of them as it likes and then goes on feeding.
class Framer {
 public:
  enum class Step : uint8_t {
    single,   // the byte stands alone: a control code or a character
    partial,  // the byte belongs to a command that is not complete yet
    done,     // the byte completes a command; data() bytes of it follow
    data,     // a downloaded character's header is complete; data() bytes
              // follow, and then the command goes on
  };

  Step take(uint8_t b) {
    if (!active_ && b != kEsc) return Step::single;
    return command_byte(b);
  }
  // Inside a command, between its ESC and its end.
  bool inside() const { return active_; }
  // The command's bytes so far: ESC, the command byte, the parameters.
  std::span<const uint8_t> sequence() const { return {seq_, static_cast<std::size_t>(len_)}; }
  // After done or data: the bytes of data that follow now.
  uint32_t data() const { return data_; }
  // Inside a command: the bytes it needs at least to be complete.
  int missing() const;
  // Whether the last command complete was one of the set.
  bool known() const { return known_; }

 private:
  Step command_byte(uint8_t b);
  Step header_done();
  Step download_byte(uint8_t b);
  Step finish(uint32_t data);

  static constexpr int kMaxSequence = 6;  // ESC, command, up to 4 parameters
  uint8_t seq_[kMaxSequence] = {};
  bool active_ = false;
  int len_ = 0;   // bytes of seq_ in use (kept after the end, for sequence())
  int need_ = 0;  // header length once the command byte is known
  Tail tail_ = Tail::none;
  bool known_ = false;
  bool in_list_ = false;    // reading a NUL-ended list
  int list_values_ = 0;
  uint32_t chars_left_ = 0;  // download: characters still to come
  uint8_t char_header_[3] = {};
  int char_header_len_ = 0;
  uint32_t data_ = 0;
};

}  // namespace dospc::escp

/*
 * Checks TerminalKeyDecoder against a table of input bytes and the exact keys each must give,
 * decoding every case once in one piece and once a byte per call, so split reads must change
 * nothing. Further tests feed an answer that never ends at several read sizes, and follow single
 * sequences through feed, pending and flush.
 */
#include "host/terminal/terminal_keys.h"

#include <gtest/gtest.h>

namespace dospc {
namespace {

using K = TerminalKey;
using Act = MouseReport::Action;
using Btn = MouseReport::Button;

K M(MouseReport r) { return K::mouse_report(r); }

// Feeds the bytes in one call and then flushes, so a trailing ESC or unfinished sequence is
// settled as if no further byte came in time.
std::vector<K> decode_all(std::string_view bytes) {
  TerminalKeyDecoder d;
  std::vector<K> keys;
  d.feed(bytes, keys);
  d.flush(keys);
  return keys;
}

// One table row: the name shown on failure, the input, and the keys expected in order.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<K> keys;
};

// Expected keys are BIOS words, scan code high and character low: 0x1E61 is scan code 0x1E with
// 'a', and extended keys have character 0, like Up at 0x4800. The euro sign's bytes sit in a
// literal apart from "a" because a hex escape would swallow the letter as a further digit.
const Case kCases[] = {
    {"letters and digits", "aZ1 ", {K::bios(0x1E61), K::bios(0x2C5A), K::bios(0x0231), K::bios(0x3920)}},
    {"Enter as CR, as LF, and CR LF as one", "\r\n\n\r", {K::bios(0x1C0D), K::bios(0x1C0D), K::bios(0x1C0D)}},
    {"Backspace as DEL and as BS", "\x7f\x08", {K::bios(0x0E08), K::bios(0x0E08)}},
    {"Tab and Shift-Tab", "\t\x1b[Z", {K::bios(0x0F09), K::bios(0x0F00)}},
    {"Ctrl-C is Ctrl-Break", "\x03", {K::brk()}},
    {"other Ctrl letters", "\x01\x1a", {K::bios(0x1E01), K::bios(0x2C1A)}},
    {"UTF-8 umlauts and sharp s", "\xc3\xa4\xc3\x9c\xc3\x9f", {K::bios(0x0084), K::bios(0x009A), K::bios(0x00E1)}},
    {"a character outside the code page is dropped", "\xe2\x82\xac" "a", {K::bios(0x1E61)}},
    {"arrows in CSI and SS3 form", "\x1b[A\x1bOB\x1b[C\x1bOD",
     {K::bios(0x4800), K::bios(0x5000), K::bios(0x4D00), K::bios(0x4B00)}},
    {"modifiers are dropped", "\x1b[1;5A\x1b[3;2~", {K::bios(0x4800), K::bios(0x5300)}},
    {"Home and End in every form", "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {K::bios(0x4700), K::bios(0x4F00), K::bios(0x4700), K::bios(0x4F00), K::bios(0x4700), K::bios(0x4F00)}},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {K::bios(0x5200), K::bios(0x5300), K::bios(0x4900), K::bios(0x5100)}},
    {"F1-F4 as SS3, CSI with modifier, and Linux console", "\x1bOP\x1b[1;2Q\x1b[[C\x1bOS",
     {K::bios(0x3B00), K::bios(0x3C00), K::bios(0x3D00), K::bios(0x3E00)}},
    {"F5-F10 as VT codes", "\x1b[15~\x1b[17~\x1b[21~",
     {K::bios(0x3F00), K::bios(0x4000), K::bios(0x4400)}},
    {"F11 and unknown sequences are dropped", "\x1b[23~\x1b[?1;2c\x1b[200~x",
     {K::bios(0x2D78)}},
    {"late answers of the terminal are dropped", "a\x1b_Gi=31;OK\x1b\\b\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\ac",
     {K::bios(0x1E61), K::bios(0x3062), K::bios(0x2E63)}},
    {"lone Esc at the end", "\x1b", {K::bios(0x011B)}},
    {"Esc Esc then a key", "\x1b\x1b[A", {K::bios(0x011B), K::bios(0x4800)}},
    {"Alt with a letter", "\x1bx", {K::bios(0x2D00)}},
    {"SGR mouse: press, release, moves with and without a button",
     "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<34;11;6M\x1b[<35;200;60M\x1b[<2;1;1M",
     {M({Act::press, Btn::left, 10, 5}), M({Act::release, Btn::left, 10, 5}),
      M({Act::move, Btn::right, 11, 6}), M({Act::move, Btn::none, 200, 60}),
      M({Act::press, Btn::right, 1, 1})}},
    {"SGR mouse: modifiers kept out, wheel and middle button told apart, keys around",
     "a\x1b[<16;3;4M\x1b[<64;3;4M\x1b[<1;3;4Mb",
     {K::bios(0x1E61), M({Act::press, Btn::left, 3, 4}), M({Act::press, Btn::other, 3, 4}),
      M({Act::press, Btn::middle, 3, 4}), K::bios(0x3062)}},
    {"SGR mouse with a wrong count of numbers is dropped", "\x1b[<0;5M\x1b[<0;1;2;3Mx", {K::bios(0x2D78)}},
    {"X10 mouse: press at column 1 row 2, release without a button, a move",
     "\x1b[M !\"\x1b[M#!\"\x1b[MC+,", {M({Act::press, Btn::left, 1, 2}),
                                     M({Act::release, Btn::none, 1, 2}), M({Act::move, Btn::none, 11, 12})}},
    {"the terminal confirms pixel positions", "\x1b[?1016;1$y\x1b[?1016;3$y",
     {K::pixel_mouse_on(), K::pixel_mouse_on()}},
    {"other mode reports are no keys", "\x1b[?1016;0$y\x1b[?1016;2$y\x1b[?1006;1$yz", {K::bios(0x2C7A)}},
};

// Each case is decoded in one piece; SCOPED_TRACE adds its name to any failure.
TEST(TerminalKeyDecoder, DecodesBytesToBiosKeys) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_all(c.bytes), c.keys);
  }
}

// With one byte per feed call, every multi-byte sequence must wait in the decoder until its last
// byte and then give the same keys.
TEST(TerminalKeyDecoder, SequencesSplitAcrossReadsDecodeTheSame) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalKeyDecoder d;
    std::vector<K> keys;
    for (char b : c.bytes) d.feed(std::string_view(&b, 1), keys);
    d.flush(keys);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(TerminalKeyDecoder, AnAnswerWithoutItsEndLosesOnlyItsStart) {
  // ESC _ and 2000 bytes without an end: the first 1024 bytes are given up
  // and the rest typed, however the reads split them.
  std::string bytes = "\x1b_" + std::string(2000, 'x');
  std::vector<K> at_once;
  TerminalKeyDecoder whole;
  whole.feed(bytes, at_once);
  whole.flush(at_once);
  // skip_string finds no end in the first 1024 bytes and drops exactly those: ESC, '_' and 1022
  // letters. The 978 letters left each decode to 'x' with scan code 0x2D.
  EXPECT_EQ(at_once, std::vector<K>(2002 - 1024, K::bios(0x2D78)));
  // These sizes put read ends before, at and after kMaxString; with one byte per read skip_string
  // returns 0 until 1024 bytes are held, then drops the same 1024.
  for (std::size_t read : {1, 7, 1023, 1024, 1025}) {
    SCOPED_TRACE(read);
    TerminalKeyDecoder d;
    std::vector<K> keys;
    for (std::size_t at = 0; at < bytes.size(); at += read) d.feed(std::string_view(bytes).substr(at, read), keys);
    d.flush(keys);
    EXPECT_EQ(keys, at_once);
  }
}

TEST(TerminalKeyDecoder, HoldsAnUnfinishedSequenceUntilFlushed) {
  TerminalKeyDecoder d;
  std::vector<K> keys;
  // ESC [ may still become a CSI sequence, so it is held and nothing is emitted.
  d.feed("\x1b[", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.pending());
  d.feed("1;5", keys);
  EXPECT_TRUE(keys.empty());
  // The final byte completes ESC [ 1 ; 5 D; the modifier 5 is dropped, leaving Left.
  d.feed("D", keys);
  EXPECT_EQ(keys, std::vector<K>{K::bios(0x4B00)});
  EXPECT_FALSE(d.pending());

  // A lone ESC is Esc only once the timeout says no sequence follows.
  keys.clear();
  d.feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  d.flush(keys);
  EXPECT_EQ(keys, std::vector<K>{K::bios(0x011B)});

  // ESC [ that never finishes: Esc, then '[' as typed.
  keys.clear();
  d.feed("\x1b[", keys);
  // flush emits Esc for the ESC and refeeds the held '[', which decodes as the plain character.
  d.flush(keys);
  EXPECT_EQ(keys, (std::vector<K>{K::bios(0x011B), K::bios(0x1A5B)}));

  // Half a UTF-8 character that never finishes is dropped.
  keys.clear();
  // 0xC3 starts a two-byte UTF-8 character, so decode_one returns 0 and the byte stays held.
  d.feed("\xc3", keys);
  d.flush(keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(d.pending());
}

}  // namespace
}  // namespace dospc

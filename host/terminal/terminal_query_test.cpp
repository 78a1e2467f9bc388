/*
 * Checks the reply reader on recorded terminal answers, fed whole and then one byte at a time, so
 * an answer split across reads must give the same results and keys typed around the answers must
 * reach typed in order. Then it checks which names get kitty's query, and how choose_protocol
 * ranks kitty, then sixel, then symbols.
 */
#include "host/terminal/terminal_query.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testsupport/pieces.h"

namespace dospc {
namespace {

TEST(TerminalQuery, AnswersAreReadAndKeysKept) {
  struct Case {
    const char* name;
    std::string input;
    bool done, sixel, kitty;
    PixelSize cell;
    std::string typed;
    std::string terminal = {};  // its name (XTVERSION)
  };
  const Case cases[] = {
      {"xterm as a VT340: sixel and the cell size", "\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c", true,
       true, false, {10, 20}, ""},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;c", true, false, true, {8, 16}, ""},
      {"kitty's refusal is no kitty", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", true, false,
       false, {}, ""},
      {"tmux: its name, and DA1, where class 1 is not parameter 4",
       "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", true, false, false, {}, "", "tmux 3.3a"},
      {"keys typed around the answers are kept in order",
       "a\x1b[A\x1b[6;20;10tb\x1b\x1b[?64;4cz", true, true, false, {10, 20}, "a\x1b[Ab\x1bz"},
      {"no DA1 answer yet", "x\x1b[?62;4", false, false, false, {}, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and one byte at a time: answers split across reads.
    for (std::size_t piece : {c.input.size(), std::size_t{1}}) {
      TerminalReplyReader r;
      std::string typed;
      testing::in_pieces(c.input, piece, [&](std::string_view read) { r.feed(read, typed); });
      EXPECT_EQ(c.done, r.done());
      EXPECT_EQ(c.sixel, r.graphics().sixel);
      EXPECT_EQ(c.kitty, r.graphics().kitty);
      EXPECT_EQ(c.cell, r.graphics().cell);
      EXPECT_EQ(c.terminal, r.graphics().name);
      // Without a DA1 answer the tail may still be held back rather than appended, so only the
      // start of typed is compared: for "x\x1b[?62;4" the x is typed and the rest waits as a
      // possible answer.
      if (c.done) EXPECT_EQ(c.typed, typed);
      else EXPECT_EQ(c.typed, typed.substr(0, c.typed.size()));
    }
  }
}

// Kitty's query goes only to terminals that take it; elsewhere it may show
// as text or, in tmux, become the pane's title.
TEST(TerminalQuery, OnlyTerminalsNamedSoAreAskedKittysQuery) {
  // The first query carries no APC start, so kitty's query can go out only after a name has been
  // read.
  EXPECT_EQ(std::string_view::npos, terminal_graphics_query().find("\x1b_"));
  // The match ignores case and looks only at the start of the name, so any version text after it
  // does not matter.
  for (const char* name : {"kitty(0.26.5)", "WezTerm 20230712-072601-f4abf8fd", "ghostty 1.0.1"})
    EXPECT_TRUE(takes_kitty_graphics(name)) << name;
  for (const char* name : {"tmux 3.3a", "XTerm(379)", "foot(1.13.1)", ""})
    EXPECT_FALSE(takes_kitty_graphics(name)) << name;
}

TEST(TerminalQuery, ProtocolFollowsTheAnswers) {
  TerminalGraphics g;
  EXPECT_EQ(PictureProtocol::symbols, choose_protocol(g));
  g.sixel = true;
  EXPECT_EQ(PictureProtocol::symbols, choose_protocol(g));  // no cell size: no sixel image
  g.cell = {9, 18};
  EXPECT_EQ(PictureProtocol::sixel, choose_protocol(g));
  g.kitty = true;
  EXPECT_EQ(PictureProtocol::kitty, choose_protocol(g));
}

}  // namespace
}  // namespace dospc

/*
 * Tests read_settings through a map standing in for the environment: defaults, good values, names
 * in any case, bad values and their messages, the name list's order and the disk count form. Each
 * test builds its own map, so no process environment is read or changed. One test splits each
 * message's list of values and reads every listed word back, checking that the message and the
 * parsers agree.
 */
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace dospc {
namespace {

std::optional<Settings> read(const std::map<std::string, std::string>& env, std::string& error) {
  return read_settings(
      [&](const char* name) -> const char* {
        auto it = env.find(name);
        // c_str points into the map's string, which outlives the read_settings call.
        return it == env.end() ? nullptr : it->second.c_str();
      },
      error);
}

TEST(Settings, DefaultsWithEmptyEnvironment) {
  std::string error;
  auto s = read({}, error);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->display, DisplayChoice::automatic);
  EXPECT_EQ(s->adapter, Adapter::vga);
  EXPECT_TRUE(s->mouse_present);
  EXPECT_EQ(s->heap, 600000u);
  EXPECT_FALSE(s->disks);
  EXPECT_EQ(s->printer, "lpt1.prn");
  EXPECT_EQ(s->phosphor, Phosphor::green);
  EXPECT_FALSE(s->text_png);
  EXPECT_FALSE(s->window_keep);
  EXPECT_EQ(s->picture, PictureChoice::automatic);
}

// kSettingNames is what tests and tools clear and set: it must be every
// setting read, in the order read.
TEST(Settings, NamesListEverySettingRead) {
  std::vector<std::string> asked;
  std::string error;
  // The lookup records each name asked for. Since it answers nullptr every time, no row fails, and
  // every row is asked in table order.
  read_settings(
      [&](const char* name) -> const char* {
        asked.push_back(name);
        return nullptr;
      },
      error);
  EXPECT_EQ(asked, std::vector<std::string>(kSettingNames.begin(), kSettingNames.end()));
}

TEST(Settings, GoodValues) {
  std::string error;
  auto s = read({{"DOSPC_DISPLAY", "headless"}, {"DOSPC_ADAPTER", "herc"}, {"DOSPC_MOUSE", "none"},
                 {"DOSPC_HEAP", "259499"}, {"DOSPC_DISKS", "1024/16/63,615/4/17"},
                 {"DOSPC_PRINTER", "|lpr"}, {"DOSPC_SCALE", "3"}, {"DOSPC_PHOSPHOR", "amber"},
                 {"DOSPC_TEXT_PNG", "yes"}, {"DOSPC_WINDOW_KEEP", "yes"},
                 {"DOSPC_PICTURE", "kitty"}},
                error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->display, DisplayChoice::headless);
  EXPECT_EQ(s->adapter, Adapter::herc);
  EXPECT_FALSE(s->mouse_present);
  EXPECT_EQ(s->heap, 259499u);
  ASSERT_EQ(s->disks->size(), 2u);
  EXPECT_EQ((*s->disks)[1].cylinders, 615);
  EXPECT_EQ((*s->disks)[1].heads, 4);
  EXPECT_EQ((*s->disks)[1].sectors, 17);
  EXPECT_EQ(s->printer, "|lpr");
  EXPECT_EQ(s->scale, 3);
  EXPECT_EQ(s->phosphor, Phosphor::amber);
  EXPECT_TRUE(s->text_png);
  // A separate read, since one environment holds one adapter. error is reused only for a message.
  EXPECT_EQ(read({{"DOSPC_ADAPTER", "mda"}}, error)->adapter, Adapter::mda);
  EXPECT_TRUE(s->window_keep);
  EXPECT_EQ(s->picture, PictureChoice::kitty);
}

TEST(Settings, NamesInAnyCase) {
  std::string error;
  auto s = read({{"DOSPC_DISPLAY", "Headless"}, {"DOSPC_ADAPTER", "VGA"}, {"DOSPC_MOUSE", "None"}},
                error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->display, DisplayChoice::headless);
  EXPECT_EQ(s->adapter, Adapter::vga);
  EXPECT_FALSE(s->mouse_present);
  s = read({{"DOSPC_ADAPTER", "EgaMono"}, {"DOSPC_DISPLAY", "AUTO"}, {"DOSPC_MOUSE", "Present"}},
           error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->adapter, Adapter::egamono);
  EXPECT_EQ(s->display, DisplayChoice::automatic);
  EXPECT_TRUE(s->mouse_present);
  s = read({{"DOSPC_PHOSPHOR", "Amber"}, {"DOSPC_PICTURE", "Sixel"}, {"DOSPC_TEXT_PNG", "YES"},
            {"DOSPC_WINDOW_KEEP", "Yes"}},
           error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->phosphor, Phosphor::amber);
  EXPECT_EQ(s->picture, PictureChoice::sixel);
  EXPECT_TRUE(s->text_png);
  EXPECT_TRUE(s->window_keep);
}

TEST(Settings, BadValuesNameTheVariable) {
  // Edge cases next to good values: a trailing blank ("vga "), a prefix ("vg"), extra letters
  // ("headlessx"), trailing text ("12k"), out of range ("700000", "256", "1025/16/63"), a trailing
  // comma and an empty queue ("lp:").
  const std::pair<const char*, const char*> cases[] = {
      {"DOSPC_DISPLAY", "tv"},     {"DOSPC_ADAPTER", "svga"},  {"DOSPC_MOUSE", "yes"},
      {"DOSPC_HEAP", "-1"},        {"DOSPC_HEAP", "12k"},      {"DOSPC_HEAP", "700000"},
      {"DOSPC_DISKS", "256"},      {"DOSPC_DISKS", "1025/16/63"}, {"DOSPC_DISKS", "10/0/17"},
      {"DOSPC_DISKS", "10/4/64"},  {"DOSPC_DISKS", "10/4"},    {"DOSPC_DISKS", "10/4/17,"},
      {"DOSPC_SCALE", "0"},        {"DOSPC_PRINTER", "|"},     {"DOSPC_PRINTER", "lp:"},   {"DOSPC_PRINTER", "lp:a b"},
      {"DOSPC_PRINTER", "lp:x/y"},     {"DOSPC_PHOSPHOR", "blue"},
      {"DOSPC_TEXT_PNG", "1"},     {"DOSPC_WINDOW_KEEP", "1"},  {"DOSPC_PICTURE", "ascii"},
      {"DOSPC_DISPLAY", "\x1b[2J"}, {"DOSPC_ADAPTER", "vga "},  {"DOSPC_ADAPTER", "vg"},
      {"DOSPC_DISPLAY", "headlessx"},
  };
  for (const auto& [name, value] : cases) {
    SCOPED_TRACE(std::string(name) + "=" + value);
    std::string error;
    EXPECT_FALSE(read({{name, value}}, error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_NE(error.find("it takes"), std::string::npos) << error;
    // The escape sequence in one case must come back escaped: every byte of the message is at
    // least 20h.
    for (char c : error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;  // shown escaped
  }
}

// The message's list of values and the values taken come from different
// places of each setting's row: every value a message names must be taken.
TEST(Settings, EveryValueTheMessageNamesIsTaken) {
  for (const char* name : kSettingNames) {
    SCOPED_TRACE(name);
    std::string error;
    // "?" is taken by the path settings and by DOSPC_PRINTER, so those are skipped here.
    if (read({{name, "?"}}, error)) continue;  // a path: every value is one
    // Nine is the length of "it takes ", so takes starts at the list itself.
    std::string takes = error.substr(error.find("it takes ") + 9);
    std::vector<std::string> words;
    // Splits on ", " and " or ": "auto, terminal, window or headless" gives auto, terminal, window
    // and headless. The last word runs to npos, which sets at past the size and ends the loop.
    for (std::size_t at = 0; at <= takes.size();) {
      std::size_t comma = takes.find(", ", at), orr = takes.find(" or ", at);
      std::size_t end = std::min(comma, orr);
      words.push_back(takes.substr(at, end - at));
      at = end == std::string::npos ? end : end + (end == comma ? 2 : 4);
    }
    // Only lists of lower-case letters and digits are checked. "a number of bytes from 0 to
    // 655360" has blanks and the disk text has slashes, so they are skipped.
    bool word_list = std::all_of(words.begin(), words.end(), [](const std::string& w) {
      return !w.empty() &&
             w.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
    });
    if (!word_list) continue;  // a number or a disk list, described in words
    for (const std::string& word : words)
      EXPECT_TRUE(read({{name, word}}, error)) << word << ": " << error;
  }
}

TEST(Settings, DiskCountGivesThatManyDisks) {
  // A count of zero is valid and means no disks, unlike an empty list.
  auto none = parse_disks("0");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  auto three = parse_disks("3");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->size(), 3u);
}

}  // namespace
}  // namespace dospc

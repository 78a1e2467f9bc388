#include "tools/prnview/prnview.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/run_program.h"

namespace prnview {
namespace {

using Bytes = std::vector<uint8_t>;

// The printed dots of a page as (x, y) pairs, row by row.
std::vector<std::pair<int, int>> dots(const Page& p) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.dot(x, y)) out.emplace_back(x, y);
  return out;
}

TEST(Prnview, PictureFileIsOnePage) {
  Bytes picture(kPictureFileBytes, 0);
  picture[0] = 0x80;                       // dot (0, 0)
  picture[kPictureFileBytes - 1] = 0x01;   // dot (1439, 1439)
  picture[1440 + 5] = 0x40;                // band 1, column 5: dot (5, 9)
  ASSERT_TRUE(looks_like_picture_file(picture));
  Page p = picture_file_page(picture);
  EXPECT_EQ(p.width, 1440);
  EXPECT_EQ(p.height, 1440);
  EXPECT_EQ(dots(p), (std::vector<std::pair<int, int>>{{0, 0}, {5, 9}, {1439, 1439}}));
  picture[0] = 27;
  EXPECT_FALSE(looks_like_picture_file(picture)) << "a stream starts with ESC";
  picture[0] = 0;
  picture.push_back(0);
  EXPECT_FALSE(looks_like_picture_file(picture));
}

// The prnview program, run by the shell in a scratch folder of its own.
struct Tool {
  std::string dir = dospc::testing::make_scratch_dir();
  std::string path = dospc::testing::program_path("prnview");

  void write(const std::string& name, const Bytes& bytes) const {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // Runs "prnview ARGS" (shell words) with standard error joined to the
  // output; gives the exit code and the output.
  std::pair<int, std::string> run(const std::string& args, const std::string& before = "") const {
    std::string out;
    std::string command = "cd '" + dir + "' && { " + before + "'" + path + "' 2>&1 " + args + "; } </dev/null";
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    int status = ::pclose(p);
    return {WEXITSTATUS(status), out};
  }
};

TEST(Prnview, ToolWritesPagesAndCounts) {
  Tool tool;
  tool.write("stream", {27, '*', 39, 2, 0, 0xff, 0xff, 0xff, 0x80, 0, 0, 12});
  EXPECT_EQ(tool.run("--count stream"), std::make_pair(0, std::string("25\n")));
  EXPECT_EQ(tool.run("-o out/ -c - < stream"),
            std::make_pair(0, std::string("out/page-1.png: 1530 x 1980 dots, 25 dots set (image 2 x 24)\n")));
  EXPECT_TRUE(std::filesystem::exists(tool.dir + "/out/page-1.png")) << "a folder given with a slash";
  EXPECT_EQ(tool.run("-o 'p%d' stream").first, 0);
  EXPECT_TRUE(std::filesystem::exists(tool.dir + "/p1.png")) << "%d stands for the page number";
  EXPECT_EQ(tool.run("--bogus").first, 2);
  EXPECT_EQ(tool.run("-p x stream").first, 2);
  EXPECT_EQ(tool.run("missing-file"),
            std::make_pair(1, std::string("prnview: cannot read missing-file: No such file or directory\n")));
}

// Two inputs rendered in one folder keep their pages apart: each page is
// named after its input, standard input's "page".
TEST(Prnview, ToolNamesPagesAfterItsInput) {
  Tool tool;
  Bytes two_pages = {27, '*', 39, 1, 0, 0x80, 0, 0, 12, 27, '*', 39, 1, 0, 0xc0, 0, 0, 12};
  std::filesystem::create_directory(tool.dir + "/in");
  tool.write("out.prn", two_pages);
  tool.write("in/BILD.PRT", {27, '*', 39, 1, 0, 0xe0, 0, 0, 12});
  struct Case {
    const char* args;
    const char* output;
  };
  const Case cases[] = {
      {"out.prn", "out-1.png: 1530 x 1980 dots, 1 dots set\nout-2.png: 1530 x 1980 dots, 2 dots set\n"},
      {"in/BILD.PRT", "BILD-1.png: 1530 x 1980 dots, 3 dots set\n"},
      {"< in/BILD.PRT", "page-1.png: 1530 x 1980 dots, 3 dots set\n"},
      {"-o pages/ out.prn", "pages/out-1.png: 1530 x 1980 dots, 1 dots set\n"
                            "pages/out-2.png: 1530 x 1980 dots, 2 dots set\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(tool.run(c.args), std::make_pair(0, std::string(c.output)));
  }
  for (const char* page : {"out-1.png", "out-2.png", "BILD-1.png", "page-1.png", "pages/out-2.png"})
    EXPECT_TRUE(std::filesystem::exists(tool.dir + "/" + page)) << page;
}

TEST(Prnview, ToolTellsWhatItCouldNotDo) {
  Tool tool;
  Bytes page = {27, '*', 39, 1, 0, 0x80, 0, 0, 12};
  Bytes three;
  for (int i = 0; i < 3; ++i) three.insert(three.end(), page.begin(), page.end());
  tool.write("three", three);
  struct Case {
    const char* args;
    int code;
    const char* output;
  };
  const Case cases[] = {
      {"--count three > /dev/full", 1, "prnview: cannot write standard output: No space left on device\n"},
      {"-o missing/p three", 1,
       "prnview: cannot write missing/p-1.png: No such file or directory\n"
       "prnview: cannot write missing/p-2.png: No such file or directory\n"
       "prnview: cannot write missing/p-3.png: No such file or directory\n"},
      {"--count -p 2 three", 1,
       "1\n1\nprnview: three: stopped after 2 pages, the page limit; more follow from offset 18 "
       "(-p N raises the limit)\n"},
      {"--count -p 3 three", 0, "1\n1\n1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(tool.run(c.args), std::make_pair(c.code, std::string(c.output)));
  }
  // A stream of any length is read in pieces; a million zeros are one note.
  EXPECT_EQ(tool.run("--count", "head -c 1000000 /dev/zero | "),
            std::make_pair(0, std::string("prnview: offset 0: control code 00h not understood (1000000 times)\n")));
}

// A page that cannot be written whole is named with the system's reason,
// and an earlier page of that name stays as it was.
TEST(Prnview, ToolKeepsTheEarlierPageWhenAWriteFails) {
  Tool tool;
  Bytes noisy;  // twenty passes of dots that compress badly
  uint32_t seed = 7;
  for (int pass = 0; pass < 20; ++pass) {
    noisy.insert(noisy.end(), {27, '*', 39, 160, 5});
    for (int i = 0; i < 1440 * 3; ++i) noisy.push_back(static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16));
    noisy.insert(noisy.end(), {13, 10});
  }
  tool.write("noisy", noisy);
  ASSERT_EQ(tool.run("noisy").first, 0);
  std::string earlier = dospc::testing::read_file(tool.dir + "/noisy-1.png");
  std::filesystem::create_symlink("/dev/full", tool.dir + "/full-1.png");
  struct Case {
    const char* before;
    const char* args;
    const char* output;
  };
  const Case cases[] = {
      {"trap '' XFSZ; ulimit -f 8; ", "noisy", "prnview: cannot write noisy-1.png: File too large\n"},
      {"", "-o full noisy", "prnview: cannot write full-1.png: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(tool.run(c.args, c.before), std::make_pair(1, std::string(c.output)));
  }
  EXPECT_EQ(dospc::testing::read_file(tool.dir + "/noisy-1.png"), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tool.dir), {}), 3) << "no temporary left";
}

TEST(Prnview, ToolWithoutInputAtATerminalShowsUsage) {
  Tool tool;
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string terminal = ::ptsname(master);
  std::string err_path = tool.dir + "/err";
  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(err, 2);
    ::alarm(10);  // a tool that waited for typed input would fail here, not hang
    ::execl(tool.path.c_str(), "prnview", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(dospc::testing::read_file(err_path).rfind("Usage: prnview", 0), 0u);
}

TEST(Prnview, PictureFileOfPrndemoRendersAsItsPicture) {
  dospc::testing::ProgramRun demo = dospc::testing::run_program("prndemo", {});
  ASSERT_EQ(demo.exit_code, 0);
  std::string picture = dospc::testing::read_file(demo.dir + "/BILD.PRT");
  std::string printed = dospc::testing::read_file(demo.dir + "/lpt1.prn");
  ASSERT_EQ(picture.size(), kPictureFileBytes);
  // The file renders as the first print-out of the same picture, which sits
  // one line feed (30 dots) down the paper.
  Bytes bytes(printed.begin(), printed.end());
  std::vector<Page> pages;
  render_stream(bytes, {}, [&](const Page& p) { pages.push_back(p); });
  ASSERT_EQ(pages.size(), 2u);
  Page from_file = picture_file_page(Bytes(picture.begin(), picture.end()));
  uint64_t differ = 0;
  for (int y = 0; y < 1440; ++y)
    for (int x = 0; x < 1440; ++x) differ += from_file.dot(x, y) != pages[0].dot(x, y + 30);
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(from_file.dots_set(), 1271316u);
  // The tool says what it got.
  Tool tool;
  std::filesystem::copy_file(demo.dir + "/BILD.PRT", tool.dir + "/BILD.PRT");
  EXPECT_EQ(tool.run("--count BILD.PRT"),
            std::make_pair(0, std::string("prnview: BILD.PRT: 259200 bytes without a printer command: a picture "
                                          "file of prngraph, rendered as one page (--stream reads it as "
                                          "printer bytes)\n1271316\n")));
  EXPECT_EQ(tool.run("--count --stream BILD.PRT 2>/dev/null").second.find("1271316"), std::string::npos);
}

// What a shell command prints on standard output.
std::string shell_output(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// A page rendered back from a PBM file (P4: rows of bits, 1 black, each row
// padded to a byte); an empty page when it cannot be read.
Page read_pbm(const std::string& path) {
  std::string data = dospc::testing::read_file(path);
  Page page;
  int consumed = 0;
  if (std::sscanf(data.c_str(), "P4 %d %d%n", &page.width, &page.height, &consumed) != 2) return {};
  std::size_t row_bytes = static_cast<std::size_t>(page.width + 7) / 8;
  std::size_t at = static_cast<std::size_t>(consumed) + 1;  // one white space after the height
  if (data.size() < at + row_bytes * page.height) return {};
  page.dots.resize(static_cast<std::size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.dots[static_cast<std::size_t>(y) * page.width + x] =
          (static_cast<uint8_t>(data[at + y * row_bytes + x / 8]) >> (7 - x % 8)) & 1;
  return page;
}

// All pages go into one PDF at the paper's size; rendered back at 180 dots
// per inch, each page gives exactly the dots prnview counts.
TEST(Prnview, ToolWritesAllPagesIntoOnePdf) {
  if (shell_output("command -v pdftoppm pdfinfo").empty())
    GTEST_SKIP() << "poppler-utils (pdftoppm, pdfinfo) is not installed";
  dospc::testing::ProgramRun demo = dospc::testing::run_program("prndemo", {});
  ASSERT_EQ(demo.exit_code, 0);
  Tool tool;
  std::string printed = dospc::testing::read_file(demo.dir + "/lpt1.prn");
  Bytes stream(printed.begin(), printed.end());
  tool.write("out.prn", stream);
  EXPECT_EQ(tool.run("-o out.pdf out.prn"),
            std::make_pair(0, std::string("out.pdf, page 1: 1530 x 1980 dots, 1271316 dots set\n"
                                          "out.pdf, page 2: 1530 x 1980 dots, 802284 dots set\n")));
  std::string info = shell_output("pdfinfo -f 1 -l 9 '" + tool.dir + "/out.pdf'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    1 size:  612 x 792 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  612 x 792 pts"), std::string::npos) << info;

  shell_output("cd '" + tool.dir + "' && pdftoppm -r 180 -mono out.pdf back");
  std::vector<Page> pages;
  render_stream(stream, {}, [&](const Page& p) { pages.push_back(p); });
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    Page back = read_pbm(tool.dir + "/back-" + std::to_string(i + 1) + ".pbm");
    ASSERT_EQ(back.width, pages[i].width);
    ASSERT_EQ(back.height, pages[i].height);
    EXPECT_TRUE(back.dots == pages[i].dots) << "the dots rendered back differ";
  }

  // The paper size gives the page size; a page is never cropped or shrunk.
  tool.write("dot", {27, '*', 39, 1, 0, 0x80, 0, 0, 12});
  EXPECT_EQ(tool.run("-w 4 -l 5 -o small.PDF dot").first, 0);
  info = shell_output("pdfinfo '" + tool.dir + "/small.PDF'");
  EXPECT_NE(info.find("Page size:       288 x 360 pts"), std::string::npos) << info;
  EXPECT_EQ(tool.run("-c -o c.pdf dot").first, 2);
  EXPECT_EQ(tool.run("-o missing/x.pdf dot"),
            std::make_pair(1, std::string("prnview: cannot write missing/x.pdf: No such file or directory\n")));
}

}  // namespace
}  // namespace prnview

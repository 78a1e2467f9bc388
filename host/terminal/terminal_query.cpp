#include "host/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <vector>

#include "machine/write_all.h"

namespace dospc {
namespace {

// The cell size request (CSI 16 t), XTVERSION (CSI > q) and DA1.
constexpr std::string_view kQuery = "\x1b[16t\x1b[>0q\x1b[c";
// Kitty's query (a 1 x 1 image it is asked to check, not to keep) and DA1.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";
// The names, as terminals give them to XTVERSION, of those that take
// kitty's pictures.
constexpr std::string_view kKittyTerminals[] = {"kitty", "WezTerm", "ghostty", "Konsole"};
// An answer longer than this is no answer of ours.
constexpr std::size_t kMaxAnswer = 256;

// The numbers of a CSI answer's parameters ("?62;4;22" gives 62, 4, 22).
std::vector<int> parameters(std::string_view text) {
  std::vector<int> out(1, 0);
  for (char c : text) {
    if (c == ';') out.push_back(0);
    else if (c >= '0' && c <= '9') out.back() = out.back() * 10 + (c - '0');
  }
  return out;
}

}  // namespace

std::string_view terminal_graphics_query() { return kQuery; }

std::string_view kitty_graphics_query() { return kKittyQuery; }

bool takes_kitty_graphics(std::string_view name) {
  for (std::string_view kitty : kKittyTerminals)
    if (name.size() >= kitty.size() &&
        std::equal(kitty.begin(), kitty.end(), name.begin(),
                   [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
      return true;
  return false;
}

std::size_t TerminalReplyReader::answer_length() const {
  if (held_.empty() || held_[0] != '\x1b') return 0;
  if (held_.size() < 2) return std::string::npos;
  if (held_[1] == '_' || held_[1] == 'P') {  // APC ... ST: kitty's answer; DCS ... ST: the name
    std::size_t st = held_.find("\x1b\\", 2);
    if (st != std::string::npos) return st + 2;
    return held_.size() < kMaxAnswer ? std::string::npos : 0;
  }
  if (held_[1] != '[') return 0;
  // CSI ? ... c (DA1) or CSI 6 ; h ; w t (cell size); anything else is a key.
  for (std::size_t i = 2; i < held_.size(); ++i) {
    const char c = held_[i];
    if (c == 'c' && i > 2 && held_[2] == '?') return i + 1;
    if (c == 't' && held_.compare(2, 2, "6;") == 0) return i + 1;
    if (!(c == '?' || c == ';' || (c >= '0' && c <= '9'))) return 0;
  }
  return held_.size() < kMaxAnswer ? std::string::npos : 0;
}

void TerminalReplyReader::take_answer(std::string_view a) {
  if (a[1] == '_') {
    if (a.find(";OK") != std::string_view::npos) graphics_.kitty = true;
    return;
  }
  if (a[1] == 'P') {
    if (a.starts_with("\x1bP>|")) graphics_.name = a.substr(4, a.size() - 6);
    return;
  }
  std::vector<int> p = parameters(a.substr(2, a.size() - 3));
  if (a.back() == 't' && p.size() >= 3) {
    graphics_.cell = {p[2], p[1]};
    return;
  }
  graphics_.answered = true;
  for (std::size_t i = 1; i < p.size(); ++i)  // the first is the terminal's class
    if (p[i] == 4) graphics_.sixel = true;
}

void TerminalReplyReader::feed(std::string_view bytes, std::string& typed) {
  held_.append(bytes);
  while (!held_.empty()) {
    std::size_t n = answer_length();
    if (n == std::string::npos) return;  // wait for the rest
    if (n == 0) {
      // No answer here: up to the next ESC it is typed.
      std::size_t next = held_.find('\x1b', 1);
      if (next == std::string::npos) next = held_.size();
      typed.append(held_, 0, next);
      held_.erase(0, next);
      continue;
    }
    take_answer(std::string_view(held_).substr(0, n));
    held_.erase(0, n);
  }
}

void TerminalReplyReader::flush(std::string& typed) {
  typed += held_;
  held_.clear();
}

namespace {

// Writes query to out_fd and reads the answers from in_fd until the DA1
// answer or timeout_ms.
TerminalGraphics ask(int in_fd, int out_fd, std::string_view query, int timeout_ms,
                     std::string& typed) {
  using Clock = std::chrono::steady_clock;
  if (write_all(out_fd, query) < query.size()) return {};
  TerminalReplyReader reader;
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!reader.done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{in_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    ssize_t n = ::read(in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    reader.feed(std::string_view(buf, static_cast<std::size_t>(n)), typed);
  }
  reader.flush(typed);
  return reader.graphics();
}

}  // namespace

TerminalGraphics query_terminal_graphics(int in_fd, int out_fd, int timeout_ms, std::string& typed) {
  TerminalGraphics g = ask(in_fd, out_fd, kQuery, timeout_ms, typed);
  if (g.answered && takes_kitty_graphics(g.name))
    g.kitty = ask(in_fd, out_fd, kKittyQuery, timeout_ms, typed).kitty;
  return g;
}

PictureProtocol choose_protocol(const TerminalGraphics& g) {
  if (g.kitty) return PictureProtocol::kitty;
  if (g.sixel && g.cell.known()) return PictureProtocol::sixel;
  return PictureProtocol::symbols;
}

}  // namespace dospc

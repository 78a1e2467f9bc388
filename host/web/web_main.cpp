// The web page's one module for the whole disk: the page starts it with the
// program's name and the settings of its query, and hands it input through
// the exported functions below.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "blinkdemo/blinkdemo.h"
#include "cursoredit/cursoredit.h"
#include "cursoredit/mouse.h"
#include "foundation/gfxdrivers.h"
#include "foundation/platform.h"
#include "foundation/runtime.h"
#include "host/web/web_host.h"
#include "host/web/web_print.h"
#include "landup/landup.h"
#include "prndemo/prndemo.h"
#include "spheretrace/driver_texts.h"
#include "spheretrace/spheretrace.h"

namespace {

// cursoredit's mouse module starts before its main block.
void cursoredit_program() {
  cursoredit::init_mouse();
  cursoredit::cursoredit_main();
}

const dospc::GfxDriverTexts& cursoredit_texts() { return cursoredit::driver_texts; }

struct Program {
  std::string_view name;
  void (*main_block)();
  const dospc::GfxDriverTexts& (*driver_texts)();  // graphics programs only
};

constexpr std::array<Program, 5> kPrograms = {{
    {"spheretrace", spheretrace::spheretrace_main, spheretrace::driver_texts},
    {"prndemo", prndemo::prndemo_main, nullptr},
    {"landup", landup::landup_main, nullptr},
    {"blinkdemo", blinkdemo::blinkdemo_main, nullptr},
    {"cursoredit", cursoredit_program, cursoredit_texts},
}};

const Program* g_program = nullptr;

const Program* find_program(std::string_view name) {
  for (const Program& p : kPrograms)
    if (p.name == name) return &p;
  return nullptr;
}

int start(int argc, char** argv) {
  g_program = argc > 1 ? find_program(argv[1]) : nullptr;
  if (!g_program) {
    std::string names;
    for (const Program& p : kPrograms) names += (names.empty() ? "" : " ") + std::string(p.name);
    std::fprintf(stderr, "dospc: no program '%s'; the programs are: %s\n", argc > 1 ? argv[1] : "",
                 names.c_str());
    return 2;
  }
  // The query's settings, NAME=VALUE, are the program's environment.
  for (int i = 2; i < argc; ++i) {
    std::string setting = argv[i];
    std::size_t eq = setting.find('=');
    if (eq != std::string::npos && eq > 0)
      setenv(setting.substr(0, eq).c_str(), setting.c_str() + eq + 1, 1);
  }
  return dospc::run_program(g_program->main_block);
}

dospc::WebInputQueue* queue() { return dospc::web_input(); }

}  // namespace

// The graphics driver module asks the running program for its texts.
const dospc::GfxDriverTexts& dospc::gfxdriver_texts() { return g_program->driver_texts(); }

// A program's end does not come back here (web_end); only a program that
// could not start does.
int main(int argc, char** argv) { dospc::web_end(start(argc, argv)); }

// ---- input from the page; dropped while no program runs ----

extern "C" {

// A key by the page's name for it (see web_bios_key). Returns whether the
// PC's keyboard has it.
EMSCRIPTEN_KEEPALIVE int dospc_key(const char* name, int modifiers) {
  auto key = dospc::web_bios_key(name, static_cast<unsigned>(modifiers));
  if (!key) return 0;
  if (auto* q = queue()) q->push({.kind = dospc::WebInput::Kind::key, .key = *key});
  return 1;
}

EMSCRIPTEN_KEEPALIVE void dospc_ctrl_break() {
  if (auto* q = queue()) q->push({.kind = dospc::WebInput::Kind::ctrl_break});
}

// The pointer at (x, y) of a canvas of width x height pixels.
EMSCRIPTEN_KEEPALIVE void dospc_mouse_move(int x, int y, int width, int height) {
  if (auto* q = queue())
    q->push({.kind = dospc::WebInput::Kind::move, .x = x, .y = y, .width = width, .height = height});
}

// Button 0 left, 1 right.
EMSCRIPTEN_KEEPALIVE void dospc_mouse_button(int button, int down) {
  if (auto* q = queue())
    q->push({.kind = dospc::WebInput::Kind::button,
             .button = button ? dospc::MouseButton::right : dospc::MouseButton::left,
             .down = down != 0});
}

// The screen as a picture to save, handed to the page.
EMSCRIPTEN_KEEPALIVE void dospc_screen_picture() {
  if (dospc::platform_running()) dospc::web_screen_picture(dospc::machine());
}

}  // extern "C"

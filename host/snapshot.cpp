#include "host/snapshot.h"

#include <vector>

#include "host/cp437.h"
#include "host/printable.h"
#include "host/text_render.h"
#include "output/whole_file.h"

namespace dospc {
namespace {

const char kHex[] = "0123456789ABCDEF";

// Writes data as the whole file. Returns the system's reason on failure
// (also one that shows only when the file is closed), else empty; an
// earlier file of that name then stays.
std::string write_file(const std::string& path, const std::string& data) {
  std::string why;
  return write_whole_file(path, data, why) ? std::string() : why;
}

// The text screen as NAME.png shows it: what a person sees between blinks.
bool write_text_png(const Machine& m, const std::string& path, std::string* why) {
  Frame frame;
  render_text(m, BlinkPhase{true, true}, frame);
  return write_frame_png(frame, path, why);
}

std::string hex4(uint16_t w) {
  return {kHex[w >> 12], kHex[(w >> 8) & 15], kHex[(w >> 4) & 15], kHex[w & 15]};
}

// The mouse driver's state: installed, position, buttons held, whether the
// pointer is shown, its hot spot and the 32 words of its shape (screen mask
// first), as hex.
std::string mouse_json(const Machine& m) {
  const MouseDriver& d = m.mouse_driver;
  const PointerShape& shape = d.shape();
  std::string json = ",\"mouse\":{\"installed\":" + std::string(d.installed ? "true" : "false");
  json += ",\"x\":" + std::to_string(d.x()) + ",\"y\":" + std::to_string(d.y());
  json += ",\"buttons\":" + std::to_string(d.buttons());
  json += ",\"shown\":" + std::string(d.visible() ? "true" : "false");
  json += ",\"hot_x\":" + std::to_string(shape.hot_x) + ",\"hot_y\":" + std::to_string(shape.hot_y);
  json += ",\"shape\":[";
  for (int i = 0; i < 32; ++i) {
    if (i) json += ',';
    json += '"' + hex4(i < 16 ? shape.screen_mask[i] : shape.cursor_mask[i - 16]) + '"';
  }
  return json + "]}";
}

}  // namespace

std::string snapshot_text(const Machine& m) {
  std::string out;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int col = 0; col < kTextCols; ++col) append_utf8(line, cp437_to_unicode(m.text.at(col, row).ch));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

std::string snapshot_json(const Machine& m) {
  const Video& v = m.video;
  bool graphics = v.graphics_on;
  std::string json = "{";
  json += "\"display\":\"" + std::string(graphics ? "graphics" : "text") + "\"";
  json += ",\"adapter\":\"" + std::string(adapter_name(v.adapter)) + "\"";
  if (graphics) {
    json += ",\"driver\":" + std::to_string(v.driver);
    json += ",\"mode\":" + std::to_string(v.mode);
    json += ",\"width\":" + std::to_string(v.width) + ",\"height\":" + std::to_string(v.height);
  } else {
    json += ",\"mode\":" + std::to_string(text_bios_mode(v.adapter));
    json += ",\"width\":80,\"height\":25";
  }
  json += ",\"cursor\":{\"col\":" + std::to_string(m.text.cursor_col + 1) +
          ",\"row\":" + std::to_string(m.text.cursor_row + 1) + "}";
  json += ",\"attribute\":" + std::to_string(m.console.attribute);
  json += ",\"mode_register\":" + std::to_string(m.mode_register);
  json += mouse_json(m);
  json += ",\"rows\":[";
  for (int row = 0; row < kTextRows; ++row) {
    if (row) json += ',';
    json += '"';
    for (int col = 0; col < kTextCols; ++col) {
      uint8_t a = m.text.at(col, row).attr;
      json += kHex[a >> 4];
      json += kHex[a & 15];
    }
    json += '"';
  }
  json += "]}\n";
  return json;
}

bool write_snapshot(const Machine& m, const std::string& dir, const std::string& name,
                    std::string& error, bool screen_png) {
  std::string base = dir + "/" + name;
  // Each file is tried; the message names those that failed.
  std::vector<std::string> failed;
  auto note = [&](const std::string& path, const std::string& why) {
    if (!why.empty()) failed.push_back(printable(path) + " (" + why + ")");
  };
  note(base + ".txt", write_file(base + ".txt", snapshot_text(m)));
  note(base + ".json", write_file(base + ".json", snapshot_json(m)));
  bool text_png = screen_png && !m.video.graphics_on;
  if (text_png || m.video.graphics_shown) {
    std::string why;
    bool written = text_png ? write_text_png(m, base + ".png", &why)
                            : write_framebuffer_png(m.video, base + ".png", &why);
    if (!written) note(base + ".png", why);
  }
  if (failed.empty()) return true;
  error = "cannot write the snapshot file " + failed[0];
  for (std::size_t i = 1; i < failed.size(); ++i) error += ", " + failed[i];
  return false;
}

}  // namespace dospc

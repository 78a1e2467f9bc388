// The SDL2 parts shared by the window host and the window view: opening the
// video system, one window that shows a picture in a 4:3 frame, the
// translation of SDL's keyboard and mouse events into the machine, and the
// PC speaker as a square wave.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/window/window_render.h"
#include "machine/machine.h"

namespace dospc {

// The picture's frame inside the window is 4:3, like the monitor, whatever
// the mode's pixels are; this is its usual size at magnification 1
// (window_frame_size gives each adapter's).
constexpr int kWindowBaseWidth = 640;
constexpr int kWindowBaseHeight = 480;

// The SDL video system, held while an object lives. Copying is deleted: it
// stands for the display connection.
class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Opens the video system quietly. install_signal_handlers lets SDL turn
  // SIGINT and SIGTERM into a quit event (the window host wants that; a view
  // beside a terminal host leaves signals to that host).
  // Returns nullopt on success, else why no display can be opened.
  std::optional<std::string> open(bool install_signal_handlers);

 private:
  bool held_ = false;
};

// Why no display can be opened before trying, or nullopt when one may be:
// an X11 or Wayland video driver needs DISPLAY or WAYLAND_DISPLAY.
std::optional<std::string> missing_display_reason();

// One window showing a Frame scaled into a 4:3 frame, letterboxed when the
// user resizes it. Not copyable.
class SdlScreen {
 public:
  SdlScreen() = default;
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Creates the window (hidden when !visible), base times scale in size;
  // scale 0 fits it to the display. Returns false and sets error when SDL
  // cannot make it.
  bool open(const std::string& title, int scale, bool visible, std::string& error,
            FrameSize base = {});
  bool is_open() const { return window_ != nullptr; }
  void show();
  void hide();
  bool shown() const { return shown_; }
  uint32_t window_id() const;

  // Shows frame in the window now. sharp scales it to the 4:3 frame with
  // the nearest pixel (text stays crisp); otherwise it is repeated to whole
  // multiples and only the last fraction is blended.
  void draw(const Frame& frame, bool sharp = false);
  // Shows or hides the desktop's pointer while it is over the window.
  void show_desktop_pointer(bool show);
  // Sets the window's title; title() reads it.
  void set_title(const std::string& title);
  std::string title() const;
  // The emulated screen position under window point (wx, wy): screen
  // pixels of a width x height screen, clamped to it.
  void window_to_screen(int wx, int wy, int width, int height, int& x, int& y) const;

 private:
  SDL_Rect picture_rect(int out_w, int out_h) const;
  bool ensure_texture(int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  bool shown_ = false;
  bool desktop_pointer_ = true;
  FrameSize base_;
  Frame expanded_;
};

// The BIOS key for a key-down without a character of its own (Enter, Esc,
// cursor and function keys, Ctrl + letter), or nullopt when the key is
// typed through text input or is not a PC key.
std::optional<uint16_t> bios_key_for_keydown(SDL_Keycode sym, uint16_t mod);

// What an event asks of the window's owner beyond the machine.
enum class WindowRequest { none, screenshot, close };

// Feeds one SDL event into the machine: characters (UTF-8 to code page 437)
// and keys into the keyboard buffer, Ctrl-C and Ctrl-Break to the break
// line, the pointer's position and its left and right buttons to the
// mouse (Machine::mouse_moved and mouse_button, in screen pixels of the
// graphics mode through the window's scaling and bars, or text cells * 8
// in text mode). A button may call the program's event procedure, which
// may wait and so take further events before this returns.
WindowRequest feed_event(const SDL_Event& e, Machine& m, const SdlScreen& screen);

// The PC speaker through SDL audio: a square wave at the speaker's tone, and
// short beeps. The audio device is opened on first use; when it cannot be,
// the speaker stays silent and nothing fails.
class SpeakerAudio {
 public:
  static constexpr int kBeepHz = 800;
  static constexpr int kBeepMs = 150;

  SpeakerAudio() = default;
  ~SpeakerAudio();
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;

  // Sounds hz (0 silent) from now on. Cheap when hz is unchanged.
  void set_tone(int hz);
  // Queues one beep; beeps in a row are heard one after another.
  void beep();
  // Waits until the queued beeps have been heard, at most max_ms.
  void drain(uint32_t max_ms);
  bool available() const { return device_ != 0; }

 private:
  bool ensure_open();
  static void fill(void* self, Uint8* stream, int len);
  void fill_samples(int16_t* out, int count);

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  int requested_hz_ = 0;  // the tone last asked for, seen by the main thread only
  int sample_rate_ = 0;
  // Shared with the audio thread, guarded by SDL_LockAudioDevice.
  int tone_hz_ = 0;
  int beeps_queued_ = 0;
  int beep_pos_ = 0;  // samples into the current beep and its pause
  double phase_ = 0;
};

}  // namespace dospc

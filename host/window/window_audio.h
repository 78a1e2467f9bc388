// The PC speaker through SDL audio.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace dospc {

// A square wave at the speaker's tone, and short beeps. The audio device is
// opened on first use; when it cannot be, the speaker stays silent and
// nothing fails.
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

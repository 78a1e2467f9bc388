/*
 * Plays the PC speaker as a square wave through an SDL audio device that is opened on the first
 * tone or beep, with only one attempt. set_tone and beep change state shared with the audio thread
 * under the device lock. The callback fill_samples reads that state to build each buffer: a steady
 * tone wins, and queued beeps sound only while the tone is 0. drain polls the beep count so that a
 * beep just before the end is still heard.
 */
#include "host/window/window_audio.h"

#include <algorithm>
#include <cmath>

#include "host/window/window_video.h"

namespace dospc {

namespace {

constexpr int kSampleRate = 44100;

constexpr int kBeepGapMs = 40;      // silence after each beep, so two beeps are two
constexpr int16_t kAmplitude = 6000;  // a square wave is loud; keep it moderate

}  // namespace

SpeakerAudio::~SpeakerAudio() {
  if (!device_) return;
  QuietStderr quiet;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerAudio::ensure_open() {
  if (device_) return true;
  // One failed open is enough: without tried_, every tone change would retry a missing device.
  if (tried_) return false;
  tried_ = true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: tone changes follow the program closely
  want.callback = &SpeakerAudio::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may grant another rate than kSampleRate, and every length in fill_samples is
  // derived from this one.
  sample_rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::set_tone(int hz) {
  // The check runs before the lock and before opening, so a repeated tone, or silence before any
  // sound, costs nothing.
  if (hz == requested_hz_) return;
  requested_hz_ = hz;
  if (!ensure_open()) return;
  SDL_LockAudioDevice(device_);
  tone_hz_ = hz;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::beep() {
  if (!ensure_open()) return;
  SDL_LockAudioDevice(device_);
  ++beeps_queued_;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::drain(uint32_t max_ms) {
  if (!device_) return;
  for (uint64_t end = SDL_GetTicks64() + max_ms; SDL_GetTicks64() < end; SDL_Delay(10)) {
    SDL_LockAudioDevice(device_);
    bool pending = beeps_queued_ > 0;
    SDL_UnlockAudioDevice(device_);
    if (!pending) return;
  }
}

void SpeakerAudio::fill(void* self, Uint8* stream, int len) {
  static_cast<SpeakerAudio*>(self)->fill_samples(reinterpret_cast<int16_t*>(stream),
                                                 len / static_cast<int>(sizeof(int16_t)));
}

// Runs on the audio thread with the device locked.
void SpeakerAudio::fill_samples(int16_t* out, int count) {
  // At 44100 Hz: beep_len = 6615 samples and beep_total = 6615 + 1764 = 8379.
  const int beep_len = sample_rate_ * kBeepMs / 1000;
  const int beep_total = beep_len + sample_rate_ * kBeepGapMs / 1000;
  for (int i = 0; i < count; ++i) {
    int hz = tone_hz_;
    if (hz == 0 && beeps_queued_ > 0) {
      hz = beep_pos_ < beep_len ? kBeepHz : 0;
      if (++beep_pos_ >= beep_total) {
        beep_pos_ = 0;
        --beeps_queued_;
      }
    }
    if (hz <= 0) {
      out[i] = 0;
      continue;
    }
    // The phase advances by hz/rate, capped at half the rate. For 800 Hz at 44100 that is about
    // 0.018 per sample, so a cycle takes about 55 samples, half high and half low.
    phase_ += static_cast<double>(std::min(hz, sample_rate_ / 2)) / sample_rate_;
    phase_ -= std::floor(phase_);
    out[i] = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
}

}  // namespace dospc

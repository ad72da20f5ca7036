// The PC-98 beep on the host's sound device, opened at the first beep. Without a sound device
// the beep is silent, and nothing is printed: the ALSA library's own complaints about a missing
// card would otherwise fill the terminal that started the drill, as would the sound servers'
// client library about a runtime folder that is not the student's (that one is not tried).
#pragma once

#include <SDL2/SDL_audio.h>

namespace pc98::sdl {

class Beeper {
 public:
  Beeper() = default;
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  void Beep();
  // Closes the sound device (before SDL is shut down); a later beep opens it again.
  void Close();
  bool has_device() const { return device_ != 0; }

 private:
  void Open();

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  bool audio_up_ = false;
  void* alsa_ = nullptr;  // libasound, kept loaded while its error handler is ours
};

}  // namespace pc98::sdl

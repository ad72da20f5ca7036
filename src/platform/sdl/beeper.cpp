#include "platform/sdl/beeper.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <vector>

namespace pc98::sdl {
namespace {

constexpr int kRate = 22050;

// libasound's error handler: the same shape as its snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

Beeper::~Beeper() { Close(); }

void Beeper::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audio_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (alsa_) dlclose(alsa_);
  device_ = 0;
  audio_up_ = false;
  alsa_ = nullptr;
  tried_ = false;
}

void Beeper::Open() {
  // SDL loads libasound itself when it tries ALSA; loading it first lets its error handler be
  // set to one that prints nothing. A failure still shows: no device opens, the beep is silent.
  alsa_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa_) {
    if (auto set =
            reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa_, "snd_lib_error_set_handler")))
      set(&IgnoreAlsaError);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audio_up_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void Beeper::Beep() {
  if (!tried_) {
    tried_ = true;
    Open();
  }
  if (!device_ || SDL_GetQueuedAudioSize(device_) > kRate) return;
  // The PC-98 beep: a 2 kHz tone, here a tenth of a second.
  std::vector<int16_t> tone(kRate / 10);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i * 2000 * 2 / kRate) % 2 ? 6000 : -6000;
  SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
}

}  // namespace pc98::sdl

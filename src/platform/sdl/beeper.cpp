#include "platform/sdl/beeper.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace pc98::sdl {
namespace {

constexpr int kRate = 22050;

// libasound's error handler: the same shape as its snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Whether XDG_RUNTIME_DIR is a folder of this account's, or not set. The sound servers' sockets
// are there; one that is not the student's (another account's, as su leaves it) or is missing
// holds no server of the student's, and their client library only complains of it on the
// terminal ("... is not owned by us", "Failed to create secure directory").
bool RuntimeDirIsOurs() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return true;
  struct stat st {};
  return stat(dir, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid();
}

// SDL's sound drivers in its own order, less those that reach a sound server through the
// runtime folder and those that are only ever used when named (a file, silence).
std::string DriversWithoutRuntimeDir() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name == "pulseaudio" || name == "pipewire" || name == "disk" || name == "dummy") continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  return drivers;
}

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
  // A driver named on purpose (SDL_AUDIODRIVER) still wins over this hint.
  if (!RuntimeDirIsOurs()) SDL_SetHint(SDL_HINT_AUDIODRIVER, DriversWithoutRuntimeDir().c_str());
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

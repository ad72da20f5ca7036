#include "platform/sdl/key_feed.h"

#include "platform/keys.h"
#include "platform/sdl/key_map.h"

namespace pc98::sdl {
namespace {

bool IsKeypad(uint8_t code) { return code >= 0x40 && code <= 0x50; }

// The key gives a character on the PC-98 layout (a letter, digit or sign).
bool IsPrintable(uint8_t code) {
  return !EditingKeyByte(code, false) && KeyByte(code, Modifiers{}).has_value();
}

}  // namespace

std::optional<uint8_t> TextByte(const char* utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  uint32_t cp = 0;
  int len = 0;
  if (s[0] < 0x80) {
    cp = s[0], len = 1;
  } else if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
    cp = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu), len = 2;
  } else if ((s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 && (s[2] & 0xC0) == 0x80) {
    cp = (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu), len = 3;
  } else {
    return std::nullopt;
  }
  if (s[len] != 0) return std::nullopt;  // more than one character: not one key's byte
  if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
  if (cp == 0xA5) return 0x5C;    // yen sign
  if (cp == 0x203E) return 0x7E;  // overline
  if (cp >= 0xFF61 && cp <= 0xFF9F) return static_cast<uint8_t>(cp - 0xFF61 + 0xA1);
  return std::nullopt;
}

void KeyFeed::Push(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_QUIT:
      queue_.push_back(e);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        queue_.push_back(e);
      break;
    default:
      break;
  }
}

KeyFeed::Result KeyFeed::Drain(Machine& m, bool waiting, uint64_t now_us) {
  Result r;
  // Closing the window ends the program at once, whatever is still queued before it.
  for (const SDL_Event& e : queue_) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      queue_.clear();
      m.RaiseClose();
      r.delivered = true;
      return r;
    }
  }
  if (holding_ && (waiting || now_us - hold_since_us_ >= kHoldMicros)) holding_ = false;
  while (!holding_ && !queue_.empty()) {
    const SDL_Event e = queue_.front();
    queue_.pop_front();
    switch (e.type) {
      case SDL_KEYDOWN: {
        // The text a key types follows its press; it belongs to that press and no other.
        const char* text = nullptr;
        SDL_Event next{};
        if (!queue_.empty() && queue_.front().type == SDL_TEXTINPUT) {
          next = queue_.front();
          queue_.pop_front();
          text = next.text.text;
        }
        const int before = m.buffer_size();
        Press(m, e.key, text, r);
        if (m.buffer_size() > before) {
          holding_ = true;
          hold_since_us_ = now_us;
        }
        break;
      }
      case SDL_KEYUP:
        if (down_[e.key.keysym.scancode]) r.delivered = true;
        Release(m, e.key.keysym.scancode);
        break;
      case SDL_WINDOWEVENT:  // focus lost
        ReleaseAll(m);
        r.delivered = true;
        break;
      default:  // text with no key press before it (an input method's): not a keystroke
        break;
    }
  }
  return r;
}

void KeyFeed::Press(Machine& m, const SDL_KeyboardEvent& k, const char* text, Result& r) {
  const SDL_Scancode sc = k.keysym.scancode;
  if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && down_[SDL_SCANCODE_LALT])) {
    if (!k.repeat) ++r.fullscreen_toggles;
    return;
  }
  const MappedKey mk = MapScancode(sc);
  r.delivered = true;
  switch (mk.kind) {
    case MappedKey::kNone:
      // A key the PC-98 lacks still types its character, though no row shows it held.
      if (text)
        if (auto b = TextByte(text)) m.PutByte(*b);
      return;
    case MappedKey::kLock:
      if (!k.repeat) m.SetLock(mk.code, !m.Locked(mk.code));
      down_[sc] = true;
      return;
    case MappedKey::kKey:
      break;
  }
  const Modifiers mods = m.modifiers();
  std::optional<uint8_t> byte;
  if (!IsPrintable(mk.code)) {
    byte = EditingKeyByte(mk.code, mods.shift);  // none for f·1-f·10, STOP, COPY, modifiers
  } else if (IsKeypad(mk.code) || mods.ctrl) {
    byte = KeyByte(mk.code, mods);
  } else if (mods.kana) {
    byte = KanaByte(mk.code, mods.shift);
  } else if (text) {
    byte = TextByte(text);
  } else {
    byte = KeyByte(mk.code, mods);  // the layout typed nothing (a dead key): the PC-98 one
  }
  down_[sc] = true;
  m.KeyDown(mk.code, byte);
}

void KeyFeed::Release(Machine& m, SDL_Scancode sc) {
  if (!down_[sc]) return;
  down_[sc] = false;
  const MappedKey mk = MapScancode(sc);
  if (mk.kind != MappedKey::kKey) return;
  // Both SHIFT keys (and both RETURNs) are one PC-98 key: it is up when neither is held.
  for (int other = 0; other < SDL_NUM_SCANCODES; ++other) {
    if (!down_[other]) continue;
    const MappedKey o = MapScancode(static_cast<SDL_Scancode>(other));
    if (o.kind == MappedKey::kKey && o.code == mk.code) return;
  }
  m.KeyUp(mk.code);
}

void KeyFeed::ReleaseAll(Machine& m) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (down_[sc]) Release(m, static_cast<SDL_Scancode>(sc));
}

}  // namespace pc98::sdl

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

// The PC-98 key (and SHIFT) the machine holds for `byte`, typed by the host's layout with the
// key at PC-98 position `code` (none: a key the PC-98 lacks) and SHIFT as `shift`: the key
// itself where it types the same byte on the PC-98, otherwise the key that does there, so
// that a drill reading the key rows sees the character the student typed (on a US layout
// "(" is Shift+9, on the PC-98 SHIFT+8). Letters keep their place; nullopt: no key is held.
std::optional<KeyStroke> StrokeTyping(std::optional<uint8_t> code, bool shift, uint8_t byte) {
  const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  if (code && (letter || KeyByte(*code, Modifiers{.shift = shift}) == byte))
    return KeyStroke{*code, shift};
  if (letter || byte > 0x7F) return std::nullopt;
  if (const auto stroke = StrokeFor(static_cast<char>(byte))) return stroke;
  return code ? std::optional<KeyStroke>(KeyStroke{*code, shift}) : std::nullopt;
}

// Puts the machine's SHIFT down or up as `down` says; whether that changed it.
bool SetShift(Machine& m, bool down) {
  if (down == m.Held(key::kShift)) return false;
  if (down)
    m.KeyDown(key::kShift, std::nullopt);
  else
    m.KeyUp(key::kShift);
  return true;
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
  const Modifiers mods = m.modifiers();
  switch (mk.kind) {
    case MappedKey::kNone:
      // A key the PC-98 lacks still types its character, held as the PC-98 key that types it
      // where there is one.
      if (const auto b = text ? TextByte(text) : std::nullopt) {
        if (const auto stroke =
                mods.kana || mods.ctrl ? std::nullopt : StrokeTyping(std::nullopt, mods.shift, *b))
          Hold(m, sc, *stroke, b);
        else
          m.PutByte(*b);
      }
      return;
    case MappedKey::kLock:
      if (!k.repeat) m.SetLock(mk.code, !m.Locked(mk.code));
      down_[sc] = true;
      held_code_[sc] = kNoKey;
      return;
    case MappedKey::kKey:
      break;
  }
  KeyStroke stroke{mk.code, mods.shift};
  std::optional<uint8_t> byte;
  if (!IsPrintable(mk.code)) {
    byte = EditingKeyByte(mk.code, mods.shift);  // none for f·1-f·10, STOP, COPY, modifiers
  } else if (IsKeypad(mk.code) || mods.ctrl) {
    byte = KeyByte(mk.code, mods);
  } else if (mods.kana) {
    byte = KanaByte(mk.code, mods.shift);
  } else if (text) {
    byte = TextByte(text);
    if (byte)
      if (const auto typing = StrokeTyping(mk.code, mods.shift, *byte)) stroke = *typing;
  } else {
    byte = KeyByte(mk.code, mods);  // the layout typed nothing (a dead key): the PC-98 one
  }
  Hold(m, sc, stroke, byte);
}

void KeyFeed::Hold(Machine& m, SDL_Scancode sc, KeyStroke stroke, std::optional<uint8_t> byte) {
  // SHIFT as the PC-98 key needs it for this character, until the key goes up.
  if (stroke.code != key::kShift && SetShift(m, stroke.shift)) shift_set_by_ = sc;
  down_[sc] = true;
  held_code_[sc] = stroke.code;
  m.KeyDown(stroke.code, byte);
}

bool KeyFeed::ShiftHeld() const {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (down_[sc] && held_code_[sc] == key::kShift) return true;
  return false;
}

void KeyFeed::Release(Machine& m, SDL_Scancode sc) {
  if (!down_[sc]) return;
  down_[sc] = false;
  const int code = held_code_[sc];
  if (shift_set_by_ == sc) {
    // SHIFT goes back to what the student holds.
    shift_set_by_ = SDL_SCANCODE_UNKNOWN;
    SetShift(m, ShiftHeld());
  }
  if (code == kNoKey) return;
  // Both SHIFT keys (and both RETURNs) are one PC-98 key: it is up when neither is held.
  for (int other = 0; other < SDL_NUM_SCANCODES; ++other)
    if (down_[other] && held_code_[other] == code) return;
  m.KeyUp(static_cast<uint8_t>(code));
}

void KeyFeed::ReleaseAll(Machine& m) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
    if (down_[sc]) Release(m, static_cast<SDL_Scancode>(sc));
}

}  // namespace pc98::sdl

/*
 * Feeds hand-made SDL events to a KeyFeed and checks what the Machine then holds, buffers and
 * locks, without a window or a keyboard. Push only queues; the machine changes in Drain, whose
 * waiting flag and clock the tests choose. A press that gives a byte ends its drain, so a test
 * with several such presses needs several drains. The table cases each build a fresh machine and
 * feed, so no held key or lock carries over; elsewhere the fixture's pair keeps its state from one
 * drain to the next.
 */
#include "platform/sdl/key_feed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "support/null_backend.h"

namespace pc98::sdl {
namespace {

// Only the scancode and the repeat flag matter to the feed, which finds keys by position; the key
// symbol stays zero.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
SDL_Event Down(SDL_Scancode sc, bool repeat = false) { return KeyEvent(SDL_KEYDOWN, sc, repeat); }
SDL_Event Up(SDL_Scancode sc) { return KeyEvent(SDL_KEYUP, sc); }
// The event starts zeroed and the copy stops one byte short of the field, so the text always ends
// in a zero byte, which TextByte needs to find its end.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}
SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  return e;
}

// A machine, the feed, and a clock that moves only when the test says so.
class KeyFeedTest : public ::testing::Test {
 protected:
  void Push(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) feed.Push(e);
  }
  // Waiting is the default because it ends the hold left by an earlier drain, whatever the clock
  // says. It does not stop a new hold: a byte-giving press in this drain still leaves the events
  // after it queued.
  KeyFeed::Result Drain(bool waiting = true) { return feed.Drain(m, waiting, now_us); }
  // Empties the buffer as it reads, so a second call in a test sees only the bytes that came since
  // the first.
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> out;
    while (m.buffer_size() > 0) out.push_back(*m.Inkey());
    return out;
  }

  testing_support::NullBackend backend;
  Machine m{backend};
  KeyFeed feed;
  // In microseconds. A test may only move it forward: the feed subtracts unsigned times, and an
  // earlier value would wrap to a huge one and end the hold.
  uint64_t now_us = 1'000'000;
};

TEST_F(KeyFeedTest, KeysGiveTheBytesOfTheStartUpTableOrWhatTheLayoutTypes) {
  const uint8_t kY = key::Letter('Y'), kN = key::Letter('N');
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;  // the press, with the text the layout typed if any
    bool shift, kana;
    uint8_t held;  // the PC-98 key the rows show held
    // Empty where the press holds a key but gives no byte. C3h A9h, for one, decodes to E9h, which
    // TextByte has no byte for, so E is held and the buffer stays empty.
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"letter as typed", {Down(SDL_SCANCODE_A), Text("a")}, false, false, key::Letter('A'), {'a'}},
      {"another layout's letter",
       {Down(SDL_SCANCODE_Q), Text("a")},
       false,
       false,
       key::Letter('Q'),
       {'a'}},
      {"shifted sign", {Down(SDL_SCANCODE_8), Text("(")}, true, false, key::Digit(8), {'('}},
      {"yen sign",
       {Down(SDL_SCANCODE_INTERNATIONAL3), Text("\xC2\xA5")},
       false,
       false,
       *KeyByName("\\"),
       {0x5C}},
      {"a character the PC-98 lacks",
       {Down(SDL_SCANCODE_E), Text("\xC3\xA9")},
       false,
       false,
       key::Letter('E'),
       {}},
      {"Y under KANA", {Down(SDL_SCANCODE_Y), Text("y")}, false, true, kY, {0xDD}},
      {"N under KANA", {Down(SDL_SCANCODE_N), Text("n")}, false, true, kN, {0xD0}},
      {"SHIFT+3 under KANA",
       {Down(SDL_SCANCODE_3), Text("#")},
       true,
       true,
       key::Digit(3),
       {*KanaByte(key::Digit(3), true)}},
      {"SPACE once", {Down(SDL_SCANCODE_SPACE), Text(" ")}, false, false, key::kSpace, {0x20}},
      {"RETURN", {Down(SDL_SCANCODE_RETURN)}, false, false, key::kReturn, {0x0D}},
      {"ESC", {Down(SDL_SCANCODE_ESCAPE)}, false, false, key::kEsc, {0x1B}},
      {"BS", {Down(SDL_SCANCODE_BACKSPACE)}, false, false, key::kBs, {0x08}},
      {"HELP", {Down(SDL_SCANCODE_END)}, false, false, key::kHelp, {0x01}},
      {"HOME/CLR", {Down(SDL_SCANCODE_HOME)}, false, false, key::kHome, {0x0C}},
      {"SHIFT+HOME/CLR", {Down(SDL_SCANCODE_HOME)}, true, false, key::kHome, {0x0B}},
      {"ROLL UP", {Down(SDL_SCANCODE_PAGEUP)}, false, false, key::kRollUp, {0xF8}},
      {"ROLL DOWN", {Down(SDL_SCANCODE_PAGEDOWN)}, false, false, key::kRollDown, {0xF9}},
      {"INS", {Down(SDL_SCANCODE_INSERT)}, false, false, key::kIns, {0x12}},
      {"DEL", {Down(SDL_SCANCODE_DELETE)}, false, false, key::kDel, {0x7F}},
      {"up", {Down(SDL_SCANCODE_UP)}, false, false, key::kUp, {0x1E}},
      {"left", {Down(SDL_SCANCODE_LEFT)}, false, false, key::kLeft, {0x1D}},
      {"right under KANA", {Down(SDL_SCANCODE_RIGHT)}, false, true, key::kRight, {0x1C}},
      {"down", {Down(SDL_SCANCODE_DOWN)}, false, false, key::kDown, {0x1F}},
      {"keypad 7 with NumLock off", {Down(SDL_SCANCODE_KP_7)}, false, false, key::Keypad(7), {'7'}},
      {"keypad point under KANA",
       {Down(SDL_SCANCODE_KP_PERIOD), Text(".")},
       false,
       true,
       key::kKpPoint,
       {'.'}},
      {"f-2", {Down(SDL_SCANCODE_F2)}, false, false, key::kF1 + 1, {}},
      {"COPY", {Down(SDL_SCANCODE_PRINTSCREEN)}, false, false, key::kCopy, {}},
      {"XFER", {Down(SDL_SCANCODE_INTERNATIONAL4)}, false, false, key::kXfer, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::NullBackend b;
    Machine machine(b);
    KeyFeed f;
    // SHIFT is put down on the machine, behind the feed's back. That is enough for a press, which
    // reads the machine's modifiers; a release may consult the feed's own record of held keys, but
    // no case here has one.
    if (c.shift) machine.KeyDown(key::kShift, std::nullopt);
    machine.SetLock(key::kKana, c.kana);
    for (const SDL_Event& e : c.events) f.Push(e);
    // One drain delivers a whole case, since a press takes the text event behind it along. The
    // time of 0 is not looked at, as a new feed has no hold to end.
    f.Drain(machine, true, 0);
    EXPECT_TRUE(machine.Held(c.held));
    std::vector<uint8_t> bytes;
    while (machine.buffer_size() > 0) bytes.push_back(*machine.Inkey());
    EXPECT_EQ(bytes, c.bytes);
    // The text must be gone even where its content is ignored, as under KANA or on the keypad.
    // Left behind, it would still be queued here, because the press that gave a byte has stopped
    // the drain.
    EXPECT_TRUE(f.empty()) << "the text of the press is its own";
  }
}

// Covers the choice between the key pressed and the key that types the same character on the
// PC-98. On a US layout Shift+9 types "(", but SHIFT+9 on the PC-98 is ")", so 8 is held instead.
// Letters are the exception: a German "z" is held as Y, where it was pressed, and still gives the
// byte "z".
TEST_F(KeyFeedTest, APrintableKeyHoldsThePc98KeyThatTypesItsCharacterOnEveryLayout) {
  const uint8_t k8 = key::Digit(8), k9 = key::Digit(9);
  const uint8_t kMinus = *KeyByName("-"), kSemicolon = *KeyByName(";"), kColon = *KeyByName(":"),
                kAt = *KeyByName("@"), kComma = *KeyByName(",");
  struct Case {
    const char* what;
    SDL_Scancode sc;
    bool host_shift;   // the student holds Shift
    const char* text;  // what the layout types
    uint8_t held;      // the PC-98 key the rows show
    // Differs from host_shift where the PC-98 needs the other state: "=" on a US layout puts SHIFT
    // down, ":" lifts it. The "_" key types its sign either way, so the JIS case keeps the
    // student's SHIFT while the French one, found by its character, has none.
    bool shift;        // SHIFT as the rows show it while the key is held
  };
  // clang-format off
  const Case cases[] = {
      {"US (",            SDL_SCANCODE_9,              true,  "(", k8,             true},
      {"US )",            SDL_SCANCODE_0,              true,  ")", k9,             true},
      {"US 8",            SDL_SCANCODE_8,              false, "8", k8,             false},
      {"US 9",            SDL_SCANCODE_9,              false, "9", k9,             false},
      {"US =",            SDL_SCANCODE_EQUALS,         false, "=", kMinus,         true},
      {"US +",            SDL_SCANCODE_EQUALS,         true,  "+", kSemicolon,     true},
      {"US :",            SDL_SCANCODE_SEMICOLON,      true,  ":", kColon,         false},
      {"US @",            SDL_SCANCODE_2,              true,  "@", kAt,            false},
      {"US \"",          SDL_SCANCODE_APOSTROPHE,     true,  "\"", key::Digit(2), true},
      {"US [",            SDL_SCANCODE_LEFTBRACKET,    false, "[", *KeyByName("["), false},
      {"US A",            SDL_SCANCODE_A,              true,  "A", key::Letter('A'), true},
      {"UK (",            SDL_SCANCODE_9,              true,  "(", k8,             true},
      {"UK )",            SDL_SCANCODE_0,              true,  ")", k9,             true},
      {"UK @",            SDL_SCANCODE_APOSTROPHE,     true,  "@", kAt,            false},
      {"UK #",            SDL_SCANCODE_NONUSHASH,      false, "#", key::Digit(3),  true},
      {"UK \\",         SDL_SCANCODE_NONUSBACKSLASH, false, "\\", *KeyByName("\\"), false},
      {"German (",        SDL_SCANCODE_8,              true,  "(", k8,             true},
      {"German )",        SDL_SCANCODE_9,              true,  ")", k9,             true},
      {"German 8",        SDL_SCANCODE_8,              false, "8", k8,             false},
      {"German z",        SDL_SCANCODE_Y,              false, "z", key::Letter('Y'), false},
      {"German /",        SDL_SCANCODE_7,              true,  "/", *KeyByName("/"), false},
      {"German +",        SDL_SCANCODE_RIGHTBRACKET,   false, "+", kSemicolon,     true},
      {"German <",        SDL_SCANCODE_NONUSBACKSLASH, false, "<", kComma,         true},
      {"French (",        SDL_SCANCODE_5,              false, "(", k8,             true},
      {"French )",        SDL_SCANCODE_MINUS,          false, ")", k9,             true},
      {"French 8",        SDL_SCANCODE_8,              true,  "8", k8,             false},
      {"French 9",        SDL_SCANCODE_9,              true,  "9", k9,             false},
      {"French _",        SDL_SCANCODE_8,              false, "_", *KeyByName("_"), false},
      {"French a",        SDL_SCANCODE_Q,              false, "a", key::Letter('Q'), false},
      {"JIS (",           SDL_SCANCODE_8,              true,  "(", k8,             true},
      {"JIS )",           SDL_SCANCODE_9,              true,  ")", k9,             true},
      {"JIS 8",           SDL_SCANCODE_8,              false, "8", k8,             false},
      {"JIS 9",           SDL_SCANCODE_9,              false, "9", k9,             false},
      {"JIS @",           SDL_SCANCODE_LEFTBRACKET,    false, "@", kAt,            false},
      {"JIS :",           SDL_SCANCODE_APOSTROPHE,     false, ":", kColon,         false},
      {"JIS +",           SDL_SCANCODE_SEMICOLON,      true,  "+", kSemicolon,     true},
      {"JIS ^",           SDL_SCANCODE_EQUALS,         false, "^", *KeyByName("^"), false},
      {"JIS =",           SDL_SCANCODE_MINUS,          true,  "=", kMinus,         true},
      {"JIS _",           SDL_SCANCODE_INTERNATIONAL1, true,  "_", *KeyByName("_"), true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::NullBackend b;
    Machine machine(b);
    KeyFeed f;
    // This SHIFT goes through the feed, because the release below restores SHIFT from the host
    // keys the feed has seen go down. It gives no byte, so the same drain goes on to the key under
    // test.
    if (c.host_shift) f.Push(Down(SDL_SCANCODE_LSHIFT));
    f.Push(Down(c.sc));
    f.Push(Text(c.text));
    f.Drain(machine, true, 0);
    EXPECT_TRUE(machine.Held(c.held));
    EXPECT_EQ(machine.Held(key::kShift), c.shift);
    ASSERT_EQ(machine.buffer_size(), 1);
    const uint8_t byte = *machine.Inkey();
    EXPECT_EQ(byte, static_cast<uint8_t>(c.text[0]));
    // A letter keeps its place, so its row may name another letter than its byte, as with the
    // German "z" on Y. For the rest, the held key and SHIFT must work out to the very byte in the
    // buffer.
    if (!std::isalpha(byte)) {
      EXPECT_EQ(KeyByte(c.held, Modifiers{.shift = c.shift}), byte) << "rows and byte differ";
    }
    // The press above began a hold; draining with waiting set ends it and lets the release
    // through.
    f.Push(Up(c.sc));
    f.Drain(machine, true, 0);
    EXPECT_FALSE(machine.Held(c.held));
    EXPECT_EQ(machine.Held(key::kShift), c.host_shift) << "SHIFT is the student's again";
  }
}

TEST_F(KeyFeedTest, TextByteTakesOneCharacterTheBufferCanHold) {
  EXPECT_EQ(TextByte("a"), 'a');
  EXPECT_EQ(TextByte("~"), '~');
  // EFh BDh B1h decodes to FF71h, which is 10h past FF61h, and A1h + 10h = B1h. The next case,
  // FF9Fh, is the last of the range and lands on DFh.
  EXPECT_EQ(TextByte("\xEF\xBD\xB1"), 0xB1);  // half-width katakana A
  EXPECT_EQ(TextByte("\xEF\xBE\x9F"), 0xDF);  // half-width semi-voiced mark
  EXPECT_EQ(TextByte("\xE3\x81\x82"), std::nullopt) << "full-width hiragana";
  // The first character is decoded, but the byte after it is not the terminator, so the whole text
  // is refused instead of being cut to "a".
  EXPECT_EQ(TextByte("ab"), std::nullopt) << "two characters from an input method";
  // The terminator stands where a continuation byte should be and fails that test, so nothing
  // beyond the end of the string is read.
  EXPECT_EQ(TextByte("\xC3"), std::nullopt) << "cut-off sequence";
}

TEST_F(KeyFeedTest, QuitAndBreakKeysGiveNoByteAndEmptyTheBuffer) {
  // Gives the buffer something to lose, so that the size of 0 below shows it was emptied. F1 adds
  // no byte and starts no hold, which is why its release fits into the same drain.
  m.PutByte('1');
  Push({Down(SDL_SCANCODE_F1), Up(SDL_SCANCODE_F1)});
  Drain();
  EXPECT_TRUE(m.quit_pending());
  EXPECT_EQ(m.buffer_size(), 0);

  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
  };
  const Case breaks[] = {
      {"STOP", {Down(SDL_SCANCODE_PAUSE)}},
      {"CTRL+C", {Down(SDL_SCANCODE_LCTRL), Down(SDL_SCANCODE_C)}},
      {"right CTRL+C", {Down(SDL_SCANCODE_RCTRL), Down(SDL_SCANCODE_C)}},
  };
  // Each way to break gets its own machine, so a break still pending from one case cannot make the
  // next one pass.
  for (const Case& c : breaks) {
    SCOPED_TRACE(c.what);
    testing_support::NullBackend b;
    Machine machine(b);
    machine.PutByte('1');
    KeyFeed f;
    for (const SDL_Event& e : c.events) f.Push(e);
    f.Drain(machine, true, 0);
    EXPECT_EQ(machine.buffer_size(), 0);
    // Drain only leaves the break pending; the exception comes from the next Checkpoint. Thrown by
    // Drain itself, it would fail the test.
    EXPECT_THROW(machine.Checkpoint(), BreakEnding);
  }
}

// SHIFT held must not turn f·1 into something else: the quit still comes, and neither key leaves a
// byte.
TEST_F(KeyFeedTest, ShiftF1RaisesTheQuitEventToo) {
  Push({Down(SDL_SCANCODE_RSHIFT), Down(SDL_SCANCODE_F1)});
  Drain();
  EXPECT_TRUE(m.quit_pending());
  EXPECT_EQ(m.buffer_size(), 0);
}

TEST_F(KeyFeedTest, LocksToggleOnPressesAndNotOnRepeats) {
  // Were the repeat counted as a press, it would switch CAPS off again and the check below would
  // fail. The release changes nothing; only the next real press unlocks.
  Push({Down(SDL_SCANCODE_CAPSLOCK), Down(SDL_SCANCODE_CAPSLOCK, true), Up(SDL_SCANCODE_CAPSLOCK)});
  Drain();
  EXPECT_TRUE(m.Locked(key::kCaps));
  Push({Down(SDL_SCANCODE_CAPSLOCK), Up(SDL_SCANCODE_CAPSLOCK)});
  Drain();
  EXPECT_FALSE(m.Locked(key::kCaps));

  // Right Alt switches KANA on and the other key switches it off, which shows that both work the
  // same lock.
  Push({Down(SDL_SCANCODE_RALT), Up(SDL_SCANCODE_RALT)});
  Drain();
  EXPECT_TRUE(m.Locked(key::kKana));
  Push({Down(SDL_SCANCODE_INTERNATIONAL2), Up(SDL_SCANCODE_INTERNATIONAL2)});
  Drain();
  EXPECT_FALSE(m.Locked(key::kKana));
  // A row has a 0 bit for each key held, so FFh means none. Locks are recorded without a PC-98 key
  // code and never reach KeyDown or KeyUp.
  EXPECT_EQ(m.KeyMatrixRow(0xE8), 0xFF) << "a lock key is never a held key";
}

TEST_F(KeyFeedTest, ATapInOneBatchIsStillHeldWhenTheDrillReadsItsRow) {
  // ESC pressed and released before the program looked: the drill takes the byte, then
  // reads row E9h and must see ESC alone (7Fh).
  Push({Down(SDL_SCANCODE_ESCAPE), Up(SDL_SCANCODE_ESCAPE)});
  Drain(true);
  EXPECT_EQ(m.Inkey(), 0x1B);
  // The clock has not moved since the press and the program is not waiting, so the hold lasts and
  // the release of ESC stays queued.
  Drain(false);  // the step that took the byte
  EXPECT_EQ(m.KeyMatrixRow(0xE9), 0x7F);
  Drain(true);  // the drill waits for its next key: the release has happened
  EXPECT_EQ(m.KeyMatrixRow(0xE9), 0xFF);
}

TEST_F(KeyFeedTest, KeysOfOneBatchReachTheProgramOneWaitAtATime) {
  Push({Down(SDL_SCANCODE_1), Text("1"), Up(SDL_SCANCODE_1), Down(SDL_SCANCODE_RETURN),
        Up(SDL_SCANCODE_RETURN)});
  // Delivers the press of 1 with its text and stops there; the release of 1 and both RETURN events
  // stay queued.
  Drain(true);
  EXPECT_EQ(Bytes(), std::vector<uint8_t>{'1'});
  EXPECT_FALSE(m.Held(key::kReturn));
  // The release of 1 gives no byte, so this drain goes on to the press of RETURN and stops after
  // it. Its release is left for the third drain.
  Drain(true);
  EXPECT_FALSE(m.Held(key::Digit(1)));
  EXPECT_TRUE(m.Held(key::kReturn));
  EXPECT_EQ(Bytes(), std::vector<uint8_t>{0x0D});
  Drain(true);
  EXPECT_TRUE(feed.empty());
}

TEST_F(KeyFeedTest, KeysTypedAheadDuringAPauseArriveInOrderWithTheirReleases) {
  // A pause never waits for the student, so the hold ends with time: by the time the pause
  // is over every key is in the buffer and none is held, as on the machine.
  Push({Down(SDL_SCANCODE_2), Text("2"), Up(SDL_SCANCODE_2), Down(SDL_SCANCODE_ESCAPE),
        Up(SDL_SCANCODE_ESCAPE)});
  // Each step moves the clock by half the hold. The 2 goes down at step 0 and is held through step
  // 1; at step 2 the full 50,000 microseconds have passed, so it goes up and ESC goes down. ESC
  // goes up at step 4, and the other steps find an empty queue.
  for (int step = 0; step < 10; ++step) {
    Drain(false);
    now_us += KeyFeed::kHoldMicros / 2;
  }
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{'2', 0x1B}));
  EXPECT_EQ(m.KeyMatrixRow(0xE9), 0xFF) << "ESC was released before its byte was taken";
}

TEST_F(KeyFeedTest, TheCloseButtonActsAtOnceWhateverIsQueued) {
  // Taken in order, the press of A would start a hold and the close would wait behind it. Drain
  // looks through the whole queue for a close first and drops the rest.
  Push({Down(SDL_SCANCODE_A), Text("a"), Up(SDL_SCANCODE_A), WindowEvent(SDL_WINDOWEVENT_CLOSE)});
  Drain(false);
  EXPECT_THROW(m.Checkpoint(), CloseEnding);
}

// The repeat flag counts only for locks and the fullscreen keys. Other keys treat a repeat as one
// more press, with no release needed in between.
TEST_F(KeyFeedTest, KeyRepeatRepeatsTheByte) {
  Push({Down(SDL_SCANCODE_DELETE)});
  Drain();
  Push({Down(SDL_SCANCODE_DELETE, true)});
  Drain();
  Push({Down(SDL_SCANCODE_5, true), Text("5")});
  Drain();
  EXPECT_EQ(Bytes(), (std::vector<uint8_t>{0x7F, 0x7F, '5'}));
}

TEST_F(KeyFeedTest, AKeyOnBothSidesIsUpOnlyWhenBothAre) {
  // Both host keys hold the same PC-98 key. Releasing one lets it go up only if no other host key
  // still holds that code, and here the right SHIFT does.
  Push({Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_RSHIFT), Up(SDL_SCANCODE_LSHIFT)});
  Drain();
  EXPECT_TRUE(m.Held(key::kShift));
  Push({Up(SDL_SCANCODE_RSHIFT)});
  Drain();
  EXPECT_FALSE(m.Held(key::kShift));
}

// Losing the focus is queued behind the presses and takes its turn, unlike a close. Neither key
// gives a byte, so no hold keeps one drain from reaching it.
TEST_F(KeyFeedTest, LosingTheKeyboardReleasesWhatWasHeld) {
  // Alt+Tab to another window: the release of Alt goes to that window, not to us.
  Push(
      {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_LCTRL), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
  Drain();
  EXPECT_FALSE(m.Held(key::kGrph));
  EXPECT_FALSE(m.Held(key::kCtrl));
}

TEST_F(KeyFeedTest, FullscreenKeysAreNoPc98Keys) {
  // Alt must come before RETURN, since the feed checks its own record of held keys to tell the
  // shortcut from a plain RETURN. The two releases do nothing, as neither key was recorded as
  // held.
  Push({Down(SDL_SCANCODE_F11), Up(SDL_SCANCODE_F11), Down(SDL_SCANCODE_LALT),
        Down(SDL_SCANCODE_RETURN), Down(SDL_SCANCODE_RETURN, true), Up(SDL_SCANCODE_RETURN)});
  // One toggle for F11 and one for Alt+RETURN; the repeated RETURN adds none, so holding the keys
  // does not flip the screen back and forth.
  EXPECT_EQ(Drain().fullscreen_toggles, 2);
  EXPECT_EQ(m.buffer_size(), 0);
  EXPECT_FALSE(m.Held(key::kReturn));
}

TEST_F(KeyFeedTest, AKeyThePc98LacksStillTypesItsCharacter) {
  // With no PC-98 position for the key, its text alone decides: the feed looks up the PC-98 key
  // that types "<" and holds that one for it.
  Push({Down(SDL_SCANCODE_NONUSBACKSLASH), Text("<")});
  Drain();
  EXPECT_EQ(Bytes(), std::vector<uint8_t>{'<'});
  // The earlier press has already taken its own text, so this event stands alone when it is
  // drained and is dropped, although "x" is a byte the buffer could hold.
  Push({Text("x")});  // text with no press before it (an input method's)
  Drain();
  EXPECT_EQ(m.buffer_size(), 0);
}

}  // namespace
}  // namespace pc98::sdl

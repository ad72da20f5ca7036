/*
 * Checks the key tables and the functions over them with three table-driven tests. The first
 * compares the ready-made key tests with literal row values, the second takes key names through
 * KeyByName and KeyByte to the expected bytes, and the third turns characters into strokes with
 * StrokeFor and back again with KeyByte. Each case carries a label or its character, which is
 * printed when a check fails, so a new case is just one more line in its table.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace pc98 {
namespace {

// The expected values are written out instead of being computed with the header's helpers, so a
// wrong bit in kKeyRows shows up here.
TEST(Keys, KeyTestsCompareTheWholeBytesOfTheirRows) {
  // The row values the drills recognise a key by: alone, and beside its row's lock (0: none).
  const struct {
    const char* what;
    KeyTest test;
    int row;
    // Each held key clears its bit of FFh. HOME is bit 0 of row E8h, giving FEh; the KANA lock is
    // bit 5 of the same row, and clearing that too gives DEh. For the ROLL pair `with_lock` holds
    // the second key's value, FDh, as no lock is involved.
    uint8_t alone, with_lock;
  } cases[] = {
      {"RETURN", held::kReturn, 0xE1, 0x7F, 0},
      {"8", held::kEight, 0xE7, 0xFE, 0},
      {"9", held::kNine, 0xE7, 0xFD, 0},
      {"HOME", held::kHome, 0xE8, 0xFE, 0xDE},
      {"up", held::kUp, 0xE8, 0xFD, 0xDD},
      {"right", held::kRight, 0xE8, 0xFB, 0xDB},
      {"DEL", held::kDel, 0xE8, 0xF7, 0xD7},
      {"KANA lock", held::kKanaLock, 0xE8, 0xDF, 0},
      {"SPACE", held::kSpace, 0xE9, 0xBF, 0},
      {"ESC", held::kEsc, 0xE9, 0x7F, 0},
      {"down", held::kDown, 0xEA, 0xFD, 0x7D},
      {"left", held::kLeft, 0xEA, 0xFB, 0x7B},
      {"HELP", held::kHelp, 0xEA, 0xF7, 0x77},
      {"BS", held::kBs, 0xEC, 0xFE, 0},
      {"ROLL UP or ROLL DOWN", held::kRollUpOrDown, 0xEB, 0xFE, 0xFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.test.row, c.row) << c.what;
    EXPECT_TRUE(c.test.Accepts(c.alone)) << c.what;
    if (c.with_lock != 0) {
      EXPECT_TRUE(c.test.Accepts(c.with_lock)) << c.what;
    }
    int accepted = 0;
    // Runs through all 256 values a row can have and counts the accepted ones. With the checks
    // above, the count shows that nothing beyond the listed values passes, such as HOME held
    // together with another key.
    for (int v = 0; v < 256; ++v) accepted += c.test.Accepts(static_cast<uint8_t>(v));
    EXPECT_EQ(accepted, c.with_lock != 0 ? 2 : 1) << c.what << ": no other value of the row";
  }
}

// Covers the order of the rules in KeyByte: editing keys before KANA, KANA before SHIFT's ASCII
// column, CAPS swapping case, and the keypad exempt from KANA.
TEST(Keys, BytesFollowTheStartUpTableAndThePc98Layouts) {
  // Designated initializers must keep the order in which Modifiers declares its members: shift,
  // ctrl, kana, caps.
  const Modifiers plain{}, shift{.shift = true}, ctrl{.ctrl = true}, kana{.kana = true},
      kana_shift{.shift = true, .kana = true}, caps{.caps = true},
      caps_shift{.shift = true, .caps = true};
  const struct {
    const char* what;
    const char* name;
    Modifiers mods;
    // nullopt means that the press must give no byte at all, which differs from giving a byte 0.
    std::optional<uint8_t> byte;
  } cases[] = {
      {"ESC", "ESC", plain, 0x1B},
      {"RETURN", "RETURN", plain, 0x0D},
      {"BS", "BS", plain, 0x08},
      {"ROLL UP", "ROLLUP", plain, 0xF8},
      {"ROLL DOWN", "ROLLDOWN", plain, 0xF9},
      {"INS", "INS", plain, 0x12},
      {"DEL", "DEL", plain, 0x7F},
      {"up", "UP", plain, 0x1E},
      {"left", "LEFT", plain, 0x1D},
      {"right", "RIGHT", plain, 0x1C},
      {"down", "DOWN", plain, 0x1F},
      {"HOME/CLR", "HOME", plain, 0x0C},
      {"SHIFT+HOME/CLR", "HOME", shift, 0x0B},
      {"HELP", "HELP", plain, 0x01},
      {"an arrow keeps its code under the KANA lock", "RIGHT", kana, 0x1C},
      {"f1 gives nothing", "F1", plain, std::nullopt},
      {"SHIFT+f10 gives nothing", "F10", shift, std::nullopt},
      {"STOP gives nothing", "STOP", plain, std::nullopt},
      {"COPY gives nothing", "COPY", plain, std::nullopt},
      {"a letter", "A", plain, 'a'},
      {"SHIFT+letter", "A", shift, 'A'},
      {"CAPS+letter", "A", caps, 'A'},
      {"CAPS+SHIFT+letter", "A", caps_shift, 'a'},
      {"CTRL+M", "M", ctrl, 0x0D},
      {"SHIFT+8", "8", shift, '('},
      {"SHIFT+;", ";", shift, '+'},
      {"SHIFT+:", ":", shift, '*'},
      {"SHIFT+-", "-", shift, '='},
      {"SHIFT+0 gives nothing", "0", shift, std::nullopt},
      {"CAPS leaves a digit alone", "1", caps, '1'},
      {"keypad +", "KP+", plain, '+'},
      {"keypad keys ignore the KANA lock", "KP7", kana, '7'},
      {"Y under KANA", "Y", kana, 0xDD},
      {"N under KANA", "N", kana, 0xD0},
      {"SHIFT+Y under KANA", "Y", kana_shift, 0xDD},
      {"3 under KANA", "3", kana, 0xB1},
      {"SHIFT+3 under KANA: the small A", "3", kana_shift, 0xA7},
      {"SHIFT+0 under KANA", "0", kana_shift, 0xA6},
      {"@ under KANA: the voiced mark", "@", kana, 0xDE},
      {"[ under KANA: the semi-voiced mark", "[", kana, 0xDF},
      {"\\ under KANA: the long vowel mark", "\\", kana, 0xB0},
      {"_ under KANA", "_", kana, 0xDB},
      {"SHIFT+. under KANA: the full stop", ".", kana_shift, 0xA1},
      {"SHIFT+Z under KANA: the small TSU", "Z", kana_shift, 0xAF},
  };
  for (const auto& c : cases) {
    const auto code = KeyByName(c.name);
    // ASSERT and not EXPECT: it leaves the test at once, so an unknown name never reaches the
    // dereference below.
    ASSERT_TRUE(code) << c.what;
    EXPECT_EQ(KeyByte(*code, c.mods), c.byte) << c.what;
  }
}

// Includes characters that more than one key types: '7', '+', '*', '=' and '.' are on the keypad
// too, and the main key is expected. '_' comes from its key with or without SHIFT, and the stroke
// without it is expected.
TEST(Keys, TypedCharactersUseThePc98KeysWithShiftWhereTheyNeedIt) {
  const struct {
    char c;
    const char* name;
    bool shift;
  } cases[] = {
      {'a', "A", false}, {'A', "A", true}, {'7', "7", false},     {'(', "8", true},
      {'+', ";", true},  {'*', ":", true}, {'=', "-", true},      {'_', "_", false},
      {'.', ".", false}, {'?', "/", true}, {' ', "SPACE", false},
  };
  for (const auto& c : cases) {
    const auto stroke = StrokeFor(c.c);
    // Stops the test when no key types the character, since the lines below read through `stroke`.
    ASSERT_TRUE(stroke) << c.c;
    // The name is dereferenced unchecked, so every name in the table above has to be one that
    // KeyByName knows.
    EXPECT_EQ(stroke->code, *KeyByName(c.name)) << c.c;
    EXPECT_EQ(stroke->shift, c.shift) << c.c;
    // Typing it back on the layout gives the character again.
    EXPECT_EQ(KeyByte(stroke->code, Modifiers{.shift = c.shift}), static_cast<uint8_t>(c.c)) << c.c;
  }
}

}  // namespace
}  // namespace pc98

/*
 * Exercises the formula editor's state and its grading without any screen: key presses become
 * direct calls on an AnswerSet, and the tests read back the entry, the pending letter, the colour
 * and the lock. The fixture renews the set first, so its tests start on question 1 with empty
 * buffers. A separate test pins the screen geometry, which needs no set at all.
 */
#include "formdrill/answer_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "formdrill/formula.h"
#include "runtime/sjis.h"

namespace formdrill {
namespace {

class AnswerSetTest : public ::testing::Test {
 protected:
  void SetUp() override { s.Renew(); }
  // The entry of the current field as the student sees it, committed part and pending letter.
  std::string Shown() { return rt::Utf8(s.KAITO(s.TNO()) + s.TAS); }
  AnswerSet s;
};

TEST_F(AnswerSetTest, PendingLetterSwitchesCaseUntilTheNextKeyCommitsIt) {
  s.AcceptLetter('n');
  EXPECT_EQ(Shown(), "ｎ");
  EXPECT_EQ(s.KAITO(1), "") << "a pending letter is not yet part of the entry";
  EXPECT_TRUE(s.ToggleCase());
  EXPECT_EQ(Shown(), "Ｎ");
  // The second letter commits the first in the case it has by then, so the toggled Ｎ enters the
  // field and not the ｎ that was typed.
  s.AcceptLetter('a');
  EXPECT_EQ(rt::Utf8(s.KAITO(1)), "Ｎ");
  s.CommitEntry();
  EXPECT_EQ(rt::Utf8(s.KAITO(1)), "Ｎａ");
  EXPECT_FALSE(s.ToggleCase()) << "nothing pending after a commit";
}

TEST_F(AnswerSetTest, SpaceDoesNothingWithoutAPendingLetter) {
  s.AcceptLetter('C');
  EXPECT_TRUE(s.DeleteChar()) << "BS takes the pending letter";
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(s.ToggleCase());

  s.AcceptDigit('2');
  s.CommitEntry();
  EXPECT_FALSE(s.ToggleCase()) << "after a digit";
  s.AcceptOpenParen();
  s.CommitEntry();
  EXPECT_FALSE(s.ToggleCase()) << "after a parenthesis";
  // DEL has to drop the pending letter together with the entry; otherwise SPACE would bring the
  // letter back into an emptied field.
  s.AcceptLetter('o');
  s.ClearField();
  EXPECT_FALSE(s.ToggleCase()) << "after DEL";
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(s.DeleteChar()) << "BS on an empty field";
}

TEST_F(AnswerSetTest, DeleteRemovesOneCharacterOfAnyWidthAndReopensTheField) {
  s.KAITO(1) = rt::Sjis("Ａｌ") + "2" + kParenOpen;
  s.SIKI = s.KAITO(1);
  s.CLR(1) = kWrong;
  ASSERT_TRUE(s.DeleteChar());
  EXPECT_EQ(s.KAITO(1), rt::Sjis("Ａｌ") + "2");
  EXPECT_EQ(s.CLR(1), kOpen) << "a red field turns yellow when edited";
  // These two calls remove a one-byte digit and then a two-byte ｌ. Cutting a fixed number of bytes
  // would split a Shift-JIS character or take two at once.
  ASSERT_TRUE(s.DeleteChar());
  ASSERT_TRUE(s.DeleteChar());
  EXPECT_EQ(s.KAITO(1), rt::Sjis("Ａ"));
}

TEST_F(AnswerSetTest, FieldIsFullFromEighteenColumnsPendingLetterIncluded) {
  // 17 columns: eight full-width letters and a digit.
  s.KAITO(1) = rt::Sjis("ＡＢＣＤＥＦＧＨ") + "1";
  s.FieldFullCheck();
  EXPECT_EQ(s.FLOW, 0) << "17 columns take a character of any width";
  s.AcceptLetter('x');
  s.FieldFullCheck();
  EXPECT_EQ(s.FLOW, 1) << "the pending letter makes 19 columns";
  s.CommitEntry();
  EXPECT_EQ(FormulaWidth(s.KAITO(1)), 19);

  s.KAITO(2) = rt::Sjis("ＡＢＣＤＥＦＧＨ") + "1";
  // Question 2 is filled before the cursor arrives, because the step loads SIKI from the entry of
  // the new field.
  s.CursorDown();
  s.AcceptDigit('2');
  s.CommitEntry();
  s.FieldFullCheck();
  EXPECT_EQ(s.FLOW, 1) << "a digit at 17 columns makes 18, then the field is full";

  // The widest answer, typed to its end: its last letter goes in at 16 columns.
  s.CursorDown();
  // The parentheses count one column each: 1 + 4 + 1 + 6 + 1 + 1 + 2 = 16. The closing ｌ makes 18,
  // which fills the field exactly.
  s.KAITO(3) =
      kParenOpen + rt::Sjis("ＣＨ") + "3" + rt::Sjis("ＣＯＯ") + kParenClose + "3" + rt::Sjis("Ａ");
  // The cursor was already here when the entry was written, so SIKI must be set by hand to match.
  s.SIKI = s.KAITO(3);
  s.FieldFullCheck();
  EXPECT_EQ(s.FLOW, 0);
  s.AcceptLetter('l');
  s.FieldFullCheck();
  EXPECT_EQ(s.FLOW, 1);
}

TEST_F(AnswerSetTest, CursorWalksAllTenFieldsInBothDirections) {
  std::vector<int> down, up;
  for (int i = 0; i < 10; ++i) {
    s.CursorDown();
    down.push_back(s.TNO());
  }
  for (int i = 0; i < 10; ++i) {
    s.CursorUp();
    up.push_back(s.TNO());
  }
  EXPECT_EQ(down, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
  EXPECT_EQ(up, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  // Ten steps up have led back to question 1. With two columns of questions, left and right both
  // lead from 1 to 6.
  s.CursorNext();
  EXPECT_EQ(s.TNO(), 6);
  s.CursorNext();
  EXPECT_EQ(s.TNO(), 1);
  s.CursorPrev();
  EXPECT_EQ(s.TNO(), 6);
}

TEST(FieldPlaces, FiveQuestionsPerHalfThreeRowsApartWithTheBoxAroundTheField) {
  const struct {
    int n, label_col, col, row;
    fw::FieldFrame box;
  } cases[] = {
      {1, 0, 22, 5, {22, 4, 40, 7}},      {2, 0, 22, 8, {22, 7, 40, 10}},
      {5, 0, 22, 17, {22, 16, 40, 19}},   {6, 40, 62, 5, {62, 4, 80, 7}},
      {10, 40, 62, 17, {62, 16, 80, 19}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuestionCol(c.n), c.label_col) << c.n;
    EXPECT_EQ(FieldCol(c.n), c.col) << c.n;
    EXPECT_EQ(FieldRow(c.n), c.row) << c.n;
    const fw::FieldFrame b = FieldRect(c.n);
    // Comparing lists makes a mismatch print all four corners; exact equality is fine, as the
    // values are small whole numbers.
    EXPECT_EQ(std::vector<double>({b.x1, b.y1, b.x2, b.y2}),
              std::vector<double>({c.box.x1, c.box.y1, c.box.x2, c.box.y2}))
        << c.n;
  }
}

TEST_F(AnswerSetTest, JudgesByteForByte) {
  const std::string nacl = rt::Sjis("ＮａＣｌ");
  const struct {
    std::string entry;
    bool right;
  } cases[] = {
      {nacl, true},
      {rt::Sjis("ＮａＣＬ"), false},                  // wrong case
      {rt::Sjis("Ｈ２Ｏ"), false},                    // full-width digit
      {rt::Sjis("ＮａＣｌＮａＣｌＮａＣｌ"), false},  // too long
  };
  for (const auto& c : cases) {
    // The expected Ｈ2Ｏ differs from its entry in the width of the digit alone.
    s.KAI(1) = c.entry == rt::Sjis("Ｈ２Ｏ") ? rt::Sjis("Ｈ") + "2" + rt::Sjis("Ｏ") : nacl;
    s.KAITO(1) = c.entry;
    EXPECT_EQ(s.Judge(1), c.right) << rt::Utf8(c.entry);
    EXPECT_EQ(s.CLR(1), c.right ? kRight : kWrong);
    // The right entry comes first on the same question, so the later cases also show that Judge
    // takes a lock back to 0.
    EXPECT_EQ(s.SEIGO(1), c.right ? 1 : 0);
  }
}

}  // namespace
}  // namespace formdrill

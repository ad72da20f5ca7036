/*
 * Edits and grades a grid of numeric answer fields, reaching each drill's own data through virtual
 * hooks. AnswerLoop takes one key at a time and routes it to cursor moves, typing, clearing, the
 * calculator or grading. The entry being typed lives in MOTO and its newest character in TAS;
 * CommitEntry joins them and stores the result in the field at (WX, WY), so it has to run before
 * grading or before an arrow key leaves the field. IDO at 1 makes the next digit or point start a
 * fresh entry.
 */
#include "framework/numeric_drill.h"

#include "runtime/sjis.h"

namespace fw {

namespace {

using namespace pc98::color;
namespace held = pc98::held;
using pc98::attr::High;

// One step of each cursor order over cols x rows fields, wrapping at the ends.
void StepNext(int& wx, int& wy, int cols, int rows) {
  // The column wraps before the row is tested, so the last field falls through to the first: in a
  // 3 x 3 grid (3,1) goes to (1,2) and (3,3) to (1,1).
  if (++wx > cols) wx = 1, ++wy;
  if (wy > rows) wx = 1, wy = 1;
}
void StepPrev(int& wx, int& wy, int cols, int rows) {
  if (--wx < 1) wx = cols, --wy;
  if (wy < 1) wx = cols, wy = rows;
}
void StepDown(int& wx, int& wy, int cols, int rows) {
  if (++wy > rows) wy = 1, ++wx;
  if (wx > cols) wx = 1, wy = 1;
}
void StepUp(int& wx, int& wy, int cols, int rows) {
  if (--wy < 1) wy = rows, --wx;
  if (wx < 1) wx = cols, wy = rows;
}

bool IsDigitKey(const std::string& key) { return !key.empty() && key[0] >= '0' && key[0] <= '9'; }

// The key guide of both problem screens.
const std::vector<KeyGuideEntry>& NumericKeyGuide() {
  // clang-format off
  static const std::vector<KeyGuideEntry> guide = {
      {5,   0, 65,  10, kYellow, "解答欄移動",   2,  kGreen, "↑↓→←",       3,  {10, 2,  High(kWhite)}},
      {70,  0, 120, 10, kYellow, "解答記入",     15, kGreen, "数字キ－",     15, {8,  15, High(kWhite)}},
      {125, 0, 165, 10, kYellow, "削　除",       26, kGreen, "ＤＥＬ",       26, {6,  26, High(kWhite)}},
      {175, 0, 215, 10, kYellow, "採　点",       36, kGreen, "ＥＳＣ",       36, {6,  36, High(kCyan)}},
      {220, 0, 290, 10, kYellow, "電卓<-->解答", 45, kGreen, "ＲＯＬＬＵＰ", 45, {12, 45, High(kCyan)}},
  };
  // clang-format on
  return guide;
}

}  // namespace

bool EntryMatches(const std::string& entry, const std::string& accepted) {
  return entry == accepted || rt::ReadDbl(entry) == rt::ReadDbl(accepted);
}

bool EntryMatches(const std::string& entry, const std::string& first, const std::string& second) {
  return EntryMatches(entry, first) || EntryMatches(entry, second);
}

std::string OneDecimalText(const std::string& number_text, bool whole_stays) {
  Sng v = rt::ReadSng(number_text);
  // Adding 0.5 before the floor rounds half up: 2.25 becomes 23, then 2.3.
  v = rt::Floor(v * Sng(10) + Sng(0.5)) / Sng(10);
  // Drops the leading sign position of the number text, so the value must not be negative.
  std::string s = rt::SngText(v).substr(1);
  // Below 1 the text has no "0" before the point; zero itself already reads "0".
  if (v < Sng(1) && s[0] == '.') s = "0" + s;
  const size_t point = s.find('.');
  if (point == std::string::npos) return whole_stays ? s : s + ".0";
  return s.substr(0, point + 2);
}

DrillValues NumericValues() {
  DrillValues v;
  v.quit_drill_phase = {12, 18};
  v.quit_blanks = 55;
  v.reset_imon = true;
  v.band_x1 = 155, v.band_y1 = 8, v.band_x2 = 450, v.band_y2 = 40;
  v.band_color = kBlue;
  v.pause_before_glyphs = 2000;
  v.glyph_dx = 16, v.glyph_y = 16;
  v.glyph_fg = kBlack;
  v.intro_col = 10;
  v.pause_after_char = 1000;
  v.draws_per_call = 1;
  v.heading = {2, 3};
  v.key_guide = NumericKeyGuide();
  v.score_right_col = 57, v.score_row = 5;
  v.score_suffix = "　点";
  v.message_row = 18;
  v.legend = {"［採点］　　［緑：正解　　赤：誤答］", {12, 18}, {36, 12, High(kYellow)}, 55};
  v.retype_pause = 1000;
  v.points = 2;
  v.all_correct = {"全問　正解です", {23, 18}, {34, 13, High(kGreen)}, 55};
  v.new_problem = {
      "新しい問題を作成します。リタ－ンキ－を押して下さい", {3, 18}, {52, 2, High(kCyan)}, 0};
  v.all_done = {"全問終了しました。練習を終わります", {13, 18}, {38, 11, High(kRed)}, 55};
  return v;
}

void NumericDrill::ProblemFrame() {
  m_.Cls();
  m_.GCls();
  m_.View(0, 0, 639, 199);
  // The window spans 400 / 5 = 80 text columns and 100 / 5 = 20 rows, so graphics drawn at five
  // times a text position line up with the text.
  m_.Window(0, 0, 400, 100);
  m_.Color(kWhite);
  m_.Out68(0x08);
  m_.Box(0, 0, 400, 100, kWhite);
  KeyGuide();
}

void NumericDrill::ProblemHeading(const std::string& number, const std::string& subject,
                                  const std::string& rest, int width) {
  const Place at = values_.heading;
  m_.Locate(at.col, at.row);
  m_.Color(kWhite);
  m_.Print(Sj("第") + number + Sj("問　"));
  m_.Color(kYellow);
  m_.Print(subject);
  if (!rest.empty()) {
    m_.Color(kWhite);
    m_.Print(rest);
  }
  // Just below the heading's row, in the window's five units to a text cell.
  const int x = 5 * at.col, y = 5 * (at.row + 1) + 1;
  m_.Line(x, y, x + 5 * width, y, kWhite);
}

void NumericDrill::AtomicMassBox(const rt::Table1<std::string, 4>& GEN) {
  m_.Box(295, 0, 395, 25, kWhite);
  m_.Line(295, 5, 395, 5, kWhite);
  Say(63, 0, "原   子   量", kYellow);
  for (int i = 1; i <= 4; ++i) SaySjis(60, i, GEN(i), kWhite);
}

Outcome NumericDrill::AnswerLoop() {
  MOTO.clear();
  TAS.clear();
  for (;;) {
    I = std::string(1, static_cast<char>(WaitKey()));
    // Every test runs for every key, each reading its row at its own moment.
    if (Row(held::kRight)) MoveOn(&NumericDrill::CursorNext);
    if (Row(held::kLeft)) MoveOn(&NumericDrill::CursorPrev);
    if (Row(held::kUp)) MoveOn(&NumericDrill::CursorUp);
    if (Row(held::kDown)) MoveOn(&NumericDrill::CursorDown);
    if (Row(held::kEsc)) {
      // The pending entry must be stored first, since grading works from the stored fields and not
      // from MOTO.
      CommitEntry(), RedrawField(), GradeAnswers();
      if (IOK == 1) return Outcome::kProblemFinished;
      // Grading erased the cursor box, so it is placed afresh; with IDO at 1 a retry replaces the
      // wrong text instead of adding to it.
      FirstOpenField();
      IDO = 1;
    }
    if (Row(held::kDel)) ClearField();
    if (Row(held::kRollUpOrDown)) RunCalculator();
    const bool digit = IsDigitKey(I), point = I == ".";
    if (digit || point) {
      if (digit) AcceptDigit();
      if (point) AcceptPoint();
      CommitEntry();
      RedrawField();
      // The point counts towards the limit: with a limit of 5, "12.50" is full and the cursor
      // moves on. The entry is already stored and redrawn, so CursorNext is called without MoveOn.
      if (rt::CharCount(KaitoOf(WX, WY)) >= LengthLimit(WX, WY)) {
        CursorNext();
        IDO = 1;
      }
    }
  }
}

void NumericDrill::MoveOn(void (NumericDrill::*cursor)()) {
  CommitEntry();
  RedrawField();
  (this->*cursor)();
  IDO = 1;
}

void NumericDrill::CommitEntry() {
  MOTO += TAS;
  KaitoOf(WX, WY) = MOTO;
  // Emptied so that the next commit, perhaps from an arrow key, does not append the same character
  // twice.
  TAS.clear();
}

void NumericDrill::RedrawField() {
  const FieldText t = FieldTextPos(WX, WY);
  m_.Locate(t.col, t.row);
  // Blanks the whole area first, because a shorter right-aligned entry would leave old characters
  // to its left.
  m_.Print(std::string(static_cast<size_t>(t.cols), ' '));
  m_.Color(kWhite);
  WriteEntry(WX, WY, KaitoOf(WX, WY));
}

void NumericDrill::AcceptDigit() {
  if (IDO == 1) {
    MOTO.clear();
    KaitoOf(WX, WY).clear();
    IDO = 0;
  }
  if (rt::CharCount(MOTO) < LengthLimit(WX, WY)) TAS = I;
}

void NumericDrill::AcceptPoint() {
  if (IDO == 1) {
    MOTO.clear();
    KaitoOf(WX, WY).clear();
    IDO = 0;
  }
  // A second point leaves TAS empty, so the commit that follows stores the entry unchanged.
  if (rt::CharCount(MOTO) < LengthLimit(WX, WY) && MOTO.find('.') == std::string::npos) TAS = ".";
}

void NumericDrill::ClearField() {
  MOTO.clear();
  TAS.clear();
  KaitoOf(WX, WY).clear();
  const FieldText t = FieldTextPos(WX, WY);
  m_.Locate(t.col, t.row);
  m_.Print(std::string(static_cast<size_t>(t.cols), ' '));
}

void NumericDrill::DrawCursorBox() { CursorBoxOn(FieldRect(WX, WY)); }

void NumericDrill::EraseCursorBox() { CursorBoxOff(FieldRect(WX, WY)); }

bool NumericDrill::Open(int wx, int wy) { return !Given(wx, wy) && SeigoOf(wx, wy) != 1; }

void NumericDrill::FirstOpenField() {
  for (int wy = 1; wy <= FieldRows(); ++wy) {
    for (int wx = 1; wx <= FieldColumns(); ++wx) {
      if (!Open(wx, wy)) continue;
      WX = wx, WY = wy;
      DrawCursorBox();
      MOTO = KaitoOf(WX, WY);
      TAS.clear();
      return;
    }
  }
}

void NumericDrill::Move(void (*step)(int&, int&, int, int)) {
  MoveCursor([&] {
    const int cols = FieldColumns(), rows = FieldRows();
    int wx = WX, wy = WY;
    // One round over all fields at most: with a single open field the move comes back to it.
    for (int n = 0; n < cols * rows; ++n) {
      step(wx, wy, cols, rows);
      if (Open(wx, wy)) break;
    }
    WX = wx, WY = wy;
  });
  // MOTO must match the field just reached: a further arrow key commits MOTO and would otherwise
  // overwrite that field with the previous entry.
  MOTO = KaitoOf(WX, WY);
}

void NumericDrill::CursorNext() { Move(&StepNext); }
void NumericDrill::CursorPrev() { Move(&StepPrev); }
void NumericDrill::CursorDown() { Move(&StepDown); }
void NumericDrill::CursorUp() { Move(&StepUp); }

void NumericDrill::WriteEntry(int wx, int wy, const std::string& text, long pause_per_char) {
  if (text.empty()) return;
  const FieldText t = FieldTextPos(wx, wy);
  const std::vector<std::string> chars = rt::Chars(rt::ToFullWidth(text));
  const int n = static_cast<int>(chars.size());
  // Each full-width character takes two columns: col 10, cols 12 and five characters give 10 + 12
  // - 1 - 10 = 11, filling columns 11 to 20 and leaving 21 blank.
  const int start = t.right_aligned ? t.col + t.cols - 1 - 2 * n : t.col;
  if (pause_per_char <= 0) {
    m_.Locate(start, t.row);
    m_.Print(rt::ToFullWidth(text));
    return;
  }
  for (int k = 0; k < n; ++k) {
    m_.Locate(start + 2 * k, t.row);
    m_.Print(chars[static_cast<size_t>(k)]);
    Pause(pause_per_char);
  }
}

void NumericDrill::GradeAnswers() {
  EraseCursorBox();
  GradingLegend();
  const int cols = FieldColumns(), rows = FieldRows();
  for (int wy = 1; wy <= rows; ++wy) {
    for (int wx = 1; wx <= cols; ++wx) {
      // Fields already right are skipped, so a later pass does not score them again.
      if (!Open(wx, wy)) continue;
      const bool right = JudgeField(wx, wy);
      SeigoOf(wx, wy) = right ? 1 : 0;
      m_.Color(right ? kGreen : kRed);
      WriteEntry(wx, wy, KaitoOf(wx, wy), values_.retype_pause);
      m_.Color(kWhite);
      if (right) {
        TOKUTEN = TOKUTEN + values_.points;
        ScoreDisplay();
        Pause(values_.pause_after_right);
      }
    }
  }
  // Scans the whole grid again, since fields found right in earlier passes count too; given fields
  // are left out, as grading sets no mark for them.
  bool all_right = true;
  for (int wy = 1; wy <= rows; ++wy)
    for (int wx = 1; wx <= cols; ++wx)
      if (!Given(wx, wy) && SeigoOf(wx, wy) == 0) all_right = false;
  if (!all_right) {
    IOK = 0;
    Pause(values_.pause_not_all_right);
    RoundingHint();
    return;
  }
  AllCorrectMessage();
  if (AnotherProblemLeft()) {
    NewProblemPrompt();
  } else {
    AllDoneExit();
  }
}

}  // namespace fw

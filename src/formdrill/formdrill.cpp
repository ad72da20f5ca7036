/*
 * Runs the drill in which the student types the formulas of ten named compounds. Pairs come from
 * the pool in FormTables, and BuildPicked turns each into a name and an expected formula.
 * AnswerLoop sends keys to the AnswerSet, which changes state only, and the methods here redraw
 * the field from it. ESC grades the set, HELP leads to the ion table and on to the rules. ISAI,
 * ISAIX and IDP record what has been graded and whether the legend is on the screen, so that
 * ProblemScreen can rebuild everything after a help screen.
 */
#include "formdrill/formdrill.h"

#include <memory>

#include "formdrill/formula.h"
#include "framework/drill_entry.h"
#include "runtime/sjis.h"

namespace formdrill {

using namespace pc98::color;
namespace held = pc98::held;
using pc98::attr::High;

namespace {

// Glyphs of the worked example on the rules screen.
constexpr uint16_t F = 0x2346, E = 0x2365, O = 0x234F, YA = 0x003E, MRK1 = 0x0032, MRK2 = 0x0033;

}  // namespace

// The values are built once and live until the program ends, so references to them stay valid.
// glyph_count and intro_lines agree with the Title records, which hold six glyph codes and two
// lines of text; change them together. The initializers have to keep the order in which
// DrillValues declares its members.
const fw::DrillValues& FormValues() {
  static const fw::DrillValues values{
      .quit_drill_phase = {24, 2},
      .quit_blanks = 70,
      .reset_imon = false,
      .frame_color = kWhite,
      .band_x1 = 178,
      .band_y1 = 8,
      .band_x2 = 420,
      .band_y2 = 40,
      .band_color = kBlue,
      .pause_before_glyphs = 0,
      .glyph_count = 6,
      .glyph_x0 = 210,
      .glyph_dx = 32,
      .glyph_y = 16,
      .glyph_fg = kWhite,
      .glyph_bg = kBlue,
      .pause_after_glyph = 0,
      .intro_lines = 2,
      .intro_col = 17,
      .pause_after_char = 800,
      .space_prompt_hi = High(kYellow),
      .seed_with_sum = false,
      .draw_extra = 0,
      .draws_per_call = kQuestions,
      // clang-format off
      .key_guide =
          {
              {0, 0, 13, 2, kWhite, "解答欄移動", 1, kGreen, "↑↓→←", 2, {8, 2, High(kWhite)}},
              {13, 0, 33, 2, kWhite, "大文字<--->小文字", 14, kGreen, "ＳＰＡＣＥ", 17, {10, 17, High(kWhite)}},
              {33, 0, 44, 2, kWhite, "一字削除", 34, kGreen, "ＢＳ", 36, {4, 36, High(kWhite)}},
              {44, 0, 54, 2, kWhite, "全式削除", 45, kGreen, "ＤＥＬ", 46, {6, 46, High(kWhite)}},
              {55, 0, 63, 2, kWhite, "解答採点", 55, kGreen, "ＥＳＣ", 56, {6, 56, High(kCyan)}},
              {64, 0, 72, 2, kWhite, "イオン表", 64, kGreen, "ＨＥＬＰ", 64, {8, 64, High(kCyan)}},
              {74, 0, 80, 2, kYellow, "終了", 75, kCyan, "ｆ・１", 74, {6, 74, High(kMagenta)}},
          },
      // clang-format on
      .score_right_col = 79,
      .score_row = 2,
      .score_suffix = "点",
      .message_row = 2,
      .legend = {"［採点］　　［緑：正解　　赤：誤答］", {22, 2}, {36, 22, High(kYellow)}, 0},
      .retype_pause = 800,
      .points = 1,
      .pause_after_right = 500,
      .pause_before_all_correct = 10000,
      .all_correct = {"全問　正解です", {33, 2}, {36, 22, High(kGreen)}, 69},
      .pause_after_all_correct = 20000,
      .new_problem = {"リタ－ンキ－を押して下さい。新しい問題を作成します。",
                      {13, 2},
                      {52, 13, High(kCyan)},
                      0},
      .all_done = {"全問題終了しました。練習を終わります。", {21, 2}, {38, 21, High(kRed)}, 69},
      .pause_not_all_right = 0,
      .pick_green_at_clear = true,
  };
  return values;
}

FormDrill::FormDrill(pc98::Machine& m) : Drill(m, FormValues(), FormRecords()) {}

// ------------------------------------------------------------ tables and sets

void FormDrill::LoadTables() {
  ReadFormTables(records_, tables_);
  // ClearProblemRecords does not touch the score or ISAI, so a new set alone does not lose the
  // points earned so far.
  TOKUTEN = 0;
  ISAI = 0;
  IKEY = 0;
}

// Excluded pairs get the same mark as used ones, so Takeable and Askable need only one test for
// both.
void FormDrill::AfterTitle() { ReadExclusions(records_, tables_); }

bool FormDrill::Takeable(int n) const {
  return tables_.SUMI(tables_.PBANTI(n), tables_.MBANTI(n)) == 0;
}

// Nothing here sets a mark back to 0, so a pair once marked is out for the rest of the run.
void FormDrill::MarkUsed(int n) { tables_.SUMI(tables_.PBANTI(n), tables_.MBANTI(n)) = 1; }

void FormDrill::ClearProblemRecords() {
  problem_.Renew();
  // ISAIX says that this set has been graded, IDP that its legend is already displayed; both start
  // again with each set.
  ISAIX = 0;
  IDP = 0;
}

void FormDrill::BuildPicked() {
  const int n = PickedEntry();
  // The pool entry gives the two ion numbers: entry 18 is cation 2 with anion 3. MONDAI is the
  // question's place in the set, and the formula stored in KAI is what Judge compares the entry
  // with.
  P = tables_.PBANTI(n);
  M = tables_.MBANTI(n);
  problem_.KAINAM(MONDAI) = CompoundName(tables_, P, M);
  problem_.KAI(MONDAI) = CrossRule(tables_, P, M);
}

void FormDrill::MakeProblem() {
  ProblemPick();
  Pause(10000);
}

// ------------------------------------------------------------ problem screen

void FormDrill::ProblemScreen() {
  // Everything is drawn from the stored state, so the same routine serves a new set and the return
  // from the ion table, with entries and grades intact.
  FreshScreen(80, 20);
  KeyGuideBoxes();

  m_.Box(0, 3, 80, 19, kWhite);
  // A rule above each row of questions.
  for (int n = 1; n <= kQuestions / 2; ++n)
    m_.Line(0, FieldRow(n) - 1, 80, FieldRow(n) - 1, kWhite);
  // The lines follow QuestionCol(n) + 2 and FieldCol(n); they have to move with those functions.
  for (int x : {2, 22, 40, 42, 62}) m_.Line(x, 3, x, 19, kWhite);
  SayAll({
      {0, kCaptionRow, "問", kCyan},
      {2, kCaptionRow, "　   化　合　物", kCyan},
      {22, kCaptionRow, "    化　学　式", kCyan},
      {40, kCaptionRow, "問", kCyan},
      {42, kCaptionRow, "　  化　合　物", kCyan},
      {62, kCaptionRow, "　  化　学　式", kCyan},
  });
  for (int n = 1; n <= kQuestions; ++n) {
    SaySjis(QuestionCol(n), FieldRow(n), tables_.TOI(n), kWhite);
    SaySjis(QuestionCol(n) + 2, FieldRow(n), problem_.KAINAM(n), kYellow);
  }
  KeyGuideTexts();
  // Each entry comes back in its own colour, so green and red survive a visit to the help screens.
  for (int n = 1; n <= kQuestions; ++n) {
    if (problem_.KAITO(n).empty()) continue;
    LocateField(n);
    m_.Color(problem_.CLR(n));
    PrintInField(problem_.KAITO(n));
  }
  // The ion table resets IDP because it wipes the legend. A set graded before that gets the legend
  // back here.
  if (ISAIX == 1 && IDP != 1) {
    m_.Color(kWhite);
    GradingLegend();
  }
  if (ISAI == 1) ScoreDisplay();
}

// ------------------------------------------------------------ formula editor

int FormDrill::PrintInField(const std::string& text, int used) {
  // A 19-column entry is kept as typed but shown only as far as the field reaches, so it
  // never runs over the next column's label or off the screen.
  std::string shown;
  // `used` is the number of columns an earlier call has filled in the same field, so that text
  // printed in pieces still shares one limit of 18 columns.
  int width = used;
  for (const std::string& ch : rt::Chars(text)) {
    const int w = FormulaWidth(ch);
    // Stopping at the first character that does not fit, rather than skipping it, keeps the
    // visible text a true beginning of the entry. With 17 columns filled, a full-width letter is
    // left out and 17 columns are shown.
    if (width + w > kFieldColumns) break;
    shown += ch;
    width += w;
  }
  if (!shown.empty()) m_.Print(shown);
  return width - used;
}

void FormDrill::LocateField(int n) { m_.Locate(FieldCol(n), FieldRow(n)); }

// Overwrites the field with spaces and leaves the text cursor behind it, so a caller must locate
// the field again before printing.
void FormDrill::BlankField() {
  LocateField(problem_.TNO());
  m_.Print(std::string(kFieldColumns, ' '));
}

// Blanking comes first because a shorter entry would leave the tail of the old one standing. A
// committed letter also loses its white here and takes the entry's colour.
void FormDrill::RedrawField() {
  m_.Color(problem_.CLR(problem_.TNO()));
  BlankField();
  LocateField(problem_.TNO());
  PrintInField(problem_.KAITO(problem_.TNO()));
}

// The committed text is printed yellow and the pending letter white, which shows the student what
// SPACE will change. No blanking is needed: the text grows, or one full-width letter replaces
// another.
void FormDrill::ShowPending() {
  LocateField(problem_.TNO());
  m_.Color(kYellow);
  const int used = PrintInField(problem_.SIKI);
  m_.Color(kWhite);
  PrintInField(problem_.TAS, used);
}

// The box is placed by the current question, so it must be erased before IX or IY changes.
void FormDrill::DrawCursorBox() { CursorBoxOn(FieldRect(problem_.TNO())); }

void FormDrill::EraseCursorBox() { CursorBoxOff(FieldRect(problem_.TNO())); }

void FormDrill::Move(void (AnswerSet::*step)()) {
  // Committing and redrawing must come before the step, while TNO still names the old field; the
  // step itself replaces SIKI with the entry of the new one.
  problem_.CommitEntry();
  RedrawField();
  MoveCursor([&] { (problem_.*step)(); });
}

// Each pass handles one key in three stages. Grading, help and the arrows work on any field; DEL,
// BS and SPACE need a field not yet graded right; new characters also need room in it. The loop
// ends when GradeAnswers reports a finished set or when the ion table has been shown.
fw::Outcome FormDrill::AnswerLoop() {
  DrawCursorBox();
  for (;;) {
    // The returned byte identifies digits and letters, while Row asks which keys are held down.
    // The checks are independent, so one pass can act on more than one key.
    const uint8_t key = WaitKey();
    if (Row(held::kEsc)) {  // grade
      ISAI = 1;
      ISAIX = 1;
      // A letter still pending has to be committed first, or it would be left out of the grading.
      problem_.CommitEntry();
      RedrawField();
      if (GradeAnswers()) return fw::Outcome::kNextSet;
    }
    if (Row(held::kHelp)) {  // the ion table
      problem_.CommitEntry();
      IonTableScreen();
      // The help screen has replaced the problem screen, so the caller is told to draw it anew
      // instead of the loop going on.
      return fw::Outcome::kIonTableLeft;
    }
    // The arrows change the current question, so the checks further down already apply to the
    // field just reached.
    if (Row(held::kRight)) Move(&AnswerSet::CursorNext);
    if (Row(held::kLeft)) Move(&AnswerSet::CursorPrev);
    if (Row(held::kUp)) Move(&AnswerSet::CursorUp);
    if (Row(held::kDown)) Move(&AnswerSet::CursorDown);

    // A field graded right takes no editing key.
    if (problem_.SEIGO(problem_.TNO()) == 1) continue;

    if (Row(held::kDel)) {
      problem_.ClearField();
      m_.Color(kOpen);
      BlankField();
    }
    if (Row(held::kBs)) {
      if (problem_.DeleteChar()) {
        m_.Color(kOpen);
        BlankField();
        LocateField(problem_.TNO());
        m_.Color(kYellow);
        // DeleteChar takes a pending letter first, so after it the committed text is all there is
        // to show.
        PrintInField(problem_.SIKI);
      }
    }
    if (Row(held::kSpace)) {
      if (problem_.ToggleCase()) ShowPending();
    }

    // The check stands after the deleting keys, so a full field can still be shortened and the
    // room gained counts in the same pass.
    problem_.FieldFullCheck();
    if (problem_.FLOW == 1) continue;

    // The main-keyboard 8 and 9 give the parentheses while they are held, with SHIFT (their
    // keycaps' "(" and ")") or under the byte of another key; their own unshifted bytes, "8"
    // and "9", type the digit alone.
    const bool digit = key >= '0' && key <= '9';
    // With SHIFT the 8 key sends a byte other than '8' and gives the parenthesis; alone it sends
    // '8' and falls through to the digit branch.
    if (Row(held::kEight) && key != '8') {
      problem_.AcceptOpenParen();
      problem_.CommitEntry();
      RedrawField();
    }
    if (Row(held::kNine) && key != '9') {
      problem_.AcceptCloseParen();
      problem_.CommitEntry();
      RedrawField();
    }
    if (digit) {
      // Digits and parentheses have no case to switch, so they are committed at once; a letter
      // stays pending for SPACE.
      problem_.AcceptDigit(static_cast<char>(key));
      problem_.CommitEntry();
      RedrawField();
    }
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
      problem_.AcceptLetter(static_cast<char>(key));
      ShowPending();
    }
  }
}

// ------------------------------------------------------------ grading and set end

bool FormDrill::GradeAnswers() {
  // The cursor box is taken away while the answers are retyped and drawn again afterwards, before
  // the result is known.
  EraseCursorBox();
  if (IDP != 1) {
    m_.Color(kWhite);
    GradingLegend();
  }
  for (int n = 1; n <= kQuestions; ++n) {
    // An empty entry is passed over but keeps SEIGO at 0, so the set stays unfinished. Skipping
    // the right ones means that a question earns its point once, however often ESC is pressed.
    if (problem_.KAITO(n).empty() || problem_.SEIGO(n) == 1) continue;
    const bool right = problem_.Judge(n);
    LocateField(n);
    m_.Color(problem_.CLR(n));
    int used = 0;
    for (const std::string& ch : rt::Chars(problem_.KAITO(n))) {
      // Printing character by character gives the retyping effect; carrying `used` along keeps the
      // 18-column limit across the calls.
      used += PrintInField(ch, used);
      Pause(values_.retype_pause);
    }
    m_.NewLine();
    if (right) {
      TOKUTEN = TOKUTEN + rt::Sng(values_.points);
      Pause(values_.pause_after_right);
    }
    ScoreDisplay();
  }
  DrawCursorBox();
  for (int n = 1; n <= kQuestions; ++n) {
    // One question not yet right is enough to go on with the same set. IDP is set because the
    // legend now stands on the screen and need not be printed at the next grading.
    if (problem_.SEIGO(n) == 0) {
      IDP = 1;
      return false;
    }
  }
  // A further set needs ten unused pairs. Starting from 171 with ten marked per set, 17 sets leave
  // 1, and the drill comes to its end.
  NOKORI = Askable(tables_);
  m_.Color(kWhite);
  AllCorrectMessage();
  if (NOKORI < kQuestions) {
    m_.Color(kWhite);
    AllDoneExit();
  }
  m_.Color(kWhite);
  NewProblemPrompt();
  return true;
}

// ------------------------------------------------------------ ion table

void FormDrill::IonTableScreen() {
  // The outer loop redraws the table after each visit to the rules, and the inner one ignores keys
  // other than ESC and HELP. ESC is tested first, so it wins if both are held.
  for (;;) {
    DrawIonTable();
    bool rules = false;
    while (!rules) {
      WaitKey();
      if (Row(held::kEsc)) return;
      rules = Row(held::kHelp);
    }
    // The rules screen is left with ESC; this screen is then drawn anew.
    FormulaRulesScreen();
  }
}

// The head of both help screens: the graphics screen with the whole view port, both planes
// cleared, a window of one unit per text cell.
void FormDrill::HelpScreenStart() {
  m_.Screen(0, 0, 0, 1);
  m_.View(0, 0, 639, 199);
  m_.Cls();
  m_.GCls();
  // Laying 80 by 20 units over 640 by 200 dots makes a unit 8 dots wide and 10 high, so boxes and
  // lines can share the coordinates of the text.
  m_.Window(0, 0, 80, 20);
}

void FormDrill::DrawIonTable() {
  HelpScreenStart();
  // The screen has just been cleared, legend included, so the next grading must print it again.
  IDP = 0;

  m_.Box(0, 1, 80, 18, kYellow);
  // Ion i stands in row i + 2, so 15 ions fill rows 3 to 17, just inside the box that ends at 18.
  // A longer table would run through the frame.
  for (int y = 3; y <= 17; ++y) m_.Line(0, y, 80, y, kWhite);
  m_.Line(0, 2, 80, 2, kYellow);
  for (int x : {20, 36, 60, 76}) m_.Line(x, 2, x, 18, kWhite);
  m_.Line(40, 1, 40, 18, kYellow);

  SayAll({
      {10, 1, "陽　　イ　　オ　　ン", kGreen},
      {50, 1, "陰　　イ　　オ　　ン", kGreen},
      {3, 2, "イ　オ　ン　名", kYellow},
      {21, 2, "イ　オ　ン　式", kYellow},
      {36, 2, "価数", kYellow},
      {43, 2, "イ　オ　ン　名", kYellow},
      {61, 2, "イ　オ　ン　式", kYellow},
      {76, 2, "価数", kYellow},
  });

  for (int i = 1; i <= tables_.PIMAX; ++i) {
    SaySjis(1, i + 2, tables_.PIHYO(i), kWhite);
    SaySjis(21, i + 2, tables_.PI(i), kWhite);
    SaySjis(36, i + 2, Sj("＋") + FullWidthNumber(tables_.PK(i)), kWhite);
  }
  for (int j = 1; j <= tables_.MIMAX; ++j) {
    SaySjis(41, j + 2, tables_.MIHYO(j), kWhite);
    SaySjis(61, j + 2, tables_.MI(j), kWhite);
    // Anion charges are stored as positive numbers, so the minus sign is added here.
    SaySjis(76, j + 2, Sj("－") + FullWidthNumber(tables_.MK(j)), kWhite);
  }

  Say(0, 0, "［問題は", kWhite);
  m_.Color(kCyan);
  // The current question's name is repeated here, so the student can look up its ions without
  // going back.
  m_.Print(problem_.KAINAM(problem_.TNO()));
  m_.Color(kWhite);
  m_.Print(Sj("です］"));

  Say(38, 0, "化学式の作り方：ＨＥＬＰ", kWhite);
  // The band is as wide as its text: 12 full-width characters take 24 columns. A changed text
  // needs a changed width and perhaps a new start.
  Band(0, fw::BandSpec{24, 38, High(kWhite)});
  Say(64, 0, "確認終了：ＥＳＣ", kWhite);
  Band(0, fw::BandSpec{16, 64, High(kWhite)});
}

// ------------------------------------------------------------ formula rules

void FormDrill::FormulaRulesScreen() {
  HelpScreenStart();
  m_.Color(kWhite);
  m_.Out68(0x08);

  Say(27, 1, "化　学　式　の　作　り　方", kWhite);
  Band(1, fw::BandSpec{26, 27, High(kGreen)});
  Say(60, 1, "確認終了：ＥＳＣ", kWhite);
  Band(1, fw::BandSpec{16, 60, High(kWhite)});
  m_.Box(12, 3, 68, 13, kYellow);
  SayAll({
      {12, 4, "１．陽イオンを前に、陰イオンを後に書く。", kWhite},
      {12, 5, "　（陰イオンが酢酸イオンの時は前に書く）", kWhite},
      {12, 7, "２．両方のイオンの価数を｢たすきがけ｣にして式を作る。", kWhite},
      {12, 8, "　（価数が１か、両イオンの価数が同じなら、数は書かない）", kWhite},
      {12, 10, "３．多原子イオンがふたつ以上になる時は、カッコでくくる。", kWhite},
      {12, 11, "　（例．　硫酸アルミニウムは　Ａｌ2（ＳＯ4）3  ）", kWhite},
      {27, 14, "例題．酸化鉄（Ⅲ）の化学式", kWhite},
  });
  m_.Line(27, 15, 53, 15, kYellow);
  m_.Box(12, 16, 38, 20, kYellow);
  m_.Box(42, 16, 68, 20, kYellow);

  // Iron(III) oxide: the charges 3+ and 2- cross over to the counts 2 and 3.
  m_.Kanji(140, 172, F, kGreen, kBlack);
  m_.Kanji(160, 172, E, kGreen, kBlack);
  m_.Kanji(235, 172, O, kGreen, kBlack);
  Say(20, 16, "３＋", kWhite);
  Say(31, 16, "２－", kWhite);
  // The crossing lines carry each charge to the foot of the other ion: the 3 of the iron goes to
  // the oxygen, the 2 of the oxygen to the iron.
  m_.Line(22, 17, 31, 19, kCyan, 0x9999);
  m_.Line(31, 17, 22, 19, kCyan, 0x9999);
  m_.Line(38, 18, 42, 18, kGreen);
  m_.Kanji(327, 171, YA, kGreen, kBlack);
  m_.Kanji(175, 178, MRK1, kWhite, kBlack);
  m_.Kanji(252, 178, MRK2, kWhite, kBlack);
  Say(44, 18, "答．", kYellow);
  m_.Kanji(395, 172, F, kGreen, kBlack);
  m_.Kanji(415, 172, E, kGreen, kBlack);
  m_.Kanji(460, 172, O, kGreen, kBlack);
  // The symbols of the answer are drawn in dots but its counts are text in cells. Columns 54 and
  // 60 follow the symbols ending near 415 and 460 dots, so both have to be moved together.
  Say(54, 18, "２", kWhite);
  Say(60, 18, "３", kWhite);
  HelpExitWait();
}

}  // namespace formdrill

FW_DEFINE_DRILL(formdrill, formdrill::FormDrill, formdrill::FormValues)

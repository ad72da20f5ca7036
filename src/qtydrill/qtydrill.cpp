#include "qtydrill/qtydrill.h"

#include "runtime/sjis.h"

namespace qty {

namespace {

using namespace pc98::color;
using pc98::attr::High;

std::vector<rt::RecordTable> AllRecords() {
  std::vector<rt::RecordTable> records = QtyRecords();
  records.push_back(calc::CalculatorRecords());
  return records;
}

}  // namespace

const fw::DrillValues& QtyValues() {
  static const fw::DrillValues values{
      .name = "qtydrill",
      .quit_drill_phase = {12, 18},
      .quit_blanks = 55,
      .reset_imon = true,
      .frame_color = kWhite,
      .band_x1 = 155,
      .band_y1 = 8,
      .band_x2 = 450,
      .band_y2 = 40,
      .band_color = kBlue,
      .pause_before_glyphs = 2000,
      .glyph_count = 17,
      .glyph_x0 = 168,
      .glyph_dx = 16,
      .glyph_y = 16,
      .glyph_fg = kBlack,
      .glyph_bg = kGreen,
      .pause_after_glyph = 800,
      .intro_lines = 4,
      .intro_col = 10,
      .pause_after_char = 1000,
      .space_prompt_hi = High(kYellow),
      .seed_with_sum = true,
      .draw_extra = 2,
      .draws_per_call = 1,
      .key_guide = fw::NumericKeyGuide(),
      .score_right_col = 57,
      .score_row = 5,
      .score_suffix = "　点",
      .message_row = 18,
      .legend = {"［採点］　　［緑：正解　　赤：誤答］", {12, 18}, {36, 12, High(kYellow)}, 55},
      .retype_pause = 1000,
      .points = 2,
      .pause_after_right = 500,
      .pause_before_all_correct = 5000,
      .all_correct = {"全問　正解です", {23, 18}, {34, 13, High(kGreen)}, 55},
      .pause_after_all_correct = 10000,
      .new_problem = {"新しい問題を作成します。リタ－ンキ－を押して下さい",
                      {3, 18},
                      {52, 2, High(kCyan)},
                      0},
      .all_done = {"全問終了しました。練習を終わります", {13, 18}, {38, 11, High(kRed)}, 55},
      .pause_not_all_right = 7000,
  };
  return values;
}

QtyDrill::QtyDrill(pc98::Machine& m)
    : NumericDrill(m, QtyValues(), AllRecords()), calculator_(m, records_) {}

void QtyDrill::LoadTables() { ReadQtyTables(records_, tables_); }

bool QtyDrill::Takeable(int n) const { return tables_.SUMI(n) == 0 && tables_.MSU(n) != MNOMAE; }

void QtyDrill::ClearProblemRecords() {
  problem_ = QtyProblem{};
  KAITO = {};
  SEIGO = {};
}

void QtyDrill::MakeProblem() {
  ProblemPick();
  MNOMAE = tables_.MSU(PickedEntry());
  const Sng u_column = rnd_.Next();
  // The amount comes from a second clock seed, by the same rule as the pick's.
  SeedFromClock();
  const Sng u_amount = rnd_.Next();
  BuildQtyProblem(tables_, PickedEntry(), u_column, u_amount, ANS, problem_);
  MNO = MNOMAE;
  Pause(10000);
}

fw::FieldFrame QtyDrill::FieldRect(int wx, int wy) const {
  const double lx1 = 50 + 60 * (wx - 1), ly1 = 40 + 15 * (wy - 1);
  return {lx1, ly1, lx1 + 60, ly1 + 15};
}

fw::FieldText QtyDrill::FieldTextPos(int wx, int wy) const {
  return {10 + 12 * (wx - 1), 9 + 3 * (wy - 1), 12, true};
}

bool QtyDrill::JudgeField(int wx, int wy) {
  const std::string& entry = KAITO(wx, wy);
  return fw::EntryMatches(entry, problem_.KAI(wx, wy, 1)) ||
         fw::EntryMatches(entry, problem_.KAI(wx, wy, 2));
}

bool QtyDrill::AnotherProblemLeft() { return AnyTakeable(); }

void QtyDrill::ProblemScreen() {
  ProblemFrame();
  AtomicMassBox(tables_.GEN);

  // Heading and task sentence, underlined together.
  const std::string number = FullWidthNumber(static_cast<long>(IMON.f()));
  m_.Locate(2, 3);
  m_.Color(kWhite);
  m_.Print(Sj("第") + number + Sj("問　"));
  m_.Color(kYellow);
  m_.Print(Sj("次の化学反応式について空欄の値を求めよ"));
  const int width = 44 + rt::DisplayWidth(number);
  m_.Line(10, 21, 10 + 5 * width, 21, kWhite);

  // The equation: coefficients in yellow, formulas in white.
  m_.Locate(2, 5);
  for (int j = 1; j <= problem_.MKAZ; ++j) {
    if (j == problem_.HKAZ + 1) {
      m_.Color(kWhite);
      m_.Print(Sj(" → "));
    } else if (j > 1) {
      m_.Color(kWhite);
      m_.Print(Sj(" ＋ "));
    }
    m_.Color(kYellow);
    m_.Print(problem_.KEI(j) + " ");
    m_.Color(kWhite);
    m_.Print(problem_.SIKI(j));
  }

  QuantityTable();
  if (TOKUTEN != Sng(0)) ScoreDisplay();
  RoundingHint();
  calculator_.Draw();
  FirstOpenField();
  QuitNote();
}

void QtyDrill::QuantityTable() {
  const int c = problem_.MKAZ;
  const double right = 50 + 60 * c;
  m_.Box(10, 35, right, 40, kWhite);
  m_.Box(10, 40, right, 55, kWhite);
  m_.Box(10, 55, right, 70, kWhite);
  m_.Box(10, 70, right, 85, kWhite);
  m_.Line(50, 35, 50, 85, kWhite);
  for (int i = 1; i <= c - 1; ++i) m_.Line(50 + 60 * i, 35, 50 + 60 * i, 85, kWhite);

  Say(3, 7, "物　質", kYellow);
  Say(3, 9, "モル数", kYellow);
  Say(3, 12, "体　積", kYellow);
  Say(3, 15, "重　さ", kYellow);
  for (int k = 1; k <= 3; ++k) SaySjis(2, 10 + 3 * (k - 1), tables_.TANI(k), kWhite);

  for (int j = 1; j <= c; ++j) {
    const int w = rt::DisplayWidth(problem_.SIKI(j));
    SaySjis(10 + 12 * (j - 1) + (12 - w) / 2, 7, problem_.SIKI(j), kYellow);
  }

  // The given cell: filled yellow, its value in black.
  const fw::FieldFrame f = FieldRect(problem_.MODE1, problem_.MODE2);
  m_.BoxFill(f.x1, f.y1, f.x2, f.y2, kYellow);
  m_.Color(kBlack);
  WriteEntry(problem_.MODE1, problem_.MODE2, problem_.KAI(problem_.MODE1, problem_.MODE2, 1));
  m_.Color(kWhite);
}

}  // namespace qty

namespace drills {
std::unique_ptr<fw::Drill> MakeDrill_qtydrill(pc98::Machine& m) {
  return std::make_unique<qty::QtyDrill>(m);
}
}  // namespace drills

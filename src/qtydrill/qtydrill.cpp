/*
 * Fills in the numeric drill framework with the quantities drill's settings, tables, problems,
 * screen and judging. MakeProblem picks a pool entry and builds problem_ from it; ProblemScreen
 * draws that problem and JudgeField compares the student's entries with its texts. Used entries,
 * used amounts and the last reaction outlive a problem, while the problem and its answers are
 * cleared.
 */
#include "qtydrill/qtydrill.h"

#include "runtime/sjis.h"

namespace qtydrill {

namespace {

using namespace pc98::color;
using pc98::attr::High;

}  // namespace

// Starts from the framework's numeric values and changes some of them. The static is built on the
// first call, so the returned reference stays valid.
const fw::DrillValues& QtyValues() {
  static const fw::DrillValues values = [] {
    fw::DrillValues v = fw::NumericValues();
    v.name = "qtydrill";
    v.frame_color = kWhite;
    v.glyph_count = 17, v.glyph_x0 = 168, v.glyph_bg = kGreen;
    v.pause_after_glyph = 800;
    v.intro_lines = 4;
    v.space_prompt_hi = High(kYellow);
    v.seed_with_sum = true;
    v.draw_extra = 2;
    v.pause_after_right = 500;
    v.pause_before_all_correct = 5000;
    v.pause_after_all_correct = 10000;
    v.pause_not_all_right = 7000;
    return v;
  }();
  return values;
}

QtyDrill::QtyDrill(pc98::Machine& m)
    : NumericDrill(m, QtyValues(), calc::WithCalculatorRecords(QtyRecords())),
      calculator_(m, records_) {}

void QtyDrill::LoadTables() { ReadQtyTables(records_, tables_); }

// Bars used entries and those of the previous reaction. MNOMAE starts at 0, which is no reaction's
// number, so it bars nothing at first.
bool QtyDrill::Takeable(int n) const { return tables_.SUMI(n) == 0 && tables_.MSU(n) != MNOMAE; }

void QtyDrill::ClearProblemRecords() {
  problem_ = QtyProblem{};
  KAITO = {};
  SEIGO = {};
}

void QtyDrill::MakeProblem() {
  ProblemPick();
  // Stored only after the pick, because until then Takeable needs the previous reaction here.
  MNOMAE = tables_.MSU(PickedEntry());
  // Must be drawn before the reseeding below, which discards the generator's state.
  const Sng u_column = rnd_.Next();
  // The amount comes from a second clock seed, by the same rule as the pick's.
  SeedFromClock();
  const Sng u_amount = rnd_.Next();
  BuildQtyProblem(tables_, PickedEntry(), u_column, u_amount, ANS, problem_);
  MNO = MNOMAE;
  Pause(10000);
}

// Must agree with the lines drawn in QuantityTable: cell (2,3) runs from (110,70) to (170,85).
fw::FieldFrame QtyDrill::FieldRect(int wx, int wy) const {
  const double lx1 = 50 + 60 * (wx - 1), ly1 = 40 + 15 * (wy - 1);
  return {lx1, ly1, lx1 + 60, ly1 + 15};
}

// The step of 12 columns and 3 rows matches the 60 by 15 cells of FieldRect; change them together.
fw::FieldText QtyDrill::FieldTextPos(int wx, int wy) const {
  return {10 + 12 * (wx - 1), 9 + 3 * (wy - 1), 12, true};
}

bool QtyDrill::JudgeField(int wx, int wy) {
  return fw::EntryMatches(KAITO(wx, wy), problem_.KAI(wx, wy, 1), problem_.KAI(wx, wy, 2));
}

bool QtyDrill::AnotherProblemLeft() { return AnyTakeable(); }

void QtyDrill::ProblemScreen() {
  ProblemFrame();
  AtomicMassBox(tables_.GEN);

  const std::string number = FullWidthNumber(static_cast<long>(IMON.f()));
  ProblemHeading(number, Sj("次の化学反応式について空欄の値を求めよ"), "",
                 44 + rt::DisplayWidth(number));

  // The equation: coefficients in yellow, formulas in white.
  m_.Locate(2, 5);
  for (int j = 1; j <= problem_.MKAZ; ++j) {
    // The first product takes the arrow, so this test has to come before the one for the plus
    // sign.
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
    // Centres the formula in its 12 columns: one 3 wide starts (12 - 3) / 2 = 4 columns in.
    SaySjis(10 + 12 * (j - 1) + (12 - w) / 2, 7, problem_.SIKI(j), kYellow);
  }

  // The given cell: filled yellow, its value in black.
  const fw::FieldFrame f = FieldRect(problem_.MODE1, problem_.MODE2);
  // The fill goes first, since it would cover the value.
  m_.BoxFill(f.x1, f.y1, f.x2, f.y2, kYellow);
  m_.Color(kBlack);
  WriteEntry(problem_.MODE1, problem_.MODE2, problem_.KAI(problem_.MODE1, problem_.MODE2, 1));
  m_.Color(kWhite);
}

}  // namespace qtydrill

namespace drills {
std::unique_ptr<fw::Drill> MakeDrill_qtydrill(pc98::Machine& m) {
  return std::make_unique<qtydrill::QtyDrill>(m);
}
}  // namespace drills

/*
 * Connects the quantities problem to the numeric drill framework, which drives it through the
 * overridden methods. LoadTables fills the tables, MakeProblem picks an entry and builds the
 * problem from it, and ProblemScreen draws the result; entries typed into KAITO are judged against
 * the texts in problem_. Cell positions for drawing and for the framework's cursor both come from
 * QtyPlaces, so frames and text stay aligned. The used flags, the amounts given and the last
 * reaction outlive a problem, while the rest is cleared.
 */
#include "qtydrill/qtydrill.h"

#include "framework/drill_entry.h"
#include "runtime/sjis.h"

namespace qtydrill {

namespace {

using namespace pc98::color;
using pc98::attr::High;

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. It starts from
// the shared numeric values and changes only what differs here.
const fw::DrillValues& QtyValues() {
  static const fw::DrillValues values = [] {
    fw::DrillValues v = fw::NumericValues();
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

// Cell (2, 1) starts at column 10 + 12 = 22 on row 7 + 2 = 9, the middle of its three rows.
fw::FieldText QtyPlaces::CellText(int wx, int wy) const {
  return {first_cell_col + cell_cols * (wx - 1), header_row + 2 + cell_rows * (wy - 1), cell_cols,
          true};
}

// Cell (2, 1) spans x 110 to 170 and y 40 to 55, which is columns 22 to 33 and rows 8 to 10. A
// change here needs the matching change in CellText.
fw::FieldFrame QtyPlaces::CellFrame(int wx, int wy) const {
  // Five window units to a text cell: the frame spans the cell's rows below the header.
  const double x1 = 5 * (first_cell_col + cell_cols * (wx - 1));
  const double y1 = 5 * (header_row + 1 + cell_rows * (wy - 1));
  return {x1, y1, x1 + 5 * cell_cols, y1 + 5 * cell_rows};
}

const QtyPlaces& StandardPlaces() {
  static const QtyPlaces places;
  return places;
}

// The calculator's records are joined to the drill's before the base class receives them, because
// calculator_ works from the same records_.
QtyDrill::QtyDrill(pc98::Machine& m, const QtyPlaces& places)
    : NumericDrill(m, QtyValues(), calc::WithCalculatorRecords(QtyRecords())),
      places_(places),
      calculator_(m, records_) {}

void QtyDrill::LoadTables() { ReadQtyTables(records_, tables_); }

// Besides used entries, this rules out those of the reaction asked last. MNOMAE is 0 before the
// first problem and reactions count from 1, so nothing is ruled out then.
bool QtyDrill::Takeable(int n) const { return tables_.SUMI(n) == 0 && tables_.MSU(n) != MNOMAE; }

void QtyDrill::ClearProblemRecords() {
  // BuildQtyProblem only sets the flag of the new given cell, so an old flag left in IMOD would
  // mark a second cell as given.
  problem_ = QtyProblem{};
  KAITO = {};
  SEIGO = {};
}

void QtyDrill::MakeProblem() {
  ProblemPick();
  // Set only after the pick, since Takeable compares entries with the previous reaction.
  MNOMAE = tables_.MSU(PickedEntry());
  // Drawn before the clock is seeded again; moving it below SeedFromClock would change which
  // column a given seed yields.
  const Sng u_column = rnd_.Next();
  // The amount comes from a second clock seed, by the same rule as the pick's.
  SeedFromClock();
  const Sng u_amount = rnd_.Next();
  BuildQtyProblem(tables_, PickedEntry(), u_column, u_amount, ANS, problem_);
  MNO = MNOMAE;
  Pause(10000);
}

fw::FieldFrame QtyDrill::FieldRect(int wx, int wy) const { return places_.CellFrame(wx, wy); }

fw::FieldText QtyDrill::FieldTextPos(int wx, int wy) const { return places_.CellText(wx, wy); }

// Either of the two accepted texts will do; BuildQtyProblem fills both with the same text.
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
  m_.Locate(places_.equation.col, places_.equation.row);
  for (int j = 1; j <= problem_.MKAZ; ++j) {
    // The first product gets the arrow before it and later substances a plus sign: with two
    // reactants, the plus precedes substance 2 and the arrow substance 3.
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
  const QtyPlaces& p = places_;
  const int c = problem_.MKAZ;
  // The header row's frame, then each quantity's row of cells; a rule before every column.
  const double left = 5 * p.table_col, top = 5 * p.header_row;
  // The table is only as wide as the reaction needs: three substances put the right edge at 230
  // and the bottom at 85.
  const double right = p.CellFrame(c, 1).x2, bottom = p.CellFrame(1, FieldRows()).y2;
  m_.Box(left, top, right, p.CellFrame(1, 1).y1, kWhite);
  for (int wy = 1; wy <= FieldRows(); ++wy)
    m_.Box(left, p.CellFrame(1, wy).y1, right, p.CellFrame(1, wy).y2, kWhite);
  for (int i = 1; i <= c; ++i)
    m_.Line(p.CellFrame(i, 1).x1, top, p.CellFrame(i, 1).x1, bottom, kWhite);

  Say(p.table_col + 1, p.header_row, "物　質", kYellow);
  Say(p.table_col + 1, p.CellText(1, 1).row, "モル数", kYellow);
  Say(p.table_col + 1, p.CellText(1, 2).row, "体　積", kYellow);
  Say(p.table_col + 1, p.CellText(1, 3).row, "重　さ", kYellow);
  for (int k = 1; k <= 3; ++k)
    SaySjis(p.table_col, p.CellText(1, k).row + 1, tables_.TANI(k), kWhite);

  for (int j = 1; j <= c; ++j) {
    // Centres the formula over its column: one 5 columns wide starts (12 - 5) / 2 = 3 columns in.
    const int w = rt::DisplayWidth(problem_.SIKI(j));
    SaySjis(p.CellText(j, 1).col + (p.cell_cols - w) / 2, p.header_row, problem_.SIKI(j), kYellow);
  }

  // The given cell: filled yellow, its value in black.
  const fw::FieldFrame f = FieldRect(problem_.MODE1, problem_.MODE2);
  // The fill has to come before the value, which it would otherwise cover.
  m_.BoxFill(f.x1, f.y1, f.x2, f.y2, kYellow);
  m_.Color(kBlack);
  WriteEntry(problem_.MODE1, problem_.MODE2, problem_.KAI(problem_.MODE1, problem_.MODE2, 1));
  m_.Color(kWhite);
}

}  // namespace qtydrill

FW_DEFINE_DRILL(qtydrill, qtydrill::QtyDrill, qtydrill::QtyValues)

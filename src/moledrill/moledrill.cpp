/*
 * Fits the mole problem into the numeric drill framework: it sets the drill's values, loads the
 * tables, builds and draws a problem, and answers the framework's questions about fields and
 * judging. MakeProblem fills problem_, and the drawing, the field places and the judging read from
 * it, so it must run before them. KAITO and SEIGO are emptied together with problem_, while the
 * used flags in tables_ stay.
 */
#include "moledrill/moledrill.h"

#include <memory>

#include "framework/drill_entry.h"
#include "runtime/sjis.h"

namespace moledrill {

namespace {

using namespace pc98::color;
using pc98::attr::High;

}  // namespace

// Starts from the common numeric values and overrides some of them. glyph_count 14 and intro_lines
// 3 match the items under the "Title" label.
const fw::DrillValues& MoleValues() {
  static const fw::DrillValues values = [] {
    fw::DrillValues v = fw::NumericValues();
    v.frame_color = kYellow;
    v.glyph_count = 14, v.glyph_x0 = 190, v.glyph_bg = kYellow;
    v.pause_after_glyph = 1000;
    v.intro_lines = 3;
    v.space_prompt_hi = High(kGreen);
    v.seed_with_sum = false;
    v.draw_extra = 10;
    v.pause_after_right = 800;
    v.pause_before_all_correct = 10000;
    v.pause_after_all_correct = 20000;
    v.pause_not_all_right = 15000;
    return v;
  }();
  return values;
}

MoleDrill::MoleDrill(pc98::Machine& m)
    : NumericDrill(m, MoleValues(), calc::WithCalculatorRecords(BuiltInRecords())),
      calculator_(m, records_) {}

void MoleDrill::LoadTables() { ReadMoleTables(records_, tables_); }

void MoleDrill::ClearProblemRecords() {
  problem_ = MoleProblem{};
  KAITO = {};
  SEIGO = {};
}

void MoleDrill::MakeProblem() {
  ProblemPick();
  // The amount comes from a fresh clock seed, by the same rule as the pick's: within the same
  // second the pick's value returns, so entry and amount go together.
  SeedFromClock();
  BuildMoleProblem(tables_, PickedEntry(), rnd_.Next(), problem_);
  Pause(10000);
}

void MoleDrill::ProblemScreen() {
  ProblemFrame();
  AtomicMassBox(tables_.GEN);

  const std::string IM = FullWidthNumber(static_cast<long>(IMON.f()));
  const int LF = HeadingWidth(IM, problem_.BUTU, problem_.SIKI);
  ProblemHeading(IM, problem_.BUTU + Sj("（") + problem_.SIKI + Sj("）"),
                 Sj("について空欄の値を求めよ"), LF);

  Say(10, 6, "Ａ．モル数・・", kWhite);
  Say(10, 9, "Ｂ．分子数・・", kWhite);
  Say(10, 12, "Ｃ．体　積・・", kWhite);
  Say(10, 15, "Ｄ．重　さ・・", kWhite);
  // The 8 columns from 31 end where the exponent field starts, column 39, one row higher.
  Say(31, 9, " × １０", kWhite);
  for (int t = 1; t <= 4; ++t) SaySjis(41, 3 + 3 * t, tables_.TANI(t), kWhite);

  // The fields; a given one shows its value in yellow.
  for (int i = 1; i <= kFields; ++i) {
    const fw::FieldFrame f = FieldRect(i, 1);
    m_.Box(f.x1, f.y1, f.x2, f.y2, kWhite);
    if (Given(i, 1)) {
      SaySjis(problem_.XITI(i), problem_.YITI(i), rt::ToFullWidth(problem_.KAI(i, 1)), kYellow);
      m_.Color(kWhite);
    }
  }
  if (TOKUTEN != Sng(0)) ScoreDisplay();
  FirstOpenField();
  RoundingHint();
  calculator_.Draw();
  QuitNote();
}

fw::FieldFrame MoleDrill::FieldRect(int wx, int) const {
  return {static_cast<double>(problem_.LX1(wx)), static_cast<double>(problem_.LY1(wx)),
          static_cast<double>(problem_.LX2(wx)), static_cast<double>(problem_.LY2(wx))};
}

fw::FieldText MoleDrill::FieldTextPos(int wx, int) const {
  // A character takes two columns on the screen, so KETA 4 needs 8.
  return {problem_.XITI(wx), problem_.YITI(wx), 2 * problem_.KETA(wx), false};
}

bool MoleDrill::JudgeField(int wx, int) {
  // Either text counts: KOU 19 at 44 g/mol accepts 79.2, from the rounded moles, and 80.7, from
  // the unrounded ones.
  return fw::EntryMatches(KAITO(wx), problem_.KAI(wx, 1), problem_.KAI(wx, 2));
}

// Strictly less: at problem 80 of 80 the pool is used up.
bool MoleDrill::AnotherProblemLeft() { return IMON < Sng(tables_.MMAX); }

}  // namespace moledrill

FW_DEFINE_DRILL(moledrill, moledrill::MoleDrill, moledrill::MoleValues)

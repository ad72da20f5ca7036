/*
 * Fits the drill framework to balancing equations, with one set of values for screen, timing and
 * messages and the overrides that load the equations and prepare a problem. MakeProblem hands the
 * picked table entry to problem_, whose layout, elements and answers the answer loop then works
 * on.
 */
#include "coefdrill/coefdrill.h"

#include <memory>

#include "framework/drill_entry.h"
#include "runtime/real.h"

namespace coefdrill {

using namespace pc98::color;
using pc98::attr::High;

// Built on the first call; later calls return the same object, so a reference to it stays valid.
// The designated initialisers must keep the order in which DrillValues declares its fields.
const fw::DrillValues& CoefValues() {
  static const fw::DrillValues values{
      .quit_drill_phase = {24, 3},
      .quit_blanks = 70,
      .reset_imon = true,
      .frame_color = kWhite,
      .band_x1 = 155,
      .band_y1 = 8,
      .band_x2 = 450,
      .band_y2 = 40,
      .band_color = kYellow,
      .pause_before_glyphs = 5000,
      .glyph_count = 15,
      .glyph_x0 = 182,
      .glyph_dx = 16,
      .glyph_y = 16,
      .glyph_fg = kWhite,
      .glyph_bg = kBlue,
      .pause_after_glyph = 3000,
      .intro_lines = 2,
      .intro_col = 19,
      .pause_after_char = 2000,
      .space_prompt_hi = High(kYellow),
      .seed_with_sum = false,
      .draw_extra = 10,
      .draws_per_call = 1,
      .heading = {5, 5},
      // clang-format off
      .key_guide =
          {
              {0, 0, 12, 4, kWhite, "係数欄移動", 1, kGreen, "↑↓→←", 2, {8, 2, High(kWhite)}},
              {13, 0, 25, 4, kWhite, "係数の入力", 14, kGreen, "数字ｋｅｙ", 14, {10, 14, High(kWhite)}},
              {26, 0, 36, 4, kWhite, "係数削除", 27, kGreen, "ＤＥＬ", 28, {6, 28, High(kWhite)}},
              {37, 0, 47, 4, kWhite, "解答採点", 38, kGreen, "ＥＳＣ", 39, {6, 39, High(kCyan)}},
              {48, 0, 60, 4, kWhite, "原子数表示", 49, kGreen, "ＲＯＬＬＵＰ", 48, {12, 48, High(kCyan)}},
              {61, 0, 73, 4, kWhite, "係数の決め方", 61, kGreen, "ＨＥＬＰ", 63, {10, 62, High(kCyan)}},
              {74, 0, 80, 4, kYellow, "終了", 75, kCyan, "ｆ・１", 74, {6, 74, High(kMagenta)}},
          },
      // clang-format on
      .score_right_col = 79,
      .score_row = 3,
      .score_suffix = "　点",
      .message_row = 3,
      .legend = {},
      .retype_pause = 0,
      .points = 5,
      .pause_after_right = 0,
      .pause_before_all_correct = 0,
      .all_correct = {"＊＊＊　正解です　＊＊＊", {27, 3}, {24, 27, High(kGreen)}, 0},
      .pause_after_all_correct = 25000,
      .new_problem = {"新しい問題を作成します。リタ－ンキ－を押して下さい",
                      {14, 3},
                      {50, 14, High(kCyan)},
                      0},
      .all_done = {"全問終了しました。係数の練習を終わります", {19, 3}, {40, 19, High(kCyan)}, 0},
      .pause_not_all_right = 0,
  };
  return values;
}

CoefDrill::CoefDrill(pc98::Machine& m) : Drill(m, CoefValues(), CoefRecords()) {}

// ReadCoefTables expects HNUM and SNUM all zero, so tables_ must still be unfilled here.
void CoefDrill::LoadTables() { ReadCoefTables(records_, tables_); }

// With IMISS back at 0, the first ROLL UP on a problem with an empty cell gives the notice instead
// of staying quiet.
void CoefDrill::AfterPickCount() {
  problem_.MODE = 0;
  problem_.IMISS = 0;
  problem_.MON = FullWidthNumber(static_cast<long>(IMON.d()));
}

// The order matters: the pick decides PickedEntry, and both the layout and the analysis read the
// counts and formulas that CopyEquation stores.
void CoefDrill::MakeProblem() {
  ProblemPick();
  problem_.CopyEquation(tables_, PickedEntry());
  problem_.EquationLayout();
  problem_.AnalyseFormulas();
  // One second, in steps of 100 µs.
  Pause(10000);
}

}  // namespace coefdrill

FW_DEFINE_DRILL(coefdrill, coefdrill::CoefDrill, coefdrill::CoefValues)

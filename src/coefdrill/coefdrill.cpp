#include "coefdrill/coefdrill.h"

#include <memory>

#include "runtime/real.h"

namespace coefdrill {

const fw::DrillValues& CoefValues() {
  static const fw::DrillValues values{
      .name = "coefdrill",
      .quit_drill_phase = {24, 3},
      .quit_blanks = 70,
      .reset_imon = true,
      .frame_color = 7,
      .band_x1 = 155,
      .band_y1 = 8,
      .band_x2 = 450,
      .band_y2 = 40,
      .band_color = 6,
      .pause_before_glyphs = 5000,
      .glyph_count = 15,
      .glyph_x0 = 182,
      .glyph_dx = 16,
      .glyph_y = 16,
      .glyph_fg = 7,
      .glyph_bg = 1,
      .pause_after_glyph = 3000,
      .intro_lines = 2,
      .intro_col = 19,
      .pause_after_char = 2000,
      .space_prompt_hi = 12,
      .seed_with_sum = false,
      .draw_extra = 10,
      .draws_per_call = 1,
      .key_guide =
          {
              {0, 0, 12, 4, 7, "係数欄移動", 1, 4, "↑↓→←", 2, {8, 2, 14}},
              {13, 0, 25, 4, 7, "係数の入力", 14, 4, "数字ｋｅｙ", 14, {10, 14, 14}},
              {26, 0, 36, 4, 7, "係数削除", 27, 4, "ＤＥＬ", 28, {6, 28, 14}},
              {37, 0, 47, 4, 7, "解答採点", 38, 4, "ＥＳＣ", 39, {6, 39, 10}},
              {48, 0, 60, 4, 7, "原子数表示", 49, 4, "ＲＯＬＬＵＰ", 48, {12, 48, 10}},
              {61, 0, 73, 4, 7, "係数の決め方", 61, 4, "ＨＥＬＰ", 63, {10, 62, 10}},
              {74, 0, 80, 4, 6, "終了", 75, 5, "ｆ・１", 74, {6, 74, 6}},
          },
      .score_right_col = 79,
      .score_row = 3,
      .score_suffix = "　点",
      .message_row = 3,
      .legend = {},
      .retype_pause = 0,
      .points = 5,
      .pause_after_right = 0,
      .pause_before_all_correct = 0,
      .all_correct = {"＊＊＊　正解です　＊＊＊", {27, 3}, {24, 27, 8}, 0},
      .pause_after_all_correct = 25000,
      .new_problem = {"新しい問題を作成します。リタ－ンキ－を押して下さい",
                      {14, 3},
                      {50, 14, 10},
                      0},
      .all_done = {"全問終了しました。係数の練習を終わります", {19, 3}, {40, 19, 10}, 0},
      .pause_not_all_right = 0,
  };
  return values;
}

CoefDrill::CoefDrill(pc98::Machine& m) : Drill(m, CoefValues(), CoefRecords()) {}

void CoefDrill::LoadTables() { ReadCoefTables(records_, tables_); }

void CoefDrill::AfterPickCount() {
  problem_.MODE = 0;
  problem_.IMISS = 0;
  problem_.MON = FullWidthNumber(static_cast<long>(IMON.d()));
}

void CoefDrill::MakeProblem() {
  ProblemPick();
  problem_.CopyEquation(tables_, rt::ToInt16(MNO.d()));
  problem_.EquationLayout();
  problem_.AnalyseFormulas();
  Pause(10000);
}

}  // namespace coefdrill

namespace drills {
std::unique_ptr<fw::Drill> MakeDrill_coefdrill(pc98::Machine& m) {
  return std::make_unique<coefdrill::CoefDrill>(m);
}
}  // namespace drills

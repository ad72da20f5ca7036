// The problem screen: key guide, the cyan equation panel with the heading and the equation
// with a box before every formula, and the white atom panel with a row for every element.
#include "coefdrill/coefdrill.h"

namespace coefdrill {

using namespace pc98::color;
using pc98::attr::High;

void CoefDrill::ProblemScreen() {
  FreshScreen(80, 40);
  KeyGuideBoxes();
  m_.Box(0, 8, 80, 24, kCyan);
  m_.Box(0, 26, 80, 40, kWhite);
  m_.Line(6, 26, 6, 40, kWhite);
  m_.Line(40, 26, 40, 40, kWhite);
  m_.Line(46, 26, 46, 40, kWhite);
  KeyGuideTexts();
  if (MTEN != 0) ScoreDisplay();

  Say(values_.heading.col, values_.heading.row, "第 ", kCyan);
  m_.Print(problem_.MON);
  m_.Print(Sj(" 問  "));
  m_.Color(kWhite);
  m_.Print(tables_.TITL(problem_.MNO));

  // Both sides: the box, the coefficient if one is entered, the formula, and the signs.
  for (int n = 1; n <= problem_.CellCount(); ++n) {
    const int col = problem_.CellColumn(n), row = problem_.CellRow(n);
    const fw::FieldFrame b = CellRect(col, row);
    m_.Box(b.x1, b.y1, b.x2, b.y2, kWhite);
    if (problem_.Cell(n) != 0) SaySjis(col + 1, row, CoefficientText(problem_.Cell(n)), kWhite);
    SaySjis(col + 4, row, " " + problem_.Formula(n), kYellow);
    if (n != problem_.HNO && n != problem_.CellCount()) m_.Print(Sj(" ＋ "));
    if (n == problem_.HNO) m_.Print(Sj("　→ "));
  }

  Say(2, 14, "左", kGreen);
  Say(2, 18, "辺", kGreen);
  Say(42, 14, "右", kGreen);
  Say(42, 18, "辺", kGreen);

  // One side's row of an element: its symbol, the label, the brackets and a count once known;
  // the right side stands 40 columns further on.
  const auto side_row = [&](int shift, int i, int16_t count) {
    SaySjis(11 + shift, 12 + i, problem_.ATOM(i), kYellow);
    Say(15 + shift, 12 + i, " の数", kYellow);
    Say(26 + shift, 12 + i, "［      ］", kWhite);
    if (count != 0) ShowCount(shift, i, count);
  };
  for (int i = 1; i <= problem_.IG; ++i) {
    side_row(0, i, problem_.ATH(i));
    side_row(40, i, problem_.ATS(i));
  }
}

void CoefDrill::CoefficientRulesScreen() {
  FreshScreen(80, 20);
  Say(27, 0, "化学反応式の係数の決め方", m_.text_color());
  Band(0, fw::BandSpec{24, 27, High(kYellow)});
  Say(64, 0, "確認終了：ＥＳＣ", m_.text_color());
  Band(0, fw::BandSpec{16, 64, High(kCyan)});
  m_.Box(0, 0, 80, 10, kYellow);
  m_.Box(0, 11, 80, 20, kWhite);
  // Five steps and a note, then hydrogen burning as the worked example.
  SayAll({
      {5, 2, "１．左辺のどれかの物質の係数をとりあえず１または２と書く", kWhite},
      {5, 3, "２．その物質の各原子の数を求める", kWhite},
      {5, 4, "３．右辺で係数の決まる物質の係数を書く", kWhite},
      {5, 5, "４．左右辺で残りの原子の数を求め係数を合わせる（とりあえず分数でもよい）", kWhite},
      {5, 6, "５．整数になるように左右辺の係数を何倍かする（係数は一番簡単な整数）", kWhite},
      {11, 8, "＊　この方法で決まらないときは未定係数法を用いて計算する", kYellow},
      {12, 12, "例．水素の燃焼", kGreen},
      {26, 12, "　ａ ", kYellow},
      {31, 12, "Ｈ2  ＋  ", kWhite},
      {40, 12, "　ｂ ", kYellow},
      {45, 12, "Ｏ2  →　", kWhite},
      {54, 12, "　ｃ ", kYellow},
      {59, 12, "Ｈ2Ｏ", kWhite},
      {17, 14, "１．ａ　にとりあえず　１　と書く", kWhite},
      {17, 15, "２．左辺の　Ｈ　の数が２個になる", kWhite},
      {17, 16, "３．右辺で　ｃ　が　１　に決まる", kWhite},
      {17, 17, "４．右辺でＯが１個になるから ｂ が１／２となる", kWhite},
      {17, 18, "５．両辺を二倍する", kWhite},
      {35, 18, "　　２ Ｈ2 ＋ Ｏ2 → ２ Ｈ2Ｏ", kYellow},
  });
  m_.Color(kWhite);
  HelpExitWait();
}

}  // namespace coefdrill

// The problem screen: key guide, the cyan equation panel with the heading and the equation
// with a box before every formula, and the white atom panel with a row for every element.
#include "coefdrill/coefdrill.h"

namespace coefdrill {

void CoefDrill::ProblemScreen() {
  FreshScreen(80, 40);
  KeyGuideBoxes();
  m_.Box(0, 8, 80, 24, 5);
  m_.Box(0, 26, 80, 40, 7);
  m_.Line(6, 26, 6, 40, 7);
  m_.Line(40, 26, 40, 40, 7);
  m_.Line(46, 26, 46, 40, 7);
  KeyGuideTexts();
  if (MTEN != 0) {
    TOKUTEN = MTEN;
    ScoreDisplay();
  }

  Say(5, 5, "第 ", 5);
  m_.Print(problem_.MON);
  m_.Print(Sj(" 問  "));
  m_.Color(7);
  m_.Print(tables_.TITL(problem_.MNO));

  // Both sides: the box, the coefficient if one is entered, the formula, and the signs.
  for (int n = 1; n <= problem_.CellCount(); ++n) {
    const int col = problem_.CellColumn(n), row = problem_.CellRow(n);
    const Rect b = CellRect(col, row);
    m_.Box(b.x1, b.y1, b.x2, b.y2, 7);
    if (problem_.Cell(n) != 0) SaySjis(col + 1, row, CoefficientText(problem_.Cell(n)), 7);
    SaySjis(col + 4, row, " " + problem_.Formula(n), 6);
    if (n != problem_.HNO && n != problem_.CellCount()) m_.Print(Sj(" ＋ "));
    if (n == problem_.HNO) m_.Print(Sj("　→ "));
  }

  Say(2, 14, "左", 4);
  Say(2, 18, "辺", 4);
  Say(42, 14, "右", 4);
  Say(42, 18, "辺", 4);

  // One side's row of an element: its symbol, the label, the brackets and a count once known;
  // the right side stands 40 columns further on.
  const auto side_row = [&](int shift, int i, int16_t count) {
    SaySjis(11 + shift, 12 + i, problem_.ATOM(i), 6);
    Say(15 + shift, 12 + i, " の数", 6);
    Say(26 + shift, 12 + i, "［      ］", 7);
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
  Band(0, fw::BandSpec{24, 27, 12});
  Say(64, 0, "確認終了：ＥＳＣ", m_.text_color());
  Band(0, fw::BandSpec{16, 64, 10});
  m_.Box(0, 0, 80, 10, 6);
  m_.Box(0, 11, 80, 20, 7);
  // Five steps and a note, then hydrogen burning as the worked example.
  SayAll({
      {5, 2, "１．左辺のどれかの物質の係数をとりあえず１または２と書く", 7},
      {5, 3, "２．その物質の各原子の数を求める", 7},
      {5, 4, "３．右辺で係数の決まる物質の係数を書く", 7},
      {5, 5, "４．左右辺で残りの原子の数を求め係数を合わせる（とりあえず分数でもよい）", 7},
      {5, 6, "５．整数になるように左右辺の係数を何倍かする（係数は一番簡単な整数）", 7},
      {11, 8, "＊　この方法で決まらないときは未定係数法を用いて計算する", 6},
      {12, 12, "例．水素の燃焼", 4},
      {26, 12, "　ａ ", 6},
      {31, 12, "Ｈ2  ＋  ", 7},
      {40, 12, "　ｂ ", 6},
      {45, 12, "Ｏ2  →　", 7},
      {54, 12, "　ｃ ", 6},
      {59, 12, "Ｈ2Ｏ", 7},
      {17, 14, "１．ａ　にとりあえず　１　と書く", 7},
      {17, 15, "２．左辺の　Ｈ　の数が２個になる", 7},
      {17, 16, "３．右辺で　ｃ　が　１　に決まる", 7},
      {17, 17, "４．右辺でＯが１個になるから ｂ が１／２となる", 7},
      {17, 18, "５．両辺を二倍する", 7},
      {35, 18, "　　２ Ｈ2 ＋ Ｏ2 → ２ Ｈ2Ｏ", 6},
  });
  m_.Color(7);
  HelpExitWait();
}

}  // namespace coefdrill

#include "moledrill/moledrill.h"

#include <vector>

#include "moledrill/mole_problem.h"
#include "runtime/sjis.h"

namespace drills {

namespace {

using namespace pc98::color;
using pc98::attr::High;

long N(Sng v) { return rt::ToInt16(v.d()); }

std::vector<rt::RecordTable> Records() {
  std::vector<rt::RecordTable> r = mole::BuiltInRecords();
  r.push_back(calc::CalculatorRecords());
  return r;
}

// The framework's tables with moledrill's values.
const fw::DrillValues& MoleValues() {
  static const fw::DrillValues values = [] {
    fw::DrillValues v = fw::NumericValues();
    v.name = "moledrill";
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

}  // namespace

MoleDrill::MoleDrill(pc98::Machine& m)
    : NumericDrill(m, MoleValues(), Records()), calc_(m, records_) {}

void MoleDrill::LoadTables() {
  int i = 0;
  for (;;) {
    std::string name = records_.ReadText();
    if (name == "END") break;
    ++i;
    MNAM(i) = name;
    MONO(i) = records_.ReadText();
    BUN(i) = records_.ReadSng();
  }
  BMAX = i;
  int counter = 0;
  for (int s = 1; s <= i; ++s) {
    for (int k = 1; k <= 4; ++k) {
      ++counter;
      MSU(counter) = s;
      PTAN(counter) = k;
    }
  }
  MMAX = counter;
  for (int g = 1; g <= 4; ++g) GEN(g) = records_.ReadText();
  TANI(1) = rt::Sjis("（モル）");
  TANI(2) = rt::Sjis("　（個）");
  TANI(3) = rt::Sjis("　（ｌ）");
  TANI(4) = rt::Sjis("　（ｇ）");
}

int MoleDrill::PoolSize() const { return static_cast<int>(N(MMAX)); }
bool MoleDrill::Takeable(int entry) const { return SUMI(entry) == Sng(0); }
void MoleDrill::MarkUsed(int entry) { SUMI(entry) = 1; }

void MoleDrill::ClearProblemRecords() {
  for (auto* t : {&IMOD, &SEIGO, &KETA, &XITI, &YITI, &LX1, &LX2, &LY1, &LY2}) t->Fill(0);
  KAITO.Fill("");
  KAI.Fill("");
}

void MoleDrill::MakeProblem() {
  ProblemPick();
  const long s = N(MSU(PickedEntry()));
  BUTU = MNAM(s);
  SIKI = MONO(s);
  RYOU = BUN(s);
  MODE = PTAN(PickedEntry());
  if (MODE == Sng(1)) IMOD(1) = 1;
  if (MODE == Sng(2)) {
    IMOD(2) = 1;
    IMOD(3) = 1;
  }
  if (MODE == Sng(3)) IMOD(4) = 1;
  if (MODE == Sng(4)) IMOD(5) = 1;

  // The amount comes from a fresh clock seed, by the same rule as the pick's: within the same
  // second the pick's value returns, so entry and amount go together.
  SeedFromClock();
  KOU = mole::AmountIndex(rnd_.Next());
  const mole::Answers a = mole::MakeAnswers(KOU, RYOU);
  MOL = a.MOL;
  KOSU = a.KOSU;
  SISU = a.SISU;
  MOL2 = a.MOL2;
  MOL1 = a.MOL1;
  VOL = MOL2 * Sng(22.4);
  WEI = MOL2 * RYOU;
  for (int i = 1; i <= mole::kFields; ++i) {
    KAI(i, 1) = a.KAI[i][1];
    KAI(i, 2) = a.KAI[i][2];
    KETA(i) = a.KETA[i];
  }
  for (int i = 1; i <= mole::kFields; ++i) {
    XX = KETA(i) * Sng(2);
    const mole::FieldPlace f = mole::PlaceOf(i, a.KETA[i]);
    XITI(i) = f.XITI;
    YITI(i) = f.YITI;
    LX1(i) = f.LX1;
    LY1(i) = f.LY1;
    LX2(i) = f.LX2;
    LY2(i) = f.LY2;
  }
  Pause(10000);
}

void MoleDrill::ProblemScreen() {
  static const std::string kDai = rt::Sjis("第"), kMon = rt::Sjis("問　"), kOpen = rt::Sjis("（"),
                           kClose = rt::Sjis("）"), kTask = rt::Sjis("について空欄の値を求めよ");
  ProblemFrame();
  AtomicMassBox(GEN);
  IM = FullWidthNumber(N(IMON));

  LF = mole::HeadingWidth(IM, BUTU, SIKI);
  m_.Locate(2, 3);
  m_.Color(kWhite);
  m_.Print(kDai + IM + kMon);
  m_.Color(kYellow);
  m_.Print(BUTU + kOpen + SIKI + kClose);
  m_.Color(kWhite);
  m_.Print(kTask);
  m_.Line(10, 21, 10 + 5 * LF.d(), 21, kWhite);

  Say(10, 6, "Ａ．モル数・・", kWhite);
  Say(10, 9, "Ｂ．分子数・・", kWhite);
  Say(10, 12, "Ｃ．体　積・・", kWhite);
  Say(10, 15, "Ｄ．重　さ・・", kWhite);
  Say(31, 9, " × １０", kWhite);
  for (int t = 1; t <= 4; ++t) SaySjis(41, 3 + 3 * t, TANI(t), kWhite);

  for (int i = 1; i <= mole::kFields; ++i) {
    m_.Box(LX1(i).d(), LY1(i).d(), LX2(i).d(), LY2(i).d(), kWhite);
    if (IMOD(i) == Sng(1)) {
      SaySjis(N(XITI(i)), N(YITI(i)), rt::ToFullWidth(KAI(i, 1)), kYellow);
      m_.Color(kWhite);
    }
  }
  if (TOKUTEN != Sng(0)) ScoreDisplay();

  WX = IMOD(1) == Sng(1) ? 2 : 1;
  WY = 1;
  DrawCursorBox();

  RoundingHint();
  calc_.Draw();
  QuitNote();
}

fw::FieldFrame MoleDrill::FieldRect(int wx, int) const {
  return {LX1(wx).d(), LY1(wx).d(), LX2(wx).d(), LY2(wx).d()};
}

fw::FieldText MoleDrill::FieldTextPos(int wx, int) const {
  return {static_cast<int>(N(XITI(wx))), static_cast<int>(N(YITI(wx))),
          static_cast<int>(2 * N(KETA(wx))), false};
}

int MoleDrill::LengthLimit(int wx, int) const { return static_cast<int>(N(KETA(wx))); }
std::string& MoleDrill::KaitoOf(int wx, int) { return KAITO(wx); }
bool MoleDrill::Given(int wx, int) const { return IMOD(wx) == Sng(1); }
Sng& MoleDrill::SeigoOf(int wx, int) { return SEIGO(wx); }

bool MoleDrill::JudgeField(int wx, int) {
  return fw::EntryMatches(KAITO(wx), KAI(wx, 1)) || fw::EntryMatches(KAITO(wx), KAI(wx, 2));
}

bool MoleDrill::AnotherProblemLeft() { return IMON < MMAX; }

void MoleDrill::RunCalculator() { calc_.Run(I); }

std::unique_ptr<fw::Drill> MakeDrill_moledrill(pc98::Machine& m) {
  return std::make_unique<MoleDrill>(m);
}

}  // namespace drills

#include "framework/drill.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "runtime/sjis.h"

namespace fw {
namespace {

// The draw with qtydrill's n = 41 over 39 entries: entry 1 takes the draws 0 and 1, entry 39
// every draw from 39 up.
TEST(PickDraw, RoundsAndClampsIntoThePool) {
  struct Case {
    double u;
    int n, mmax, entry;
  } cases[] = {
      {0.0, 41, 39, 1},
      {0.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 - 1e-6, 41, 39, 1},
      {1.5 / 41 + 1e-6, 41, 39, 2},
      {38.5 / 41 + 1e-6, 41, 39, 39},
      {0.999999, 41, 39, 39},
      {80.5 / 90 + 1e-6, 90, 80, 80},
      {0.999999, 225, 225, 225},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PickDraw(Sng(c.u), c.n, c.mmax), c.entry) << "u=" << c.u << " n=" << c.n;
}

TEST(SearchDown, TakesTheFirstTakeableEntryBelowWithWrap) {
  const auto free_only = [](std::initializer_list<int> free) {
    return [free](int e) { return std::find(free.begin(), free.end(), e) != free.end(); };
  };
  EXPECT_EQ(SearchDown(5, 10, free_only({2, 5})), 5);
  EXPECT_EQ(SearchDown(4, 10, free_only({2, 5})), 2) << "goes down";
  EXPECT_EQ(SearchDown(1, 10, free_only({7})), 7) << "wraps from 1 to the last entry";
  EXPECT_EQ(SearchDown(3, 10, free_only({})), 0) << "a pool with nothing takeable";
}

// The smallest drill: no title records, no problems; it only lends its QuitConfirm.
class BareDrill : public Drill {
 public:
  BareDrill(pc98::Machine& m, const DrillValues& v) : Drill(m, v, {}) {}
  void Confirm() { QuitConfirm(); }
  void SetPhase(int p) { PPP = p; }

 protected:
  void LoadTables() override {}
  void MakeProblem() override {}
  void ProblemScreen() override {}
  Outcome AnswerLoop() override { return Outcome::kProblemFinished; }
  int PoolSize() const override { return 1; }
  bool Takeable(int) const override { return true; }
  void MarkUsed(int) override {}
  void ClearProblemRecords() override {}
};

TEST(QuitConfirm, DeclinedPutsBackAPositionJustPastAFullRow) {
  DrillValues v;
  v.quit_drill_phase = Place{24, 2};
  v.quit_blanks = 70;
  v.message_row = 2;
  int col_after = -1, color_after = -1;
  const pc98::SimResult r = pc98::Simulate(
      [&](pc98::Machine& m) {
        BareDrill d(m, v);
        d.SetPhase(1);
        m.SetConsoleRows(20);
        m.Color(6);
        m.Locate(76, 2);
        m.Print("9999");  // ends at column 79, as the score of the message row does
        d.Confirm();
        col_after = m.col();
        color_after = m.text_color();
        m.Print("x");  // goes on at the start of the next row
        for (;;) m.Inkey();
      },
      "tap N\ndump\n");
  EXPECT_EQ(col_after, 80);
  EXPECT_EQ(color_after, 6);
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nx   "), std::string::npos) << r.output;
}

}  // namespace
}  // namespace fw


// moledrill's view: numbered problems, the fields answered from the substance and the given
// field(s).
#include <map>
#include <string>

#include "drill_views.h"
#include "framework/numeric_drill.h"
#include "moledrill/mole_problem.h"
#include "moledrill/mole_tables.h"
#include "runtime/records.h"
#include "runtime/sjis.h"

namespace fuzz {

namespace {

using pc98::Machine;

// The amount found from the given field(s) (yellow) and the molar mass of the substance named
// in the heading, the fields' texts from the drill's own arithmetic, typed as for qtydrill.
RightAnswer MoleAnswer(const Machine& m, int heading_row) {
  static const std::map<std::string, rt::Sng> kMolarMass = [] {
    rt::Records records(moledrill::BuiltInRecords());
    moledrill::MoleTables t;
    moledrill::ReadMoleTables(records, t);
    std::map<std::string, rt::Sng> f;
    for (int s = 1; s <= t.BMAX; ++s) f.emplace(t.MONO(s), t.BUN(s));
    return f;
  }();
  // "第N問　name（formula）について…"
  const std::string head = CellsText(m, 0, heading_row, Machine::kColumns);
  static const std::string kOpen = rt::Sjis("（"), kClose = rt::Sjis("）");
  const size_t open = head.find(kOpen), close = head.find(kClose);
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  const auto found = kMolarMass.find(head.substr(open + 2, close - open - 2));
  if (found == kMolarMass.end()) return {};

  for (int kou = 1; kou <= 99; ++kou) {
    const moledrill::Answers a = moledrill::MakeAnswers(rt::Sng(kou), found->second);
    std::vector<NumericField> fields;
    bool fits = true, any_given = false;
    for (int i = 1; i <= moledrill::kFields && fits; ++i) {
      const moledrill::FieldPlace p = moledrill::PlaceOf(i, a.KETA[i]);
      NumericField f{p.XITI, p.YITI, 2 * a.KETA[i], false, a.KAI[i][1], a.KETA[i], a.KAI[i][2]};
      f.right.erase(0, f.right.find_first_not_of(' '));
      f.given = Shows(m, f.col, f.row, f.cols, kYellowText);
      if (f.given) {
        const std::string shown = Ascii(CellsText(m, f.col, f.row, f.cols));
        fits = fw::EntryMatches(shown, a.KAI[i][1], a.KAI[i][2]);
        any_given = true;
      }
      fields.push_back(f);
    }
    if (fits && any_given) return TypeOpenFields(m, fields);
  }
  return {};
}

DrillView MoleView(const fw::DrillValues& values) {
  DrillView v = CommonView(values);
  NumberedProblems(v, values);
  AnswerOnProblemScreens(
      v, [row = values.heading.row](const Machine& m) { return MoleAnswer(m, row); });
  v.visit_in = v.visit_out = pc98::key::kRollUp;
  return v;
}

}  // namespace

}  // namespace fuzz

FUZZ_DEFINE_VIEW(moledrill, MoleView)

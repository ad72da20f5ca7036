// formdrill's view: sets of ten compounds, each formula built by the cross rule from the
// compound's name.
#include <map>
#include <string>

#include "drill_views.h"
#include "formdrill/answer_set.h"
#include "formdrill/form_tables.h"
#include "formdrill/formula.h"
#include "platform/headless/headless.h"
#include "runtime/records.h"

namespace fuzz {

namespace {

using pc98::Machine;
using pc98::TextCell;
using pc98::color::kRed;

// The formula of every field not yet right, built by the drill's cross rule from the compound
// named beside it; from the field under the red cursor box, each is cleared (DEL), typed and
// left with ↓ (which visits the ten fields in turn), then ESC.
RightAnswer FormAnswer(const Machine& m) {
  // Every compound the drill can name, with its formula.
  static const std::map<std::string, std::string> kFormulas = [] {
    rt::Records records(formdrill::FormRecords());
    formdrill::FormTables t;
    formdrill::ReadFormTables(records, t);
    std::map<std::string, std::string> f;
    for (int p = 1; p <= t.PIMAX; ++p)
      for (int a = 1; a <= t.MIMAX; ++a)
        f.emplace(formdrill::CompoundName(t, p, a), formdrill::CrossRule(t, p, a));
    return f;
  }();
  struct Field {
    std::string formula;
    bool right = false, cursor = false;
  };
  std::vector<Field> fields(formdrill::kQuestions);
  int cursor = -1;
  for (int n = 0; n < formdrill::kQuestions; ++n) {
    const int question = n + 1, row = formdrill::FieldRow(question);
    const int field_col = formdrill::FieldCol(question);
    std::string name;
    for (int col = formdrill::QuestionCol(question) + 2; col < field_col; ++col) {
      const TextCell& c = m.cell(col, row);
      if (c.attr != kYellowText || c.code == 0x20) break;
      if (c.part == TextCell::kRight) continue;
      if (c.part != TextCell::kSingle) name += static_cast<char>(c.code >> 8);
      name += static_cast<char>(c.code & 0xFF);
    }
    const auto found = kFormulas.find(name);
    if (found == kFormulas.end()) return {};
    fields[n].formula = found->second;
    const TextCell& entry = m.cell(field_col, row);
    fields[n].right = entry.attr == kGreenText && entry.code != 0x20;
    // The red cursor box's top edge and its left edge halfway down, in dots of the 80 by 20
    // window of the screen: the box's bottom edge is the next field's top edge.
    const fw::FieldFrame box = formdrill::FieldRect(question);
    const int x = static_cast<int>(box.x1) * 8, y = static_cast<int>(box.y1) * 10;
    if (m.dot(x + 8, y) == kRed && m.dot(x + 72, y) == kRed && m.dot(x, y + 15) == kRed) cursor = n;
  }
  if (cursor < 0) return {};
  namespace key = pc98::key;
  RightAnswer answer;
  std::vector<pc98::KeyStroke>& keys = answer.keys;
  for (int i = 0; i < formdrill::kQuestions; ++i) {
    const int n = (cursor + i) % formdrill::kQuestions;
    const Field& f = fields[n];
    if (!f.right) {
      answer.fields.push_back(
          {formdrill::FieldCol(n + 1), formdrill::FieldRow(n + 1), formdrill::kFieldColumns});
      keys.push_back({key::kDel, false});
      const std::string& s = f.formula;
      for (size_t j = 0; j < s.size(); ++j) {
        const auto b = static_cast<uint8_t>(s[j]);
        const auto next = j + 1 < s.size() ? static_cast<uint8_t>(s[j + 1]) : 0;
        if (b == 0x85 && (next == 0x47 || next == 0x48)) {  // the one-column parentheses
          keys.push_back({next == 0x47 ? key::Digit(8) : key::Digit(9), true});
          ++j;
        } else if (b == 0x82 && next >= 0x60 && next <= 0x79) {  // Ａ-Ｚ
          keys.push_back(*pc98::StrokeFor(static_cast<char>('A' + next - 0x60)));
          ++j;
        } else if (b == 0x82 && next >= 0x81 && next <= 0x9A) {  // ａ-ｚ
          keys.push_back(*pc98::StrokeFor(static_cast<char>('a' + next - 0x81)));
          ++j;
        } else if (b >= '0' && b <= '9') {
          keys.push_back({key::Keypad(b - '0'), false});
        } else {
          return {};
        }
      }
    }
    keys.push_back({key::kDown, false});
  }
  keys.push_back({key::kEsc, false});
  answer.graded = static_cast<int>(answer.fields.size());
  return answer;
}

DrillView FormView(const fw::DrillValues& values) {
  DrillView v = CommonView(values);
  // The ten compound names of the set (their labels and names only: the formulas typed beside
  // them are not part of it), under the key guide and the columns' captions.
  static const std::string kCaption = "化　合　物";
  v.signature = [guide = KeyGuideNames(values)](const Machine& m) {
    if (!AllShown(m, guide) || !Has(pc98::RowText(m, formdrill::kCaptionRow), kCaption.c_str()))
      return std::string();
    std::string names;
    for (int left = 1; left <= formdrill::kQuestions / 2; ++left)
      for (const int n : {left, left + formdrill::kQuestions / 2})
        for (int c = formdrill::QuestionCol(n); c < formdrill::FieldCol(n) - 2; ++c) {
          const TextCell& cell = m.cell(c, formdrill::FieldRow(n));
          names += static_cast<char>(cell.code >> 8);
          names += static_cast<char>(cell.code & 0xFF);
        }
    return names;
  };
  AnswerOnProblemScreens(v, FormAnswer);
  v.visit_in = pc98::key::kHelp;
  v.visit_out = pc98::key::kEsc;
  return v;
}

}  // namespace

}  // namespace fuzz

FUZZ_DEFINE_VIEW(formdrill, FormView)

/*
 * Looks up a drill's view by name and supplies the building blocks views are made from. CommonView
 * fills the places shared by the views, NumberedProblems then sets the signature and problem
 * number readers, and AnswerOnProblemScreens wraps a solver so that it runs only where that
 * signature is non-empty. The last step copies the signature, so it has to come after
 * NumberedProblems.
 */
#include "drill_views.h"

#include "platform/headless/headless.h"

namespace fuzz {

DrillView ViewFor(const fw::DrillEntry& drill) {
  const std::string name = drill.name;
  // Tested before the lookup, because a match calls values() to feed the view's maker.
  if (!drill.values)
    throw NoView("drill \"" + name +
                 "\" gives no values to read its screen by: define it with "
                 "FW_DEFINE_DRILL (framework/drill_entry.h)");
  for (const ViewEntry& view : AllViews())
    if (name == view.drill) return view.make(drill.values());
  const std::string file = "tools/drillfuzz/" + name + "_view.cpp";
  throw NoView("the fuzzer has no view of drill \"" + name + "\": add " + file +
               " (where its screens show the problem and its score, and how its right answers "
               "are worked out, as the other drills' views do), ending with FUZZ_DEFINE_VIEW(" +
               name + ", ...)");
}

DrillView CommonView(const fw::DrillValues& values) {
  DrillView v;
  v.score_row = values.score_row;
  v.score_right_col = values.score_right_col;
  v.score_suffix = values.score_suffix;
  v.message_row = values.message_row;
  v.points = values.points;
  v.new_problem = {values.new_problem.text, values.new_problem.at.col, values.new_problem.at.row};
  v.quit_question = {fw::kQuitQuestion, values.quit_drill_phase.col, values.message_row};
  return v;
}

std::vector<FixedText> KeyGuideNames(const fw::DrillValues& values) {
  std::vector<FixedText> names;
  for (const fw::KeyGuideEntry& e : values.key_guide)
    names.emplace_back(e.key_name, e.key_col, fw::kKeyGuideKeyRow);
  return names;
}

bool AllShown(const pc98::Machine& m, const std::vector<FixedText>& texts) {
  for (const FixedText& t : texts)
    if (!t.ShownOn(m)) return false;
  // An empty list counts as not shown, so a drill without key guide entries gets an empty
  // signature on every screen.
  return !texts.empty();
}

void NumberedProblems(DrillView& v, const fw::DrillValues& values) {
  const int row = values.heading.row;
  // The guide names are built once and held by the lambda, which therefore doesn't depend on
  // `values` staying alive.
  v.signature = [row, guide = KeyGuideNames(values)](const pc98::Machine& m) {
    const std::string head = pc98::RowText(m, row);
    return AllShown(m, guide) && Has(head, "第") && Has(head, "問") ? head : std::string();
  };
  v.problem_number = [row](const pc98::Machine& m) {
    return NumberAfterDai(pc98::RowText(m, row));
  };
}

void AnswerOnProblemScreens(DrillView& v, std::function<RightAnswer(const pc98::Machine&)> solve) {
  v.right_answer = [sig = v.signature, solve = std::move(solve)](const pc98::Machine& m) {
    return sig(m).empty() ? RightAnswer() : solve(m);
  };
}

}  // namespace fuzz

// The drill list of a drillsim built to show that scenarios see the graphics plane: its only
// drill is a qtydrill that draws the red cursor box one dot to the right of its field, with
// every text, attribute and other line of the screen as qtydrill draws them.
#include "drillsim/drill_list.h"

#include <memory>

#include "qtydrill/qtydrill.h"

namespace {

// One dot in the problem screen's world units: 400 units over 640 dots.
constexpr double kOneDot = 400.0 / 640.0;

class CursorBoxOneDotRight : public qtydrill::QtyDrill {
 public:
  using QtyDrill::QtyDrill;

 protected:
  // The given cell's yellow fill keeps its place: the cursor box never visits it.
  fw::FieldFrame FieldRect(int wx, int wy) const override {
    fw::FieldFrame f = QtyDrill::FieldRect(wx, wy);
    if (Given(wx, wy)) return f;
    f.x1 += kOneDot;
    f.x2 += kOneDot;
    return f;
  }
};

std::unique_ptr<fw::Drill> Make(pc98::Machine& m) {
  return std::make_unique<CursorBoxOneDotRight>(m);
}

}  // namespace

namespace drills {
const std::vector<DrillEntry>& AllDrills() {
  static const std::vector<DrillEntry> list = {{"qtydrill", &Make}};
  return list;
}
}  // namespace drills

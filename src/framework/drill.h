// What the four drills share: start-up, the main loop with its outcomes, the quit
// confirmation and the hand-off, attribute bars and key rows, the title and start prompts,
// the problem pick, the problem-screen frame pieces and the problem-end messages. Each drill
// derives from Drill, hands it its own values (DrillValues) and its built-in records, and
// supplies its steps (LoadTables, MakeProblem, ProblemScreen, AnswerLoop) and its pool.
// Routines keep the names the drills were designed with and read their parameters from
// members set just before the call (KX1..KK2 for AttrBar).
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/random.h"
#include "runtime/real.h"
#include "runtime/records.h"

namespace fw {

using rt::Sng;

struct Place {
  int col = 0, row = 0;
};
// A rectangle in units of a screen's window: the frame of an answer field, where the cursor
// box goes.
struct FieldFrame {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// A band on the message row (or another named row): `cells` cells from `col`, high value
// `hi` (twice the colour code: pc98::attr::High), low value 5 (pc98::attr::kBandLow).
struct BandSpec {
  int cells = 0, col = 0, hi = 0;
};
// A message piece: text (UTF-8 in the tables), place, band; blank = number of blanks written
// from column 0 of the row first (0: none).
struct MessageSpec {
  const char* text = "";
  Place at;
  BandSpec band;
  int blank = 0;
};

// A fixed text of a screen: place, text (UTF-8 in the tables), colour.
struct FixedText {
  int col, row;
  const char* text;
  int color;
};

struct KeyGuideEntry {
  double x1, y1, x2, y2;  // box, world units of the screen's window
  int box_color;
  const char* caption;
  int caption_col, caption_color;
  const char* key_name;
  int key_col;
  BandSpec band;  // on row 1
};

// The question every drill asks before it ends on f·1 (UTF-8).
inline constexpr const char* kQuitQuestion = "終了してよろしいですか（Ｙ／Ｎ）";
// The rows of the key guide: the captions, and under them the keys' names in their bands.
inline constexpr int kKeyGuideCaptionRow = 0, kKeyGuideKeyRow = 1;
// The colour of the band the score is shown in.
inline constexpr int kScoreBandColor = pc98::color::kYellow;

// The per-drill values of the framework's tables.
struct DrillValues {
  // Quit confirmation.
  Place quit_drill_phase{};  // the title phase always uses (22,18)
  int quit_blanks{};         // 55 or 70

  // Title.
  bool reset_imon{};
  int frame_color{};
  double band_x1{}, band_y1{}, band_x2{}, band_y2{};
  int band_color{};
  long pause_before_glyphs{};  // 0: none
  int glyph_count{}, glyph_x0{}, glyph_dx{}, glyph_y{};
  int glyph_fg{}, glyph_bg{};
  long pause_after_glyph{};  // 0: none
  int intro_lines{}, intro_col{};
  long pause_after_char{};
  int space_prompt_hi{};  // 12 yellow, 8 green

  // Problem pick.
  bool seed_with_sum{};  // hours + minutes + seconds (qtydrill), else seconds
  int draw_extra{};      // n = pool size + draw_extra (formdrill: 0)
  int draws_per_call{};  // 1, or 10 in formdrill

  // Problem screen frame.
  Place heading{};  // where the problem-number heading ("第N問") starts; none: (0,0)
  std::vector<KeyGuideEntry> key_guide{};
  int score_right_col{}, score_row{};
  const char* score_suffix = "";  // "　点" or "点"

  // Problem end.
  int message_row{};
  MessageSpec legend{};  // text empty: the drill has none
  long retype_pause{};
  int points{};
  long pause_after_right{};
  long pause_before_all_correct{};
  MessageSpec all_correct{};
  long pause_after_all_correct{};
  MessageSpec new_problem{};
  MessageSpec all_done{};
  long pause_not_all_right{};

  // formdrill sets the text colour to 4 (green) right after the pick clears the screen.
  bool pick_green_at_clear = false;
};

// The pick's draw: floor(u * n + 0.5) in single precision, clamped to 1..mmax.
int PickDraw(Sng u, int n, int mmax);
// The first takeable entry at or below `mno`, going down and wrapping from 1 to mmax; 0 when
// a whole round finds none.
int SearchDown(int mno, int mmax, const std::function<bool(int)>& takeable);

// What the answer step ends with; MainLoop acts on it.
enum class Outcome { kProblemFinished, kNextSet, kHelpLeft, kIonTableLeft };

class Drill {
 public:
  Drill(pc98::Machine& machine, const DrillValues& values, std::vector<rt::RecordTable> records);
  virtual ~Drill() = default;

  // The whole program: start-up, title, problems until an ending (never returns normally).
  [[noreturn]] void MainLoop();
  // The drill's own values (where it shows its score and messages, its points), for tools
  // that read its screen.
  const DrillValues& values() const { return values_; }

 protected:
  // --- the drill's steps ---
  virtual void LoadTables() = 0;
  virtual void MakeProblem() = 0;  // starts with ProblemPick(), ends with Pause(10000)
  virtual void ProblemScreen() = 0;
  virtual Outcome AnswerLoop() = 0;
  virtual void AfterTitle() {}  // formdrill: LoadExclusions

  // --- the drill's pool, for ProblemPick ---
  virtual int PoolSize() const = 0;            // MMAX (MAX)
  virtual bool Takeable(int entry) const = 0;  // SUMI = 0 (and the drill's own rule)
  virtual void MarkUsed(int entry) = 0;
  virtual void ClearProblemRecords() = 0;  // empties the per-problem records
  virtual void AfterPickCount() {}         // coefdrill: MODE, IMISS, MON
  virtual void BuildPicked() {}            // formdrill: make question MONDAI after a mark

  // --- the cursor box over the answer fields: each drill draws it over the frame of the field
  // its cursor is on, and puts that frame back ---
  virtual void DrawCursorBox() {}
  virtual void EraseCursorBox() {}
  void CursorBoxOn(const FieldFrame& f);   // the box in red
  void CursorBoxOff(const FieldFrame& f);  // the frame in white again
  // One cursor move: the box put back, `step` taken, the box drawn where it leads.
  void MoveCursor(const std::function<void()>& step);

  // --- framework routines ---
  void ScreenSetup();
  void QuitConfirm();
  [[noreturn]] void HandOff();
  void AttrBar();  // KX1 cells of row KX2 from column KX3, attribute KK1*16+KK2
  void Pause(long n);
  void TitleScreen();
  void SpacePrompt();
  void KanaLockCheck();
  // The head of MakeProblem: clear, count, empty the records, MakingNotice, seed, draw,
  // search and mark (draws_per_call times). Ends the drill through AllDoneExit if a search
  // finds nothing takeable.
  void ProblemPick();
  void MakingNotice();  // box and "問題を作成しています"; window (0,0)-(80,20)
  // Seeds the generator from the time of day: the sum of hours, minutes and seconds where
  // the drill's values say seed_with_sum, else the seconds.
  void SeedFromClock();
  // MNO, the pool entry of the last draw, as an index into the drill's tables.
  int PickedEntry() const;
  // Whether the pool still holds a takeable entry: the end test of a drill whose next pick
  // may take any of them.
  bool AnyTakeable() const;
  // A screen drawn from scratch by coefdrill and formdrill: both planes cleared, the graphics
  // mode selected again, the whole view port, a window of the given size over the text
  // cells, the display-mode register.
  void FreshScreen(double window_width, double window_height);
  void KeyGuideBoxes();  // coefdrill/formdrill draw boxes and texts apart
  void KeyGuideTexts();
  void KeyGuide();                               // boxes, then texts
  void ScoreDisplay();                           // the score the drill keeps (Score) at its place
  virtual Sng Score() const { return TOKUTEN; }  // coefdrill: MTEN
  void RoundingHint();
  void QuitNote();
  void GradingLegend();  // blanking, text and band of the legend
  // The drill's pause before it, its blanking, text and band, then the pause after it.
  void AllCorrectMessage();
  void NewProblemPrompt();  // waits for RETURN held alone, then IOK = 1
  // The wait of a help screen that only ESC leaves: key characters until one arrives while
  // ESC is held alone.
  void HelpExitWait();
  [[noreturn]] void AllDoneExit();

  // --- small helpers for every drill ---
  // A fixed UTF-8 text as Shift-JIS, converted on its first use and kept.
  const std::string& Sj(const std::string& utf8);
  // Writes a fixed UTF-8 text (through Sj) at a place in a colour.
  void Say(int col, int row, const std::string& utf8, int color);
  void SaySjis(int col, int row, const std::string& sjis, int color);
  void SayAll(std::initializer_list<FixedText> texts);  // each through Say, in order
  void Band(int row, const BandSpec& b);                // through AttrBar
  void Blank(int row, int count);  // count blanks from column 0 in the text colour
  void ShowMessage(const MessageSpec& msg);
  // Polls until a byte arrives and returns it.
  uint8_t WaitKey();
  // A full-width text of a whole number: its digits without sign, "０".."９".
  static std::string FullWidthNumber(long n);
  bool Row(const pc98::KeyTest& test);  // its key pressed, by one KeyMatrixRow read

  pc98::Machine& m_;
  const DrillValues& values_;
  rt::Records records_;
  rt::Random rnd_;

  // Program-wide framework state, under the drills' names.
  Sng PPP = 0;
  Sng IMON = 0;
  Sng TOKUTEN = 0;
  Sng IOK = 0;
  Sng MNO = 0;
  Sng IKEY = 0;
  int MONDAI = 0;  // formdrill: questions made so far in the set
  int KX1 = 0, KX2 = 0, KX3 = 0, KK1 = 0, KK2 = 0;

 private:
  std::map<std::string, std::string> sjis_;  // the cache behind Sj
};

}  // namespace fw

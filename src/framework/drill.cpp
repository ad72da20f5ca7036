/*
 * Runs a drill from screen set-up and title into an endless round of picking a problem, drawing it
 * and running the answer step, with the derived class supplying those steps through virtual calls.
 * The loop has no exit of its own: the run ends in HandOff, reached by a yes to the quit question
 * or by a pick that finds nothing takeable. PPP tells the quit question which phase it interrupts,
 * and MNO and MONDAI carry the pick to the derived class. Fixed texts go through Sj to the screen,
 * and bands through KX1..KK2 to AttrBar.
 */
#include "framework/drill.h"

#include "runtime/sjis.h"

namespace fw {

namespace {

using namespace pc98::color;
namespace held = pc98::held;
using pc98::attr::High;

// Bytes of the keys that answer the quit question; ﾝ and ﾐ are what Y and N give under the
// KANA lock.
bool IsYesKey(uint8_t b) { return b == 'Y' || b == 'y' || b == 0xDD; }
bool IsNoKey(uint8_t b) { return b == 'N' || b == 'n' || b == 0xD0; }

constexpr int kTitleQuitCol = 22, kTitleQuitRow = 18;

}  // namespace

// With n = 41 and mmax = 39, u = 0.5 gives floor(21.0) = 21, while u = 0.999999 gives 41 and is
// cut to 39. Any n above mmax therefore favours the last entry.
int PickDraw(Sng u, int n, int mmax) {
  int mno = static_cast<int>(rt::Floor(u * Sng(n) + Sng(0.5)).f());
  if (mno > mmax) mno = mmax;
  // Pool entries count from 1, and SearchDown started at 0 would step into negative numbers
  // instead of wrapping.
  if (mno == 0) mno = 1;
  return mno;
}

// Bounded to mmax tests, so each entry is tried once at most. In a pool of 10 with only 7 free, a
// start at 1 tries 1, 10, 9, 8 and 7.
int SearchDown(int mno, int mmax, const std::function<bool(int)>& takeable) {
  for (int steps = 0; steps < mmax; ++steps) {
    if (takeable(mno)) return mno;
    mno = mno - 1;
    if (mno == 0) mno = mmax;
  }
  return 0;
}

// The values are held by reference and must outlive the drill; the records are moved in.
Drill::Drill(pc98::Machine& machine, const DrillValues& values,
             std::vector<rt::RecordTable> records)
    : m_(machine), values_(values), records_(std::move(records)) {}

void Drill::MainLoop() {
  ScreenSetup();
  // Armed before the title so that the quit question works there too; PPP must already hold the
  // phase when it is asked.
  m_.ArmQuit([this] { QuitConfirm(); });
  PPP = 0;
  TitleScreen();
  AfterTitle();
  PPP = 1;
  bool make = true;
  for (;;) {
    if (make) MakeProblem();
    ProblemScreen();
    const Outcome outcome = AnswerLoop();
    // After kHelpLeft and kIonTableLeft no pick is made, so the same problem is drawn again.
    make = outcome == Outcome::kProblemFinished || outcome == Outcome::kNextSet;
  }
}

// ------------------------------------------------------------ start-up and endings

void Drill::ScreenSetup() {
  m_.SetConsoleRows(20);
  m_.SetScrollArea(0, 19);
  m_.Screen(0, 0, 0, 1);
  m_.View(0, 0, 639, 199);
  m_.Cls();
  m_.GCls();
  m_.Color(kWhite);
}

void Drill::QuitConfirm() {
  // The interrupted work gets its text position, colour and bar parameters back after N.
  const pc98::TextState text = m_.SaveText();
  // The Band below overwrites these, and the interrupted routine may have set them for an AttrBar
  // it has yet to call.
  const int kx1 = KX1, kx2 = KX2, kx3 = KX3, kk1 = KK1, kk2 = KK2;

  // After the title only the column comes from quit_drill_phase; the row is message_row, whatever
  // quit_drill_phase.row says.
  const Place at = PPP == 0 ? Place{kTitleQuitCol, kTitleQuitRow}
                            : Place{values_.quit_drill_phase.col, values_.message_row};
  Blank(at.row, values_.quit_blanks);
  m_.Locate(at.col, at.row);
  m_.Print(Sj(kQuitQuestion));
  Band(at.row, BandSpec{32, at.col, High(kMagenta)});
  for (;;) {
    const uint8_t k = WaitKey();
    if (IsYesKey(k)) HandOff();
    if (IsNoKey(k)) break;
  }
  Blank(at.row, values_.quit_blanks);
  // The position may lie just past a text that filled its row (column 80), which no Locate
  // can name: put it back as it was.
  m_.RestoreText(text);
  KX1 = kx1, KX2 = kx2, KX3 = kx3, KK1 = kk1, KK2 = kk2;
}

void Drill::HandOff() { m_.HandOff(); }

// ------------------------------------------------------------ bars, rows, pauses

void Drill::AttrBar() { m_.PaintAttr(KX2, KX3, KX1, static_cast<uint8_t>(KK1 * 16 + KK2)); }

void Drill::Pause(long n) { m_.Pause(n); }

void Drill::CursorBoxOn(const FieldFrame& f) { m_.Box(f.x1, f.y1, f.x2, f.y2, kRed); }

void Drill::CursorBoxOff(const FieldFrame& f) { m_.Box(f.x1, f.y1, f.x2, f.y2, kWhite); }

// The erase must come before the step, because both box routines work on the field the cursor is
// on at that moment.
void Drill::MoveCursor(const std::function<void()>& step) {
  EraseCursorBox();
  step();
  DrawCursorBox();
}

bool Drill::Row(const pc98::KeyTest& test) { return m_.Row(test); }

// ------------------------------------------------------------ title

void Drill::TitleScreen() {
  const DrillValues& v = values_;
  if (v.reset_imon) IMON = 0;
  m_.Screen(0, 0, 0, 1);
  m_.Box(70, 5, 540, 199, v.frame_color);
  m_.Out68(0x08);
  m_.BoxFill(v.band_x1, v.band_y1, v.band_x2, v.band_y2, v.band_color);
  if (v.pause_before_glyphs > 0) Pause(v.pause_before_glyphs);
  // Records are read in sequence: first glyph_count character codes, then intro_lines texts. A
  // LoadTables that reads on starts behind them, so the order of the calls here must match the
  // order of the records.
  for (int i = 1; i <= v.glyph_count; ++i) {
    const int jis = records_.ReadInt();
    m_.Kanji(v.glyph_x0 + v.glyph_dx * (i - 1), v.glyph_y, static_cast<uint16_t>(jis), v.glyph_fg,
             v.glyph_bg);
    if (v.pause_after_glyph > 0) Pause(v.pause_after_glyph);
  }
  for (int i = 1; i <= v.intro_lines; ++i) {
    const std::vector<std::string> chars = rt::Chars(records_.ReadText());
    for (size_t j = 0; j < chars.size(); ++j) {
      // Each character is placed two columns on, which takes the intro to be all full-width; lines
      // stand on rows 8, 10 and so on.
      m_.Locate(v.intro_col + 2 * static_cast<int>(j), 8 + 2 * (i - 1));
      m_.Color(kWhite);
      m_.Print(chars[j]);
      Pause(v.pause_after_char);
    }
  }
  LoadTables();
  SpacePrompt();
  KanaLockCheck();
}

void Drill::SpacePrompt() {
  m_.Color(kWhite);
  m_.Locate(25, 18);
  m_.Print(Sj("スペ－スキ－を押して下さい"));
  KX1 = 26, KX2 = 18, KX3 = 25, KK1 = values_.space_prompt_hi, KK2 = pc98::attr::kBlinkingBandLow;
  AttrBar();
  // A byte from another key only leads to another wait, since the test is on the key matrix and
  // not on the byte.
  do {
    WaitKey();
  } while (!Row(held::kSpace));
}

void Drill::KanaLockCheck() {
  while (Row(held::kKanaLock)) {
    // IKEY lets the first pass draw the message; later passes only poll the lock.
    if (IKEY != 1) {
      m_.Cls();
      m_.GCls();
      m_.Locate(16, 10);
      m_.Print(Sj("カナｋｅｙがセットしてあります。解除して下さい。"));
      KX1 = 48, KX2 = 10, KX3 = 16, KK1 = High(kRed), KK2 = pc98::attr::kBandLow;
      AttrBar();
      IKEY = 1;
    }
  }
}

// ------------------------------------------------------------ problem pick

void Drill::ProblemPick() {
  m_.Cls();
  m_.GCls();
  if (values_.pick_green_at_clear) m_.Color(kGreen);
  IMON = IMON + 1;
  IOK = 0;
  AfterPickCount();
  ClearProblemRecords();
  MakingNotice();

  // Reseeding at each pick means that two picks with the same seed draw the same number. They
  // still differ, because the first entry is marked and SearchDown moves on to the next free one
  // below.
  SeedFromClock();

  const int mmax = PoolSize();
  MONDAI = 0;
  for (int d = 0; d < values_.draws_per_call; ++d) {
    // A pool with nothing takeable ends the drill rather than searching forever.
    const int mno = SearchDown(PickDraw(rnd_.Next(), mmax + values_.draw_extra, mmax), mmax,
                               [this](int entry) { return Takeable(entry); });
    if (mno == 0) AllDoneExit();
    // MNO and MONDAI are set before BuildPicked, which relies on them, and the entry is marked
    // before the next draw so that it can be passed over.
    MNO = mno;
    MONDAI = MONDAI + 1;
    MarkUsed(mno);
    BuildPicked();
  }
}

void Drill::SeedFromClock() {
  const pc98::TimeOfDay t = m_.Time();
  // At 10:20:30 the sum gives 60 and the seconds alone give 30; the sum is at most 141.
  const int seed = values_.seed_with_sum ? t.hours + t.minutes + t.seconds : t.seconds;
  rnd_.Seed(static_cast<int16_t>(seed));
}

int Drill::PickedEntry() const { return static_cast<int>(MNO.f()); }

bool Drill::AnyTakeable() const {
  for (int n = 1; n <= PoolSize(); ++n)
    if (Takeable(n)) return true;
  return false;
}

void Drill::MakingNotice() {
  // The window makes one unit one text cell, so the box can be given in columns and rows around
  // the text.
  m_.Window(0, 0, 80, 20);
  m_.Box(25, 8, 55, 11, kWhite);
  m_.Color(kGreen);
  m_.Locate(30, 9);
  m_.Print(Sj("問題を作成しています"));
}

// ------------------------------------------------------------ problem screen frame

void Drill::FreshScreen(double window_width, double window_height) {
  m_.Cls();
  m_.GCls();
  m_.Screen(0, 0, 0, 1);
  m_.View(0, 0, 639, 199);
  m_.Window(0, 0, window_width, window_height);
  m_.Out68(0x08);
}

void Drill::KeyGuideBoxes() {
  for (const KeyGuideEntry& e : values_.key_guide) m_.Box(e.x1, e.y1, e.x2, e.y2, e.box_color);
}

void Drill::KeyGuideTexts() {
  for (const KeyGuideEntry& e : values_.key_guide) {
    Say(e.caption_col, kKeyGuideCaptionRow, e.caption, e.caption_color);
    Say(e.key_col, kKeyGuideKeyRow, e.key_name, kWhite);
    Band(kKeyGuideKeyRow, e.band);
  }
  // Each entry already ends in white; this sets the colour when the guide is empty.
  m_.Color(kWhite);
}

void Drill::KeyGuide() {
  KeyGuideBoxes();
  KeyGuideTexts();
}

void Drill::ScoreDisplay() {
  // A score is shown as it stands: one that went below zero (which only a fault can do) keeps
  // its sign rather than passing for the positive score of its digits.
  const long score = static_cast<long>(Score().d());
  const std::string text =
      (score < 0 ? Sj("－") : "") + FullWidthNumber(score) + Sj(values_.score_suffix);
  const int width = rt::DisplayWidth(text);
  const int start = values_.score_right_col + 1 - width;
  m_.Locate(start, values_.score_row);
  m_.Print(text);
  Band(values_.score_row, BandSpec{width, start, High(kScoreBandColor)});
}

void Drill::RoundingHint() {
  Say(6, 18, "答は小数点以下第２位を四捨五入し第１位まで求めよ", kWhite);
  Band(18, BandSpec{48, 6, High(kWhite)});
}

void Drill::QuitNote() {
  m_.Box(275, 85, 305, 95, kYellow);
  Say(56, 17, "終了", kCyan);
  Say(55, 18, "ｆ・１", kWhite);
  Band(18, BandSpec{6, 55, High(kMagenta)});
}

// ------------------------------------------------------------ problem end

void Drill::GradingLegend() {
  if (values_.legend.text[0] != '\0') ShowMessage(values_.legend);
}

void Drill::AllCorrectMessage() {
  if (values_.pause_before_all_correct > 0) Pause(values_.pause_before_all_correct);
  ShowMessage(values_.all_correct);
  if (values_.pause_after_all_correct > 0) Pause(values_.pause_after_all_correct);
}

void Drill::NewProblemPrompt() {
  ShowMessage(values_.new_problem);
  do {
    WaitKey();
  } while (!Row(held::kReturn));
  // ProblemPick sets IOK back to 0.
  IOK = 1;
}

void Drill::AllDoneExit() {
  ShowMessage(values_.all_done);
  WaitKey();
  HandOff();
}

// ------------------------------------------------------------ helpers

const std::string& Drill::Sj(const std::string& utf8) {
  // The reference stays valid while further texts are added, since a std::map does not move its
  // entries.
  auto it = sjis_.find(utf8);
  if (it == sjis_.end()) it = sjis_.emplace(utf8, rt::Sjis(utf8)).first;
  return it->second;
}

void Drill::Say(int col, int row, const std::string& utf8, int color) {
  SaySjis(col, row, Sj(utf8), color);
}

void Drill::SaySjis(int col, int row, const std::string& sjis, int color) {
  m_.Locate(col, row);
  m_.Color(color);
  m_.Print(sjis);
}

void Drill::HelpExitWait() {
  do {
    WaitKey();
  } while (!Row(held::kEsc));
}

void Drill::SayAll(std::initializer_list<FixedText> texts) {
  for (const FixedText& t : texts) Say(t.col, t.row, t.text, t.color);
}

void Drill::Band(int row, const BandSpec& b) {
  KX1 = b.cells, KX2 = row, KX3 = b.col, KK1 = b.hi, KK2 = pc98::attr::kBandLow;
  AttrBar();
}

void Drill::Blank(int row, int count) {
  m_.Locate(0, row);
  m_.Print(std::string(static_cast<size_t>(count), ' '));
}

// The text takes the colour last set. The band comes after it because printing gives the cells the
// attribute of the text colour.
void Drill::ShowMessage(const MessageSpec& msg) {
  if (msg.blank > 0) Blank(msg.at.row, msg.blank);
  m_.Locate(msg.at.col, msg.at.row);
  m_.Print(Sj(msg.text));
  if (msg.band.cells > 0) Band(msg.at.row, msg.band);
}

uint8_t Drill::WaitKey() {
  for (;;) {
    if (const std::optional<uint8_t> b = m_.Inkey()) return *b;
  }
}

std::string Drill::FullWidthNumber(long n) {
  // Both 24 and -24 give ２４, so a caller that needs the sign writes it itself, as ScoreDisplay
  // does.
  if (n < 0) n = -n;
  return rt::ToFullWidth(std::to_string(n));
}

}  // namespace fw

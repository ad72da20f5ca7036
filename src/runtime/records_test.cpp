/*
 * Checks how table lines are split into items, how items are read as text or numbers, and how the
 * cursor moves and fails. The tests share one set of tables, but each gets a fresh copy with the
 * cursor at the first item. The last test covers the faults themselves, their numbers and
 * messages.
 */
#include "runtime/records.h"

#include <gtest/gtest.h>

#include "runtime/fault.h"
#include "runtime/sjis.h"

namespace rt {
namespace {

// Gives 0 when the action raises nothing; exceptions of other types pass through and fail the
// test.
int FaultOf(auto&& action) {
  try {
    action();
  } catch (const Fault& f) {
    return f.number();
  }
  return 0;
}

class RecordsTest : public ::testing::Test {
 protected:
  Records records_{{
      {"TITLE", {"&H323D, &h2121,&HFFFF", "化学"}},
      {"EMPTY", {}},
      {"SUBST", {" 水素 , H2 , 2 ", "\"  a, b \", x y ,\"塩化 水素\"  ", "36.5,,-2.5,\t7\t"}},
  }};
};

TEST_F(RecordsTest, ReadsItemsInOrderAcrossLinesAndTables) {
  EXPECT_EQ(records_.ReadInt(), 0x323D);
  EXPECT_EQ(records_.ReadSng().f(), 0x2121);
  // 0xFFFF is above 0x7FFF, so 65536 is subtracted; as plain 65535 it would be clamped to 32767.
  EXPECT_EQ(records_.ReadInt(), -1) << "&HFFFF is the 16-bit word -1";
  EXPECT_EQ(records_.ReadText(), Sjis("化学"));
  EXPECT_EQ(records_.ReadText(), Sjis("水素")) << "the empty table is passed over";
}

TEST_F(RecordsTest, QuotesKeepBlanksAndCommasAndPlainItemsAreTrimmed) {
  records_.Restore("SUBST");
  const char* expected[] = {"水素",      "H2",   "2", "  a, b ", "x y",
                            "塩化 水素", "36.5", "",  "-2.5",    "7"};
  for (const char* item : expected) EXPECT_EQ(Utf8(records_.ReadText()), item);
}

TEST_F(RecordsTest, ReadsNumbers) {
  records_.Restore("SUBST");
  // Skips the six text items, so the next one is 36.5.
  for (int i = 0; i < 6; ++i) records_.ReadText();
  EXPECT_EQ(records_.ReadSng().f(), 36.5f);
  EXPECT_EQ(records_.ReadDbl(), 0.0) << "an empty item reads 0";
  EXPECT_EQ(records_.ReadInt(), -3) << "half away from zero";
  EXPECT_EQ(records_.ReadDbl(), 7.0);
}

TEST_F(RecordsTest, RestoreMovesTheCursorAndBadReadsRaiseFaults) {
  records_.Restore("SUBST");
  for (int i = 0; i < 10; ++i) records_.ReadText();
  EXPECT_EQ(FaultOf([&] { records_.ReadText(); }), kFaultOutOfData);
  // A read past the end raises its fault before the cursor moves, so repeating it gives the same
  // fault.
  EXPECT_EQ(FaultOf([&] { records_.ReadSng(); }), kFaultOutOfData);
  records_.Restore("EMPTY");
  // An empty table starts at the same index as the table after it, so the read yields the first
  // item of SUBST.
  EXPECT_EQ(records_.ReadText(), Sjis("水素"));
  records_.Restore();
  EXPECT_EQ(records_.ReadInt(), 0x323D);
  EXPECT_EQ(FaultOf([&] { records_.Restore("NONE"); }), kFaultIllegalCall);
  EXPECT_EQ(records_.ReadSng().f(), 0x2121) << "a failed restore leaves the cursor";
}

TEST(FaultTest, RaisedFaultsCarryTheirNumberAndStandardMessage) {
  try {
    RaiseFault(kFaultFileNotFound);
    FAIL() << "RaiseFault returned";
  } catch (const Fault& f) {
    EXPECT_EQ(f.number(), 53);
    EXPECT_EQ(f.message(), Sjis("ファイルが見つからない"));
  }
  for (int n : {4, 5, 6, 9, 1, 250}) {
    try {
      RaiseFault(n);
    } catch (const Fault& f) {
      EXPECT_EQ(f.number(), n);
      EXPECT_FALSE(f.message().empty()) << n;
    }
  }
}

}  // namespace
}  // namespace rt

#include "runtime/fault.h"

#include "runtime/sjis.h"

namespace rt {

namespace {

// The standard message of each fault the system raises; numbers nobody raises share one.
const char* MessageOf(int number) {
  switch (number) {
    case kFaultOutOfData:
      return "ＤＡＴＡがない";
    case kFaultIllegalCall:
      return "関数の呼び出しが正しくない";
    case kFaultOverflow:
      return "オーバーフロー";
    case kFaultSubscript:
      return "添字が範囲外";
    case kFaultFileNotFound:
      return "ファイルが見つからない";
    default:
      return "定義されていないエラー";
  }
}

}  // namespace

void RaiseFault(int number) { throw Fault(number, Sjis(MessageOf(number))); }

}  // namespace rt

/*
 * Holds the drill's records as text and turns them into the lookup tables. ReadFormTables fills
 * the ions, labels and pair pool but leaves SUMI alone; ReadExclusions then marks the pairs never
 * asked, and Askable counts what is left. Ions are known by their position in the tables, which
 * ties the exclusion list to the order of the rows.
 */
#include "formdrill/form_tables.h"

#include "runtime/sjis.h"

namespace formdrill {

// Adding or moving an ion row shifts the numbers used under Exclusions: "8, 14, 0" bars calcium
// with hydrogen sulfate only while they are rows 8 and 14. Both ion tables hold 15 rows, the full
// capacity kIons.
std::vector<rt::RecordTable> FormRecords() {
  return {
      {"Title",
       {
           "&H323D, &H3358, &H3C30, &H244E, &H4E7D, &H3D2C",
           "陽イオンと陰イオンのイオン式を組み合わせて",
           "化合物の正しい化学式を作る練習をしてみよう。",
       }},
      // charge, name part, formula; a charge of 0 ends the table
      {"Cations",
       {
           R"(1, "水素", "Ｈ")",
           R"(1, "リチウム", "Ｌｉ")",
           R"(1, "ナトリウム", "Ｎａ")",
           R"(1, "カリウム", "Ｋ")",
           R"(1, "銀", "Ａｇ")",
           R"(1, "アンモニウム", "ＮＨ4")",
           R"(2, "マグネシウム", "Ｍｇ")",
           R"(2, "カルシウム", "Ｃａ")",
           R"(2, "バリウム", "Ｂａ")",
           R"(3, "アルミニウム", "Ａｌ")",
           R"(1, "銅（Ⅰ）", "Ｃｕ")",
           R"(2, "銅（Ⅱ）", "Ｃｕ")",
           R"(2, "鉄（Ⅱ）", "Ｆｅ")",
           R"(3, "鉄（Ⅲ）", "Ｆｅ")",
           R"(2, "亜鉛", "Ｚｎ")",
           R"(0, "", "")",
       }},
      // charge, compound-name part, ion name, formula; a charge of 0 ends the table
      {"Anions",
       {
           R"(1, "水酸化", "水酸化物", "ＯＨ")",
           R"(1, "塩化", "塩化物", "Ｃｌ")",
           R"(1, "臭化", "臭化物", "Ｂｒ")",
           R"(1, "ヨウ化", "ヨウ化物", "Ｉ")",
           R"(1, "フッ化", "フッ化物", "Ｆ")",
           R"(1, "硝酸", "硝酸", "ＮＯ3")",
           R"(1, "酢酸", "酢酸", "ＣＨ3ＣＯＯ")",
           R"(2, "硫化", "硫化物", "Ｓ")",
           R"(2, "硫酸", "硫酸", "ＳＯ4")",
           R"(2, "酸化", "酸化物", "Ｏ")",
           R"(2, "炭酸", "炭酸", "ＣＯ3")",
           R"(3, "リン酸", "リン酸", "ＰＯ4")",
           R"(1, "炭酸水素", "炭酸水素", "ＨＣＯ3")",
           R"(1, "硫酸水素", "硫酸水素", "ＨＳＯ4")",
           R"(2, "亜硫酸", "亜硫酸", "ＳＯ3")",
           R"(0, "", "", "")",
       }},
      {"QuestionLabels", {"①, ②, ③, ④, ⑤, ⑥, ⑦, ⑧, ⑨, ⑩"}},
      // a cation, the anions never asked with it, 0; a lone 0 ends the list
      {"Exclusions",
       {
           "1, 1, 10, 11, 13, 14, 0",
           "2, 8, 13, 14, 15, 0",
           "5, 1, 13, 14, 0",
           "6, 1, 10, 15, 0",
           "7, 4, 8, 12, 14, 15, 0",
           "8, 14, 0",
           "9, 13, 14, 0",
           "10, 11, 13, 14, 15, 0",
           "11, 5, 6, 7, 9, 11, 12, 13, 14, 15, 0",
           "12, 4, 12, 13, 14, 15, 0",
           "13, 5, 12, 14, 15, 0",
           "14, 4, 5, 11, 13, 14, 15, 0",
           "15, 13, 14, 15, 0",
           "0",
       }},
  };
}

int Polyatomic(const std::string& formula_sjis) {
  int capitals = 0;
  // Folding to half width turns each letter into one byte, so the range test works on Shift-JIS
  // text. Repeated elements count again: ＣＨ3ＣＯＯ has five capitals.
  for (char c : rt::ToHalfWidth(formula_sjis))
    if (c >= 'A' && c <= 'Z') ++capitals;
  return capitals > 1 ? 1 : 0;
}

void ReadFormTables(rt::Records& records, FormTables& t) {
  const std::string ion = rt::Sjis("イオン");
  // An ion table up to the charge that ends it: charge, name, (an anion's) name in the ion
  // table, formula.
  const auto read_ions = [&](const char* table, bool own_table_name, auto& K, auto& ION, auto& HYO,
                             auto& I, auto& TAGEN, int& count) {
    records.Restore(table);
    count = 0;
    for (int i = 1;; ++i) {
      const int charge = records.ReadInt();
      // The end row's texts stay unread; the next Restore repositions by table name, so they do no
      // harm.
      if (charge <= 0) break;
      K(i) = charge;
      ION(i) = records.ReadText();
      // A cation's name serves twice, 水素 giving 水素イオン. An anion needs its own, as 塩化 in a compound
      // becomes 塩化物イオン in the table.
      HYO(i) = (own_table_name ? records.ReadText() : ION(i)) + ion;
      I(i) = records.ReadText();
      TAGEN(i) = Polyatomic(I(i));
      count = i;
    }
  };
  read_ions("Cations", false, t.PK, t.PION, t.PIHYO, t.PI, t.PTAGEN, t.PIMAX);
  read_ions("Anions", true, t.MK, t.MION, t.MIHYO, t.MI, t.MTAGEN, t.MIMAX);
  int n = 0;
  for (int i = 1; i <= t.PIMAX; ++i) {
    for (int j = 1; j <= t.MIMAX; ++j) {
      // Pair n is (i - 1) * MIMAX + j, so cation 2 with anion 3 is pair 18. The 15 by 15 pairs
      // make 225, within kPairs.
      ++n;
      t.PBANTI(n) = i;
      t.MBANTI(n) = j;
    }
  }
  t.MAX = t.PIMAX * t.MIMAX;
  records.Restore("QuestionLabels");
  for (int q = 1; q <= kQuestions; ++q) t.TOI(q) = records.ReadText();
}

void ReadExclusions(rt::Records& records, FormTables& t) {
  records.Restore("Exclusions");
  while (true) {
    const int cation = records.ReadInt();
    if (cation <= 0) break;
    while (true) {
      const int anion = records.ReadInt();
      // This 0 ends one cation's list; a 0 in the cation's place ends the whole table.
      if (anion <= 0) break;
      t.SUMI(cation, anion) = 1;
    }
  }
}

// The exclusion list marks 54 of the 225 pairs, which leaves 171 before the first set.
int Askable(const FormTables& t) {
  int count = 0;
  for (int i = 1; i <= t.PIMAX; ++i)
    for (int j = 1; j <= t.MIMAX; ++j)
      if (t.SUMI(i, j) == 0) ++count;
  return count;
}

}  // namespace formdrill

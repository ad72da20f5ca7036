// Compound names and expected formulas of formdrill. A formula holds full-width letters,
// single-byte digits and the PC-98 one-column parentheses (HalfParen), never ASCII ones.
#pragma once

#include <string>
#include <string_view>

#include "formdrill/form_tables.h"
#include "runtime/sjis.h"

namespace formdrill {

// The one-column parentheses, the half glyphs 85 47h and 85 48h.
inline const std::string kParenOpen = rt::HalfGlyph('(');
inline const std::string kParenClose = rt::HalfGlyph(')');

// The name the student sees for cation p with anion m: the anion part first, except that
// the acids of hydrogen are named as acids ("硝酸", not 硝酸水素).
std::string CompoundName(const FormTables& t, int p, int m);
// The formula built from the charges by crossing them over: the count of each ion is the
// other's charge, polyatomic ions in parentheses when counted, no count of 1; acetate first.
std::string CrossRule(const FormTables& t, int p, int m);
// Columns on screen: 2 per two-byte character, 1 per single byte, 1 per HalfParen.
int FormulaWidth(std::string_view sjis);

}  // namespace formdrill

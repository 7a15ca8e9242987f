// Screen sizes and their diagonals in tenths of an inch, rounded half up:
// the native tests and the programs that check the diagonal as each
// image's compiler builds it read this one table.
#pragma once

namespace sysfacts::testing {

struct DiagonalCase {
    int widthMm, heightMm;
    long long tenths;
};

constexpr DiagonalCase kDiagonalCases[] = {
    {344, 194, 155},
    {527, 296, 238},
    {598, 336, 270},
    {160, 90, 72},
    {664, 366, 298},
    {0, 0, 0},
    {254, 0, 100},     // one dimension only
    {524, 175, 217},   // 217.4999991: just below the half
    {1949, 108, 769},  // 768.5000040: just above it
    // Exactly half a tenth in the double arithmetic: half up gives ...987,
    // rounding only what is more than half gives ...986.
    {1999960405, 53210, 787385987},
    // 51455516.3 inches; fused into one multiply-add (w*w + h*h rounded
    // once), the sum of squares gives .2.
    {1244021720, 400725387, 514555163},
};

}  // namespace sysfacts::testing

// Screen sizes and their diagonals in tenths of an inch, for the programs
// that check the diagonal as each image's compiler builds it. The last row
// is where a fused multiply-add (w*w + h*h rounded once) gives 51455516.2
// inches instead of 51455516.3.
#pragma once

namespace sysfacts::testing {

struct DiagonalCase {
    int widthMm, heightMm;
    long long tenths;
};

constexpr DiagonalCase kDiagonalCases[] = {
    {344, 194, 155}, {664, 366, 298},
    {524, 175, 217},   // 217.4999991: just below the half
    {1949, 108, 769},  // 768.5000040: just above it
    {0, 0, 0},        {1244021720, 400725387, 514555163},
};

}  // namespace sysfacts::testing

// The diagonal as this image's compiler builds it: every image gives the
// same tenths of an inch for every size (tests/display/diagonal_cases.h).
//   diagonal_check
#include "harness.h"

#include "display/diagonal.h"
#include "display/diagonal_cases.h"

int wmain() {
    for (const auto& row : sysfacts::testing::kDiagonalCases) {
        harness::ContextScope context("%d x %d mm", row.widthMm, row.heightMm);
        const long long tenths = sysfacts::diagonalTenthsOfInch(row.widthMm, row.heightMm);
        ok(tenths == row.tenths, "%d x %d mm: %lld tenths of an inch, expected %lld", row.widthMm, row.heightMm, tenths,
           row.tenths);
    }
    return finish();
}

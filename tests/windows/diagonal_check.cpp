// The diagonal as this image's compiler builds it: every image gives the
// same tenths of an inch for every size. The large row is where a fused
// multiply-add (w*w + h*h rounded once) gives 51455516.2 inches, not .3.
//   diagonal_check
#include "harness.h"

#include "display/diagonal.h"

int wmain() {
    struct Row {
        int widthMm, heightMm;
        long long tenths;
    };
    const Row rows[] = {
        {344, 194, 155}, {664, 366, 298}, {524, 175, 217}, {1949, 108, 769}, {0, 0, 0},
        {1244021720, 400725387, 514555163},
    };
    for (const Row& row : rows) {
        harness::ContextScope context("%d x %d mm", row.widthMm, row.heightMm);
        harness::checkEqual(static_cast<long long>(sysfacts::diagonalTenthsOfInch(row.widthMm, row.heightMm)),
                            row.tenths, "tenths of an inch");
    }
    return harness::finish();
}

#include "display/diagonal.h"

#include "platform/float_environment.h"

#include <cmath>

namespace sysfacts {
namespace {

constexpr double kInchesPerMm = 0.0393700787402;
// 10 to the power 1: one decimal, the precision the text is written with.
constexpr double kScale = 10.0;

}  // namespace

// Never inlined: the environment scope puts back the caller's whole x87
// environment, tag word included, which is sound only where no x87 register
// is live across it, as at a call's boundary. (Inlined into getScreenInch's
// body, the DLL hung when a host had set another precision.)
[[gnu::noinline]] std::int64_t diagonalTenthsOfInch(int widthMm, int heightMm) {
    platform::FloatEnvironmentScope environment;
    double width = widthMm, height = heightMm;
    platform::floatingPointFence(width);
    platform::floatingPointFence(height);
    const double diagonalMm = std::sqrt(height * height + width * width);
    const double x = diagonalMm * kInchesPerMm * kScale;
    double f = std::floor(x);
    if (x - f >= 0.5) f += 1;  // half up
    std::int64_t tenths = static_cast<std::int64_t>(f);
    platform::floatingPointFence(tenths);
    return tenths;
}

}  // namespace sysfacts

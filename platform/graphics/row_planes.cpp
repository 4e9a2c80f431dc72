#include "platform/graphics/row_planes.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/span.h"

namespace platform::graphics {
namespace {

using span::kColorFractionBits;
using span::kTexelFractionBits;

constexpr double kTexelOne = double(int64_t(1) << kTexelFractionBits);
constexpr double kColorOne = double(1 << kColorFractionBits);

constexpr int kMaxFineBits = 52;
constexpr int kFineRangeBits = 61;
// The double evaluation's relative error, generously: three roundings of
// 2^-53 each, and the rounding to fixed point.
constexpr double kDoubleError = 0x1p-50;

}  // namespace

int32_t ToColorFixed(double value) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    value = std::clamp(value, -kColorLimit, kColorLimit);
    return static_cast<int32_t>(RoundToInt(value * kColorOne)) + (1 << (kColorFractionBits - 1));
}

int32_t ToColorStep(double perPixel) {
    if (!std::isfinite(perPixel)) {
        return 0;
    }
    return static_cast<int32_t>(RoundToInt(std::clamp(perPixel, -256.0, 256.0) * kColorOne));
}

int64_t ToTexelFixed(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return RoundToInt(std::clamp(value, -kTexelLimit, kTexelLimit) * kTexelOne);
}

void SteppedPlane::Start(const Plane& plane, double limit, int fixedBits, double maxX, double maxY, int64_t firstRow,
                         bool enabled) {
    m_Plane = plane;
    const double bound = std::fabs(plane.base) + std::fabs(plane.dx) * maxX + std::fabs(plane.dy) * maxY;
    m_Stepped = enabled && bound <= limit;
    if (!m_Stepped) {
        return;
    }
    // Every partial sum stays below 2^kFineRangeBits fine units.
    const int fineBits = std::min(kMaxFineBits, kFineRangeBits - std::ilogb(bound + 1.0) - 1);
    m_Shift = fineBits - fixedBits;
    const double one = std::ldexp(1.0, fineBits);
    m_Dx = RoundToInt(plane.dx * one);
    m_Dy = RoundToInt(plane.dy * one);
    m_Row = RoundToInt(plane.base * one) + m_Dy * firstRow;
    // Each fine coefficient is off by at most one unit, so a value at most by
    // 1 + maxX + maxY; the double evaluation by bound * kDoubleError.
    m_Margin = int64_t(bound * one * kDoubleError) + int64_t(maxX + maxY) + 4;
    m_Stepped = m_Shift >= 1 && m_Margin < (int64_t(1) << (m_Shift - 1));
}

}  // namespace platform::graphics

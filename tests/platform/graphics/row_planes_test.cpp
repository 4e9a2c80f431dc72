// Attribute planes stepped down the rows in integers against the same
// planes evaluated in double precision at every pixel: equal fixed-point
// values wherever the stepped plane answers, also at values placed right at
// the fixed point's rounding boundaries, and an answer for nearly every row.
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>

#include "platform/graphics/row_planes.h"
#include "platform/graphics/span.h"

namespace {

using platform::graphics::Plane;
using platform::graphics::SteppedPlane;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRows = 6;

struct PlaneKind {
    const char* name;
    double limit;
    int fixedBits;
    double range;     // values around the chosen pixel
    double gradient;  // largest step per pixel
};

const PlaneKind kKinds[] = {
    {"texel coordinate", platform::graphics::kTexelLimit, platform::graphics::span::kTexelFractionBits, 2048.0, 4.0},
    {"colour level", platform::graphics::kColorLimit, platform::graphics::span::kColorFractionBits, 255.0, 0.25},
};

// The fixed-point value the double evaluation gives.
int64_t Evaluated(const PlaneKind& kind, const Plane& plane, int x, int y) {
    if (kind.fixedBits == platform::graphics::span::kTexelFractionBits) {
        return platform::graphics::ToTexelFixed(plane.At(x, y));
    }
    return platform::graphics::ToColorFixed(plane.At(x, y));
}

int64_t Stepped(const PlaneKind& kind, const SteppedPlane& plane, int x, int y) {
    if (kind.fixedBits == platform::graphics::span::kTexelFractionBits) {
        return platform::graphics::TexelAt(plane, x, x, y);
    }
    return platform::graphics::ColorAt(plane, x, x, y);
}

// Planes with gradients that binary fractions do not hold, through a value
// at a pixel that lies exactly on (or a unit or so beside) a boundary where
// the fixed point rounds up or down, compared on a few rows from there.
TEST(SteppedPlane, GivesTheDoubleEvaluationsValuesAlsoAtRoundingBoundaries) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const PlaneKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int compared = 0;
        int differing = 0;
        int steppedAtBoundary = 0;
        for (int i = 0; i < 20000; ++i) {
            const int x = int(random() % (kWidth - 8));
            const int y = int(random() % (kHeight - kRows));
            Plane plane;
            plane.dx = unit(random) * kind.gradient / 3.0;
            plane.dy = unit(random) * kind.gradient / 7.0;
            // value = (k + 1/2 + nudge / 2^30) fixed-point units at (x, y)
            const double unitSize = std::ldexp(1.0, -kind.fixedBits);
            const double k = std::floor(unit(random) * kind.range / unitSize);
            const double nudge = double(int(random() % 5) - 2);
            const double value = (k + 0.5 + nudge * 0x1p-30) * unitSize;
            plane.base = value - plane.dx * x - plane.dy * y;
            SteppedPlane stepped;
            stepped.Start(plane, kind.limit, kind.fixedBits, kWidth, kHeight, y, true);
            ASSERT_TRUE(stepped.Stepped());
            for (int row = y; row < y + kRows; ++row) {
                for (int column = x; column < x + 8; column += 3) {
                    int64_t unused = 0;
                    steppedAtBoundary += row == y && column == x && stepped.At(column, &unused);
                    ++compared;
                    differing += Stepped(kind, stepped, column, row) != Evaluated(kind, plane, column, row);
                }
                stepped.NextRow();
            }
        }
        EXPECT_EQ(0, differing) << "of " << compared;
        // Values a 2^-30 unit from a boundary are not told apart from it.
        EXPECT_EQ(0, steppedAtBoundary);
    }
}

// Away from the boundaries nearly every row is stepped; planes whose values
// leave the fixed point's range, and disabled ones, are not.
TEST(SteppedPlane, StepsNearlyEveryRowOfPlanesWithinTheirRange) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const PlaneKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int rows = 0;
        int steppedRows = 0;
        for (int i = 0; i < 2000; ++i) {
            Plane plane{unit(random) * kind.range / 4.0, unit(random) * kind.range / (4.0 * kWidth),
                        unit(random) * kind.range / (4.0 * kHeight)};
            SteppedPlane stepped;
            stepped.Start(plane, kind.limit, kind.fixedBits, kWidth, kHeight, 0, true);
            ASSERT_TRUE(stepped.Stepped());
            for (int row = 0; row < kHeight; row += 1) {
                int64_t value = 0;
                const int x = int(random() % kWidth);
                if (stepped.At(x, &value)) {
                    ++steppedRows;
                    EXPECT_EQ(Evaluated(kind, plane, x, row), Stepped(kind, stepped, x, row));
                }
                ++rows;
                stepped.NextRow();
            }
            SteppedPlane disabled;
            disabled.Start(plane, kind.limit, kind.fixedBits, kWidth, kHeight, 0, false);
            EXPECT_FALSE(disabled.Stepped());
            SteppedPlane beyond;
            beyond.Start(Plane{kind.limit, plane.dx, plane.dy}, kind.limit, kind.fixedBits, kWidth, kHeight, 0, true);
            EXPECT_FALSE(beyond.Stepped());
        }
        EXPECT_GT(steppedRows, rows - rows / 1000);
    }
}

}  // namespace

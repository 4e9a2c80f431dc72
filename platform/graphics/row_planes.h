// The rasteriser's attribute planes: a colour channel, a texture coordinate
// or depth as a linear function of the pixel position, and its values at
// the first pixel of each row in the spans' fixed point.
#pragma once

#include <cstdint>

#include "platform/graphics/span.h"

namespace platform::graphics {

// Rounds half away from zero, as std::llround does, without the library call;
// callers keep the value well inside the int64_t range.
inline int64_t RoundToInt(double value) {
    return static_cast<int64_t>(value < 0.0 ? value - 0.5 : value + 0.5);
}

// Texture coordinates beyond this many texels are held there, so that the
// fixed-point stepping cannot overflow.
constexpr double kTexelLimit = 1048576.0;
// Colour levels and steps are held within a few times the 0..255 range: inside
// a triangle the plane never leaves the vertex colours' range, and a span is
// never longer than 255 levels' worth of steps, so the 16.16 sums cannot
// overflow even for slivers whose gradients are huge.
constexpr double kColorLimit = 1024.0;

// An attribute as a linear function of the pixel position.
struct Plane {
    double base = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double At(double x, double y) const { return base + dx * x + dy * y; }
};

// A colour level in the spans' 16.16 fixed point (biased by half a level, so
// that the spans' truncation rounds), and a step per pixel.
int32_t ToColorFixed(double value);
int32_t ToColorStep(double perPixel);
// A texel coordinate in the spans' 40.24 fixed point.
int64_t ToTexelFixed(double value);

// A plane stepped down the rows in integers, in fine units of 2^-fineBits
// (as many bits as the plane's range leaves in 62). A row's value in fine
// units is within a known margin of what the evaluation in double precision
// gives (the double's roundings, the fine coefficients' rounding and the
// rounding to fixed point together), so wherever it lies farther than that
// from a rounding boundary both round to the same fixed-point value; the rare
// rows nearer one are evaluated in double precision.
class SteppedPlane {
public:
    // Stepped only when enabled and every value within the pixels x in 0 ..
    // maxX, y in 0 .. maxY stays within limit, so that the fixed-point
    // conversion never clamps; fixedBits are the fixed-point value's
    // fraction bits; the first row is firstRow.
    void Start(const Plane& plane, double limit, int fixedBits, double maxX, double maxY, int64_t firstRow,
               bool enabled);
    bool Stepped() const { return m_Stepped; }
    const Plane& Evaluated() const { return m_Plane; }
    // The fixed-point value at pixel x of the current row; false when the
    // row's value lies too near a rounding boundary to tell.
    bool At(int64_t x, int64_t* value) const {
        const int64_t fine = m_Row + m_Dx * x;
        const int64_t half = int64_t(1) << (m_Shift - 1);
        const int64_t offset = (fine & ((half << 1) - 1)) - half;
        if (offset <= m_Margin && offset >= -m_Margin) {
            return false;
        }
        *value = (fine + half) >> m_Shift;
        return true;
    }
    void NextRow() { m_Row += m_Dy; }

private:
    Plane m_Plane;
    bool m_Stepped = false;
    int m_Shift = 1;       // fine units per fixed-point unit, a power of two
    int64_t m_Dx = 0;      // per pixel, fine units
    int64_t m_Dy = 0;      // per row
    int64_t m_Row = 0;     // the value at x = 0 on the current row
    int64_t m_Margin = 0;  // fine units around a rounding boundary left to the double evaluation
};

// The plane's value at pixel x (px) of row py, as ToColorFixed or
// ToTexelFixed of its evaluation in double precision gives it: inline, as
// every row of a primitive asks for them.
inline int32_t ColorAt(const SteppedPlane& plane, int64_t x, double px, double py) {
    int64_t value = 0;
    if (plane.Stepped() && plane.At(x, &value)) {
        return static_cast<int32_t>(value) + (1 << (span::kColorFractionBits - 1));
    }
    return ToColorFixed(plane.Evaluated().At(px, py));
}

inline int64_t TexelAt(const SteppedPlane& plane, int64_t x, double px, double py) {
    int64_t value = 0;
    if (plane.Stepped() && plane.At(x, &value)) {
        return value;
    }
    return ToTexelFixed(plane.Evaluated().At(px, py));
}

}  // namespace platform::graphics

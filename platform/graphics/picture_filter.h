// Pictures resampled for textures: the bilinear stretch to another size and
// the halving from one mip level to the next. The rows are worked in SSE2 or
// AVX2 lanes where the build and the processor have them (chosen at run
// time, as the rasteriser's spans are), or in plain loops; every path gives
// the same texels. Part of the D3DX loader, so also of the Windows build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::graphics {

using UINT = unsigned int;

// The vector lanes the rows are worked in.
enum class FilterLanes {
    Plain,
    Sse2,
    Avx2
};

// The widest lanes this build and processor offer.
FilterLanes BestFilterLanes();

// A picture's texels at some size, 0xAARRGGBB row by row.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint32_t> texels;

    uint32_t At(UINT x, UINT y) const { return texels[size_t(y) * width + x]; }
};

// Lanes the processor lacks fall back to the best it has.
//
// The picture filtered bilinearly to width x height into *out, whose buffer
// is reused: target texel centres map onto the picture's,
// (x + 0.5) * scale - 0.5, held inside the picture, and each channel is
// rounded to nearest (halves up).
void StretchPicture(const Picture& source, UINT width, UINT height, FilterLanes lanes, Picture* out);

// The next smaller mip level into *out (its buffer reused): each texel the
// rounded mean, (sum + 2) / 4, of the (up to) 2 x 2 texels it covers.
void HalvePicture(const Picture& source, FilterLanes lanes, Picture* out);

}  // namespace platform::graphics

// Run-time choices of the rasteriser, for tests and benchmarks: its span
// code (the plain loops, SSE2, or SSE2 with AVX2 or with AVX2 and AVX-512
// where the processor has them)
// and whether attribute planes are stepped down the rows in integers where
// that is exact. The program never changes them; the defaults are the
// fastest.
#pragma once

namespace platform::graphics {

enum class SpanPath {
    Plain,
    Sse2,
    Avx2,
    Avx512
};

// The widest path this build and processor offer.
SpanPath BestSpanPath();
// Chooses the span code; a path the processor lacks falls back to the best
// one it has. Call only while nothing draws.
void SetSpanPath(SpanPath path);
SpanPath CurrentSpanPath();

// With false, every row's attributes are evaluated in double precision; the
// pixels are the same either way. Call only while nothing draws.
void SetSteppedRows(bool stepped);
bool SteppedRows();

}  // namespace platform::graphics

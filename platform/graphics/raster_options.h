// Run-time choices of the rasteriser, for tests and benchmarks: which span
// code runs (the plain loops, SSE2, or SSE2 with AVX2 where the processor has
// it) and how many threads share the rows of a large triangle. The program
// never changes them; the defaults are the fastest choices.
#pragma once

namespace platform::graphics {

enum class SpanPath { Plain, Sse2, Avx2 };

// The widest path this build and processor offer.
SpanPath BestSpanPath();
// Chooses the span code; a path the processor lacks falls back to the best
// one it has. Call only while nothing draws.
void SetSpanPath(SpanPath path);
SpanPath CurrentSpanPath();

// Threads that share the rows of a large triangle: 1 draws everything on the
// calling thread, 0 restores the default (one per core, at most
// kMaxRasterThreads). Call only while nothing draws.
inline constexpr int kMaxRasterThreads = 8;
void SetRasterThreads(int threads);
int RasterThreads();

}  // namespace platform::graphics

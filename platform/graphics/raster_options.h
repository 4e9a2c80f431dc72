// Run-time choice of the rasteriser's span code, for tests and benchmarks:
// the plain loops, SSE2, or SSE2 with AVX2 where the processor has it. The
// program never changes it; the default is the fastest.
#pragma once

namespace platform::graphics {

enum class SpanPath { Plain, Sse2, Avx2 };

// The widest path this build and processor offer.
SpanPath BestSpanPath();
// Chooses the span code; a path the processor lacks falls back to the best
// one it has. Call only while nothing draws.
void SetSpanPath(SpanPath path);
SpanPath CurrentSpanPath();

}  // namespace platform::graphics

// The floor of a frame's work: clearing the back buffer and blending one
// full-frame picture over it by source alpha, in plain loops the compiler
// vectorises for this processor (floor.cpp is built with -O3 -march=native).
#pragma once

#include <cstddef>
#include <cstdint>

void FloorFrame(uint32_t* target, const uint32_t* picture, size_t count, uint32_t clearColor);

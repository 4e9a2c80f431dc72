// Shared helpers of the drawables tests: picture files written into a
// scratch folder, with the shared log capture and .FNT writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/fnt_file.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

// A width x height PNG filled with one 0xAARRGGBB colour. Returns the file's bytes.
std::vector<uint8_t> WritePng(const std::string& path, int width, int height, uint32_t color);
std::vector<uint8_t> WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);

// An 8 x 4 baseline JPEG of one colour (0x20C040), written to path. Returns its bytes.
std::vector<uint8_t> WriteSmallJpeg(const std::string& path);

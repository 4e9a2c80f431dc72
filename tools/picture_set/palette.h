// The colours the whole set shares, so every picture looks of one piece.
#pragma once

#include <cstdint>

namespace picture_set {

constexpr uint32_t kFieldGreen = 0xFF00A918;   // the program clears the field with it
constexpr uint32_t kLabelYellow = 0xFFF8D562;  // the program's label colour
constexpr uint32_t kAccentYellow = 0xFFFFD23F;
constexpr uint32_t kTrailYellow = 0xFFFFE650;
constexpr uint32_t kInk = 0xFF1A1A1A;
constexpr uint32_t kNavyDark = 0xFF0E1A36;
constexpr uint32_t kNavy = 0xFF16305F;
constexpr uint32_t kBlue = 0xFF2458B0;
constexpr uint32_t kBlueLight = 0xFF4C86E0;
constexpr uint32_t kRed = 0xFFD7263D;
constexpr uint32_t kGreenBright = 0xFF5EE05A;
constexpr uint32_t kOrange = 0xFFFF9F1C;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPaper = 0xFFF7F4EA;

}  // namespace picture_set

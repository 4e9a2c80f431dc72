// The numbers the world's parts share: the four modes, the three languages
// and the event ids of the push buttons.
#pragma once

constexpr int kSpringMode = 0;
constexpr int kVentilatorMode = 1;
constexpr int kRestMode = 2;
constexpr int kMovementMode = 3;
// No mode chosen yet: from the end of construction to the first pass.
constexpr int kNoMode = 255;

// The languages, in the order of every language entry's variants (and of the
// language manager's names). What a fourth language touches: docs/layout.md.
constexpr int kGerman = 0;
constexpr int kEnglish = 1;
constexpr int kTurkish = 2;
constexpr int kLanguageCount = 3;

constexpr int kStartEvent = 0;
constexpr int kStopEvent = 1;
constexpr int kStepEvent = 2;
constexpr int kLeftEvent = 5;
constexpr int kRightEvent = 6;
constexpr int kEndEvent = 10;
constexpr int kResetEvent = 11;
constexpr int kInfoEvent = 17;

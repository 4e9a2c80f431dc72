// The names a run's table gives its values, in the program's three languages
// (kGerman, kEnglish, kTurkish of simulation/world_ids.h), as UTF-8,
// with the spreadsheet conventions of each language. The mode names are the
// mode buttons' own texts; the other words are the recording's own.
#pragma once

#include <string_view>

// How a run ended, as its table's last line and the page's line say.
enum class eRunEnd {
    Hit,          // the balls touched
    ReachedPath,  // ball B rose to ball A's path
    LeftField,    // ball B left the field to the right
    Stop,         // halted with Stop
    StepEnd,      // a single step ran out
    Reset,        // reset (or a change of mode) while it ran
    ProgramEnd,   // the program ended while it ran
};
inline constexpr int kRunEndCount = 7;

struct sRunTexts {
    // A spreadsheet of the language reads these as the field separator and
    // the decimal sign.
    char separator;
    char decimal;
    std::string_view mode;
    std::string_view modeNames[4];  // by the world's mode number
    std::string_view mass;
    std::string_view startSpeed;     // px/s
    std::string_view springTension;  // px the spring is pressed down
    std::string_view angleRadians;
    std::string_view angleDegrees;
    std::string_view fanWidth;  // px
    std::string_view time;      // s
    std::string_view ballA;
    std::string_view ballB;
    // The first field of a run's last line, and what it says, by eRunEnd.
    std::string_view end;
    std::string_view ends[kRunEndCount];
    // The words of the set-up's line under the web page's picture.
    std::string_view lineSpeed;
    std::string_view lineMass;
    std::string_view lineTension;
    std::string_view lineAngle;
    std::string_view lineTime;
    // The web page's link to the last run's table.
    std::string_view tableLink;
};

// The texts of a language; anything but the three languages gives German,
// the program's first language.
const sRunTexts& RunTextsOf(int language);

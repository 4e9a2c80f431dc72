// The names a run's table gives its values, in the program's three languages
// (kGerman, kEnglish, kTurkish of simulation/world_ids.h), as UTF-8.
// They are the recording's own words: the program's on-screen texts are
// single-byte pictures' texts and stay as they are.
#pragma once

#include <string_view>

struct sRunTexts {
    std::string_view mode;
    std::string_view modeNames[4];  // by the world's mode number
    std::string_view mass;
    std::string_view startSpeed;     // px/s
    std::string_view springTension;  // px the spring is pressed down
    std::string_view angleRadians;
    std::string_view angleDegrees;
    std::string_view time;  // s
    std::string_view ballA;
    std::string_view ballB;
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

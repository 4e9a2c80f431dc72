// The words and sentences the pictures show, in German, English and Turkish
// (UTF-8, for Pango). The names of modes and controls are the ones the
// program's labels show in that language.
#pragma once

#include <string>
#include <vector>

namespace picture_set {

enum class Language {
    German,
    English,
    Turkish
};

struct InfoItem {
    std::string lead;  // shown in bold before the text; may be empty
    std::string text;
};

struct InfoSection {
    std::string heading;
    std::vector<InfoItem> items;
};

struct LanguageTexts {
    std::string suffix;  // appended to the base names: "", "E", "T"
    std::string subtitle;
    std::string start;
    std::string stop;
    std::string step;
    std::string reset;
    std::string infoHeading;
    std::string intro;
    InfoSection modes;
    InfoSection controls;
    InfoSection tryThis;
};

const LanguageTexts& Texts(Language language);

}  // namespace picture_set

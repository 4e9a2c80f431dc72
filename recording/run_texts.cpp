#include "recording/run_texts.h"

#include "simulation/world_ids.h"

namespace {

constexpr sRunTexts kGermanTexts = {
    "Modus",
    {"Feder", "Ventilator", "Zielschuss aus der Ruhe", "Zielschuss aus der Bewegung"},
    "Masse",
    "Startgeschwindigkeit (px/s)",
    "Federspannung (px)",
    "Abschusswinkel (rad)",
    "Abschusswinkel (°)",
    "Zeit (s)",
    "Kugel A",
    "Kugel B",
    "Startgeschwindigkeit",
    "Masse",
    "Federspannung",
    "Abschusswinkel",
    "Zeit",
    "Tabelle des letzten Laufs",
};

constexpr sRunTexts kEnglishTexts = {
    "Mode",
    {"spring", "fan", "goal stroke from rest", "goal stroke from movement"},
    "Mass",
    "Start speed (px/s)",
    "Spring tension (px)",
    "Launch angle (rad)",
    "Launch angle (°)",
    "Time (s)",
    "Ball A",
    "Ball B",
    "Start speed",
    "Mass",
    "Spring tension",
    "Launch angle",
    "Time",
    "Last run's table",
};

constexpr sRunTexts kTurkishTexts = {
    "Seçenek",
    {"Yay", "Vantilatör", "Her İki Top Hareketsiz", "Üstteki Top Hareketsiz"},
    "Kütle",
    "Başlangıç hızı (px/s)",
    "Yay gerginliği (px)",
    "Fırlatma açısı (rad)",
    "Fırlatma açısı (°)",
    "Zaman (s)",
    "Top A",
    "Top B",
    "Başlangıç hızı",
    "Kütle",
    "Yay gerginliği",
    "Fırlatma açısı",
    "Zaman",
    "Son deneyin tablosu",
};

}  // namespace

const sRunTexts& RunTextsOf(int language) {
    switch (language) {
        case kEnglish:
            return kEnglishTexts;
        case kTurkish:
            return kTurkishTexts;
        default:
            return kGermanTexts;
    }
}

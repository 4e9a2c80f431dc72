/*
 * Holds one constant table of names and number conventions per language and picks one by language
 * number. The header, row and ending texts and the set-up line all draw their words from here, so
 * a run's table stays in one language as long as its callers pass the same number.
 */
#include "recording/run_texts.h"

#include "simulation/world_ids.h"

namespace {

// The values are matched to the fields of sRunTexts by position alone, and most are strings, so
// two swapped entries would still compile. Mode names follow the world's mode numbers and endings
// follow the order of eRunEnd.
constexpr sRunTexts kGermanTexts = {
    ';',
    ',',
    "Modus",
    {"Modus Feder", "Modus Ventilator", "Modus Zielbrelk aus Ruhe", "Modus Zielbrelk aus Bewegung"},
    "Masse",
    "Startgeschwindigkeit (px/s)",
    "Federspannung (px)",
    "Abschusswinkel (rad)",
    "Abschusswinkel (°)",
    "Ventilatorbreite (px)",
    "Zeit (s)",
    "Kugel A",
    "Kugel B",
    "Ende",
    {"Treffer: die Kugeln haben sich berührt", "Kugel B hat die Bahn von Kugel A erreicht",
     "Kugel B hat das Feld verlassen", "Mit Stop angehalten", "Ende eines Schritts", "Zurückgesetzt",
     "Programm beendet"},
    "Startgeschwindigkeit",
    "Masse",
    "Federspannung",
    "Abschusswinkel",
    "Zeit",
    "Tabelle des letzten Laufs",
};

// A comma can separate the fields here because the decimal sign is a point; the other two
// languages write decimals with a comma and so need the semicolon.
constexpr sRunTexts kEnglishTexts = {
    ',',
    '.',
    "Mode",
    {"spring mode", "ventilator mode", "goal stroke from tranquillity", "goal stroke from movement"},
    "Mass",
    "Start speed (px/s)",
    "Spring tension (px)",
    "Launch angle (rad)",
    "Launch angle (°)",
    "Fan width (px)",
    "Time (s)",
    "Ball A",
    "Ball B",
    "End",
    {"Hit: the balls touched", "Ball B reached ball A's path", "Ball B left the field", "Halted with Stop",
     "End of a step", "Reset", "Program ended"},
    "Start speed",
    "Mass",
    "Spring tension",
    "Launch angle",
    "Time",
    "Last run's table",
};

constexpr sRunTexts kTurkishTexts = {
    ';',
    ',',
    "Seçenek",
    {"Yay Seçeneği", "Vantilatör Seçeneği", "Her İki Top Hareketsiz Seçeneği", "Üstteki Top Hareketsiz Seçeneği"},
    "Kütle",
    "Başlangıç hızı (px/s)",
    "Yay gerginliği (px)",
    "Fırlatma açısı (rad)",
    "Fırlatma açısı (°)",
    "Vantilatör genişliği (px)",
    "Zaman (s)",
    "Top A",
    "Top B",
    "Son",
    {"İsabet: toplar birbirine değdi", "Top B, Top A'nın yoluna ulaştı", "Top B alanı terk etti",
     "Durdur ile durduruldu", "Adımın sonu", "Sıfırlandı", "Program kapandı"},
    "Başlangıç hızı",
    "Kütle",
    "Yay gerginliği",
    "Fırlatma açısı",
    "Zaman",
    "Son deneyin tablosu",
};

}  // namespace

// The reference is to a constant that lasts as long as the program, so callers may hold on to it.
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

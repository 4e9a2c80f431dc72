// A language to start in, chosen before the program runs (the web page takes
// it from its address), and the language the program was showing when it
// ended (the web page says goodbye in it).
#pragma once

class cSimulation;

// Languages are the world's numbers (kGerman, kEnglish, kTurkish of
// simulation/world_ids.h); this one is none of them.
constexpr int kNoStartLanguage = -1;

// Remembers the language to start in; anything but the world's languages
// forgets the choice, and the program starts in German as ever.
void ChooseStartLanguage(int language);
int ChosenStartLanguage();

// Clicks the chosen language's radio button on the world's widgets, as the
// user would before the first pass; the first pass then switches the
// language. The cursor and the input target are left as they were. Nothing
// without a choice.
void ClickStartLanguage(cSimulation& world);

// Notes the language the world shows (before it is torn down).
void RememberShownLanguage(const cSimulation& world);
// The language noted last: German until a world was noted.
int ShownLanguage();

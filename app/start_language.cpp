/*
 * Keeps two separate numbers, the language chosen for the start and the one last shown, and
 * carries out the choice by sending a click through the ordinary mouse handlers.
 */
#include "app/start_language.h"

#include "core/globals.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/mouse.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

int g_startLanguage = kNoStartLanguage;
int g_shownLanguage = kGerman;

bool IsLanguage(int language) {
    return language >= 0 && language < kLanguageCount;
}

int RadioIndexOf(const cSimulation& world, int language) {
    switch (language) {
        case kEnglish:
            return world.m_EnglishRadioIndex;
        case kTurkish:
            return world.m_TurkishRadioIndex;
        default:
            return world.m_GermanRadioIndex;
    }
}

}  // namespace

void ChooseStartLanguage(int language) {
    g_startLanguage = IsLanguage(language) ? language : kNoStartLanguage;
}

int ChosenStartLanguage() {
    return g_startLanguage;
}

void ClickStartLanguage(cSimulation& world) {
    if (!IsLanguage(g_startLanguage) || !world.m_GUI) {
        return;
    }
    auto* radio = static_cast<cButton*>(world.m_GUI->m_Widgets[RadioIndexOf(world, g_startLanguage)]);
    if (!radio) {
        return;
    }
    // The mouse handlers take no arguments and work on these globals, so they are pointed at this
    // world for the click and put back afterwards.
    cGUI* const target = g_gui;
    const int32_t x = g_mouseX;
    const int32_t y = g_mouseY;
    g_gui = world.m_GUI;
    // The middle of the button, in the picture's pixels.
    g_mouseX = static_cast<int32_t>(radio->m_Position.x + radio->GetWidth() / 2.0f);
    // The cast drops the fraction: a top of 100 and a height of 25 give 112.
    g_mouseY = static_cast<int32_t>(radio->m_Position.y + radio->GetHeight() / 2.0f);
    OnMouseDown();
    OnMouseUp();
    g_gui = target;
    g_mouseX = x;
    g_mouseY = y;
}

void RememberShownLanguage(const cSimulation& world) {
    // A missing manager or an unknown language leaves the earlier note standing, so ShownLanguage
    // stays within the world's languages.
    if (world.m_LanguageManager && IsLanguage(world.m_LanguageManager->m_Language)) {
        g_shownLanguage = world.m_LanguageManager->m_Language;
    }
}

int ShownLanguage() {
    return g_shownLanguage;
}

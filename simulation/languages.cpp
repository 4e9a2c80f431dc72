// The language step: when another language radio button is checked, every
// label text and every picture that carries words is exchanged.
#include <utility>

#include "drawables/object.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/viewport.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

bool IsChecked(cGUI* gui, int index) {
    return static_cast<cButton*>(gui->m_Widgets[index])->m_Checked;
}

}  // namespace

void cSimulation::UpdateLanguage() {
    cLanguageManager& lm = *m_LanguageManager;
    bool changed = false;
    const std::pair<int, int> radios[] = {
        {kGerman, m_GermanRadioIndex},
        {kEnglish, m_EnglishRadioIndex},
        {kTurkish, m_TurkishRadioIndex},
    };
    for (const auto& [language, radio] : radios) {
        // The comparison with the stored language confines the exchange to the pass in which the
        // choice changes; with an unchanged choice the method ends right after this loop.
        if (IsChecked(m_GUI, radio) && lm.m_Language != language) {
            lm.m_Language = language;
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    const std::pair<int, int> texts[] = {
        {m_SpeedLabelText, m_SpeedLabelIndex},      {m_MassLabelText, m_MassLabelIndex},
        {m_GridLabelText, m_GridLabelIndex},        {m_ArrowsLabelText, m_ArrowsLabelIndex},
        {m_SpringModeText, m_SpringModeLabelIndex}, {m_VentilatorModeText, m_VentilatorModeLabelIndex},
        {m_RestModeText, m_RestModeLabelIndex},     {m_MovementModeText, m_MovementModeLabelIndex},
    };
    for (const auto& [text, label] : texts) {
        static_cast<cButton*>(m_GUI->m_Widgets[label])->m_Text = lm.GetText(text);
    }
    const std::pair<int, int> buttons[] = {
        {m_StepButtonEntry, m_StepButtonIndex},
        {m_StartButtonEntry, m_StartButtonIndex},
        {m_StopButtonEntry, m_StopButtonIndex},
        {m_ResetButtonEntry, m_ResetButtonIndex},
    };
    for (const auto& [entry, index] : buttons) {
        cObject* button = lm.GetObject(entry);
        // The variant replaces its predecessor in the same container slot, so the index stays
        // valid in all three languages. Where two languages share an object, as German and English
        // do for Start, the same pointer is written back.
        m_GUI->m_Widgets[index] = button;
        // A variant that was out of the container did not follow later changes of visibility, so
        // its state is set afresh: hidden while the info screen is shown.
        button->m_Visible = !m_InfoShown;
    }
    // The title and the info screen sit in the viewport's list, not among the widgets, and the
    // index is checked against the count before the slot is overwritten.
    if (m_TitleIndex < mainVP->m_Count) {
        mainVP->m_Objects[m_TitleIndex] = lm.GetObject(m_TitleEntry);
    }
    if (m_InfoScreenIndex < mainVP->m_Count) {
        cObject* screen = lm.GetObject(m_InfoScreenEntry);
        mainVP->m_Objects[m_InfoScreenIndex] = screen;
        screen->m_Visible = m_InfoShown;
    }
}

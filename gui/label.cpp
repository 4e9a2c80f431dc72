/*
 * Draws a text through a borrowed font and measures it anew on each request, so the rectangle the
 * mouse handlers test follows the current font and text. The radio and check variants add a
 * partner button and a kind of their own, by which the mouse handlers pass a click on.
 */
#include "gui/label.h"

#include "core/globals.h"
#include "drawables/font.h"

cLabel::cLabel(const char* text, cFont* font) : m_Font(font) {
    m_Text = text;
}

int cLabel::GetType() {
    return kLabelKind;
}

HRESULT cLabel::Draw() {
    if (m_Font && m_Text) {
        m_Font->DrawString(m_Position.x, m_Position.y, m_TextColor, m_Text);
    }
    return S_OK;
}

float cLabel::GetWidth() {
    int width = 0;
    int height = 0;
    MeasureText(&width, &height);
    return static_cast<float>(width);
}

float cLabel::GetHeight() {
    int width = 0;
    int height = 0;
    MeasureText(&width, &height);
    return static_cast<float>(height);
}

void cLabel::MeasureText(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!m_Font || !m_Text) {
        return;
    }
    // Both are zeroed again so that a failed call cannot leave a half-filled size.
    if (m_Font->GetTextExtent(m_Text, width, height) != S_OK) {
        *width = 0;
        *height = 0;
    }
}

cRadioLabel::cRadioLabel(const char* text, cRadioButton* radio) : cLabel(text, g_font12) {
    m_Partner = radio;
}

int cRadioLabel::GetType() {
    return kRadioLabelKind;
}

cCheckLabel::cCheckLabel(const char* text, cCheckButton* check) : cLabel(text, g_font12) {
    m_Partner = check;
}

int cCheckLabel::GetType() {
    return kCheckLabelKind;
}

// Texts of the interface: widgets without a picture that draw their text with
// a bitmap font. Radio and check labels act on the button beside them.
#pragma once

#include "gui/button.h"
#include <d3d9.h>

class cFont;

// Every label's text colour.
constexpr D3DCOLOR kLabelTextColor = 0xFFF8D562;

// A plain text; the mouse ignores it.
class cLabel : public cButton {
public:
    cLabel(const char* text, cFont* font);

    int GetType() override;
    // Draws m_Text at m_Position in m_TextColor; sets no transforms. Returns 0.
    HRESULT Draw() override;
    // The text's size as the font measures it; 0 without font or text.
    float GetWidth() override;
    float GetHeight() override;

    cFont* m_Font = nullptr;  // not owned
    D3DCOLOR m_TextColor = kLabelTextColor;

private:
    // Width and height of m_Text in pixels; (0, 0) when it cannot be measured.
    void MeasureText(int* width, int* height);
};

// The text beside a radio button; a click on it checks that radio button.
class cRadioLabel : public cLabel {
public:
    // Drawn with g_font12.
    cRadioLabel(const char* text, cRadioButton* radio);

    int GetType() override;
};

// The text beside a check box; a click on it toggles that check box.
class cCheckLabel : public cLabel {
public:
    // Drawn with g_font12.
    cCheckLabel(const char* text, cCheckButton* check);

    int GetType() override;
};

/*
 * Describes the world's controls as one JSON text: key, kind, state, rectangle and label, and for
 * sliders the value as well. PageControls writes the general fields, then walks kControls, and
 * AddControl finds each widget through the index that the world holds for it. The helpers append
 * to the same string, and its last character decides whether a comma is due, so an object or array
 * must be opened before its first entry and nothing may be added out of order.
 */
#include "app/page_controls.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "gui/button.h"
#include "gui/gui.h"
#include "gui/slider.h"
#include "platform/win32/text_encoding.h"
#include "recording/run_table.h"
#include "recording/run_texts.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"

namespace {

// Which slider a control is: its value, its unit and its decimals are those
// of the set-up's line under the picture.
enum class eSliderValue {
    None,
    Speed,
    Mass,
    Tension
};

// One row of the table. The member pointers name index fields of cSimulation rather than widgets,
// so one constant table serves whichever world is passed in.
struct sControl {
    std::string_view key;
    int cSimulation::*widget;
    int cSimulation::*label;  // the text beside it, or null
    std::string_view group;   // radio buttons: their group's key
    eSliderValue slider;
};

// The screen's reading order: the languages and Info along the top, the
// spring beside the launcher, then the panel below the field column by
// column, End last.
constexpr sControl kControls[] = {
    {"german", &cSimulation::m_GermanRadioIndex, &cSimulation::m_GermanLabelIndex, "language", eSliderValue::None},
    {"turkish", &cSimulation::m_TurkishRadioIndex, &cSimulation::m_TurkishLabelIndex, "language", eSliderValue::None},
    {"english", &cSimulation::m_EnglishRadioIndex, &cSimulation::m_EnglishLabelIndex, "language", eSliderValue::None},
    {"info", &cSimulation::m_InfoButtonIndex, nullptr, "", eSliderValue::None},
    {"spring", &cSimulation::m_SpringSliderIndex, nullptr, "", eSliderValue::Tension},
    {"speed", &cSimulation::m_SpeedSliderIndex, &cSimulation::m_SpeedLabelIndex, "", eSliderValue::Speed},
    {"mass", &cSimulation::m_MassSliderIndex, &cSimulation::m_MassLabelIndex, "", eSliderValue::Mass},
    {"left", &cSimulation::m_LeftButtonIndex, nullptr, "", eSliderValue::None},
    {"right", &cSimulation::m_RightButtonIndex, nullptr, "", eSliderValue::None},
    {"springMode", &cSimulation::m_SpringModeRadioIndex, &cSimulation::m_SpringModeLabelIndex, "mode",
     eSliderValue::None},
    {"restMode", &cSimulation::m_RestModeRadioIndex, &cSimulation::m_RestModeLabelIndex, "mode", eSliderValue::None},
    {"movementMode", &cSimulation::m_MovementModeRadioIndex, &cSimulation::m_MovementModeLabelIndex, "mode",
     eSliderValue::None},
    {"ventilatorMode", &cSimulation::m_VentilatorModeRadioIndex, &cSimulation::m_VentilatorModeLabelIndex, "mode",
     eSliderValue::None},
    {"start", &cSimulation::m_StartButtonIndex, nullptr, "", eSliderValue::None},
    {"stop", &cSimulation::m_StopButtonIndex, nullptr, "", eSliderValue::None},
    {"step", &cSimulation::m_StepButtonIndex, nullptr, "", eSliderValue::None},
    {"reset", &cSimulation::m_ResetButtonIndex, nullptr, "", eSliderValue::None},
    {"grid", &cSimulation::m_GridCheckIndex, &cSimulation::m_GridLabelIndex, "", eSliderValue::None},
    {"arrows", &cSimulation::m_ArrowsCheckIndex, &cSimulation::m_ArrowsLabelIndex, "", eSliderValue::None},
    {"end", &cSimulation::m_EndButtonIndex, nullptr, "", eSliderValue::None},
};

// These shape only the valueText of a slider; its plain value field is written by AddNumberField
// with up to six significant digits.
constexpr int kSpeedDecimals = 0;
constexpr int kMassDecimals = 2;
constexpr int kTensionDecimals = 0;

// Widget rectangles as the mouse handlers bound them: each edge truncated.
struct sBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The far edges are truncated from the sum, not from the size alone: x 10.6 with width 20.6 gives
// 10 to 31, where adding the truncated numbers would give 30.
sBox BoxAt(double x, double y, double width, double height) {
    return sBox{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width), static_cast<int>(y + height)};
}

sBox WidgetBox(cButton& widget) {
    return BoxAt(widget.m_Position.x, widget.m_Position.y, widget.GetWidth(), widget.GetHeight());
}

// Gives null for an index outside the widget list, which callers take as a control that does not
// exist. The cast is unchecked, so an index named in kControls must belong to a cButton.
cButton* WidgetAt(const cSimulation& world, int index) {
    if (index < 0 || index >= world.m_GUI->m_Count) {
        return nullptr;
    }
    return static_cast<cButton*>(world.m_GUI->m_Widgets[index]);
}

// The label texts are bytes that the bitmap font draws: Windows-1252, except
// three bytes that it draws as the Turkish letters the Turkish texts need.
struct sFontLetter {
    unsigned char byte;
    std::string_view utf8;
};
// In Windows-1252 these bytes are I, i and o with a grave accent, so converting them with the rest
// of the text would give the page the wrong letters.
constexpr sFontLetter kTurkishFontLetters[] = {
    {0xCC, "\xC4\xB0"},  // capital I with dot above
    {0xEC, "\xC4\xB1"},  // dotless i
    {0xF2, "\xC4\x9F"},  // g with breve
};

// Collects ordinary bytes in run and converts them together; only the three special letters are
// put in directly. The text must not be null, which AddControl checks first.
std::string Utf8FromLabelText(const char* text) {
    std::string utf8;
    std::string run;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        std::string_view letter;
        for (const sFontLetter& turkish : kTurkishFontLetters) {
            if (turkish.byte == byte) {
                letter = turkish.utf8;
            }
        }
        if (letter.empty()) {
            run += *c;
            continue;
        }
        // The bytes before the letter go out first to keep the order. For a, 0xEC, b the a is
        // converted here, the dotless i follows, and the b is converted at the return.
        utf8 += platform::win32::Utf8FromWindows1252(run);
        run.clear();
        utf8 += letter;
    }
    return utf8 + platform::win32::Utf8FromWindows1252(run);
}

void AddText(std::string& json, std::string_view text) {
    json += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters in the comparison below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            json += escaped;
        } else {
            json += c;
        }
    }
    json += '"';
}

void AddField(std::string& json, std::string_view name) {
    // Needs a string that is not empty. A text value ends in its closing quote, so a brace inside
    // it cannot be mistaken for a newly opened object.
    if (json.back() != '{') {
        json += ',';
    }
    AddText(json, name);
    json += ':';
}

void AddTextField(std::string& json, std::string_view name, std::string_view value) {
    AddField(json, name);
    AddText(json, value);
}

void AddNumberField(std::string& json, std::string_view name, double value) {
    AddField(json, name);
    // JSON has no notation for infinity or NaN, and a single one would make the whole text
    // unreadable to a parser.
    if (!std::isfinite(value)) {
        json += '0';
        return;
    }
    char number[32];
    // Relies on the C locale, in which the decimals follow a point as JSON demands. Large values
    // get an exponent, 1234567 becoming 1.23457e+06, which JSON allows.
    std::snprintf(number, sizeof number, "%.6g", value);
    json += number;
}

void AddBoolField(std::string& json, std::string_view name, bool value) {
    AddField(json, name);
    json += value ? "true" : "false";
}

void AddBoxField(std::string& json, std::string_view name, const sBox& box) {
    AddField(json, name);
    // The last two numbers are the right and bottom edges, not a width and a height.
    json += '[' + std::to_string(box.left) + ',' + std::to_string(box.top) + ',' + std::to_string(box.right) + ',' +
            std::to_string(box.bottom) + ']';
}

std::string_view KindOf(int kind) {
    switch (kind) {
        case kHorizontalSliderKind:
        case kVerticalSliderKind:
            return "slider";
        case kCheckBoxKind:
            return "checkbox";
        case kRadioButtonKind:
            return "radio";
        // Any kind not named above is reported as a button too.
        default:
            return "button";
    }
}

std::string_view RunOf(const cSimulation& world) {
    // Running is asked first and wins over m_Halted; setUp is what remains when neither is set.
    if (world.m_Running) {
        return "running";
    }
    return world.m_Halted ? "halted" : "setUp";
}

std::string_view EndOf(eHaltReason reason) {
    switch (reason) {
        case eHaltReason::Hit:
            return "contact";
        case eHaltReason::ReachedPath:
            return "reachedPath";
        case eHaltReason::LeftField:
            return "leftField";
        case eHaltReason::StepEnd:
            return "step";
        case eHaltReason::Stop:
            return "stopped";
        case eHaltReason::None:
            break;
    }
    return "none";
}

// The name and unit are views that own no text, so a value is meant to be used at once, while the
// run texts it was built from still exist.
struct sSliderValue {
    std::string_view name;
    std::string_view unit;
    double value = 0.0;
    double least = 0.0;
    double most = 0.0;
    int decimals = 0;
};

// Speed and mass report the slider's own value and limits, while the tension is worked out from
// the spring's rest. AddControl never passes None, which would be treated as the tension.
sSliderValue SliderValueOf(const cSimulation& world, cButton& slider, eSliderValue which, const sRunTexts& texts) {
    switch (which) {
        case eSliderValue::Speed:
            return {texts.lineSpeed,     " px/s",           slider.GetValue(),
                    slider.m_StartValue, slider.m_EndValue, kSpeedDecimals};
        case eSliderValue::Mass:
            return {texts.lineMass, "", slider.GetValue(), slider.m_StartValue, slider.m_EndValue, kMassDecimals};
        case eSliderValue::Tension:
        case eSliderValue::None:
            break;
    }
    // The spring's tension is how far its knob is pulled down from the rest,
    // in whole pixels as the passes read it.
    const double tension = world.m_SpringRest - static_cast<int>(slider.GetValue());
    // With a rest of 100 and a slider value of 60.7, the value is cut to 60 and the tension is 40.
    // The limits come from the track's length, not from the slider's start and end values.
    return {texts.lineTension, " px", tension, 0.0, static_cast<double>(slider.m_Range), kTensionDecimals};
}

// The knob's rectangle where presses take it (the track's start plus the
// offset), the whole track's extent, and the value in the page's words.
void AddSlider(std::string& json, const cSimulation& world, cButton& slider, eSliderValue which,
               const sRunTexts& texts) {
    const bool vertical = slider.GetType() == kVerticalSliderKind;
    const double x = slider.m_Position.x;
    const double y = slider.m_Position.y;
    const double width = slider.GetWidth();
    const double height = slider.GetHeight();
    // m_Value is the knob's distance along the track, in the same units as the position; GetValue,
    // used for the reported value, is a different quantity.
    const double offset = slider.m_Value;
    // The offset marks the knob's middle, hence the half size taken off along the track. A
    // horizontal slider at x 100 with width 20 and offset 50 has its knob from 140 to 160.
    const sBox knob = vertical ? BoxAt(x, y + offset - 0.5 * height, width, height)
                               : BoxAt(x + offset - 0.5 * width, y, width, height);
    // Half a knob is added at either end, so that the knob stays inside at both extremes: with a
    // range of 200 the same slider's track runs from 90 to 310.
    const sBox track = vertical ? BoxAt(x, y - 0.5 * height, width, slider.m_Range + height)
                                : BoxAt(x - 0.5 * width, y, slider.m_Range + width, height);
    const sSliderValue value = SliderValueOf(world, slider, which, texts);
    AddBoxField(json, "box", knob);
    AddBoxField(json, "track", track);
    AddBoolField(json, "vertical", vertical);
    AddNumberField(json, "x", x);
    AddNumberField(json, "y", y);
    AddNumberField(json, "offset", offset);
    AddNumberField(json, "range", slider.m_Range);
    AddTextField(json, "name", value.name);
    AddNumberField(json, "value", value.value);
    AddNumberField(json, "min", value.least);
    AddNumberField(json, "max", value.most);
    AddTextField(json, "valueText", FixedDecimals(value.value, value.decimals) + std::string(value.unit));
}

void AddControl(std::string& json, const cSimulation& world, const sControl& control, const sRunTexts& texts) {
    cButton* widget = WidgetAt(world, world.*control.widget);
    if (!widget) {
        return;
    }
    // The test looks at the text, not at the row's place in the table, so a first control that was
    // left out causes no stray comma.
    json += json.back() == '[' ? "{" : ",{";
    AddTextField(json, "key", control.key);
    AddTextField(json, "kind", KindOf(widget->GetType()));
    AddTextField(json, "group", control.group);
    AddBoolField(json, "visible", widget->m_Visible);
    AddBoolField(json, "checked", widget->m_Checked);
    // For a slider the box is the knob's rectangle; for other controls it is the whole widget.
    if (control.slider != eSliderValue::None) {
        AddSlider(json, world, *widget, control.slider, texts);
    } else {
        AddBoxField(json, "box", WidgetBox(*widget));
    }
    cButton* label = control.label ? WidgetAt(world, world.*control.label) : nullptr;
    // Without a label or its text both fields are absent, not empty, so a reader must not count on
    // them.
    if (label && label->m_Text) {
        AddBoxField(json, "label", WidgetBox(*label));
        AddTextField(json, "labelText", Utf8FromLabelText(label->m_Text));
    }
    json += '}';
}

}  // namespace

std::string PageControls(const cSimulation& world) {
    if (!world.m_GUI) {
        return "{}";
    }
    // The language decides which run texts are used, and German stands in while there is no
    // language manager.
    const int language = world.m_LanguageManager ? world.m_LanguageManager->m_Language : kGerman;
    const sRunTexts& texts = RunTextsOf(language);
    std::string json = "{";
    AddNumberField(json, "language", language);
    AddBoolField(json, "info", world.m_InfoShown);
    AddTextField(json, "run", RunOf(world));
    AddTextField(json, "end", EndOf(world.m_HaltReason));
    AddTextField(json, "modeGroup", texts.mode);
    AddField(json, "controls");
    // AddField stops after the colon, so the array is opened by hand; AddControl recognises this
    // bracket and puts no comma before the first object.
    json += '[';
    for (const sControl& control : kControls) {
        AddControl(json, world, control, texts);
    }
    json += "]}";
    return json;
}

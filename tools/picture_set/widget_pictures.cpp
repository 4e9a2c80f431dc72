#include "widget_pictures.h"

#include <cmath>
#include <string>

#include "palette.h"
#include "texts.h"

namespace picture_set {

namespace {

// Every widget keeps its outermost pixel ring clear: the sprite quad samples
// half a texel beyond each edge and wraps round to the opposite one.
//
// Push buttons are drawn at 0.6 and stand 150 x 50 pixels apart.
constexpr int kPushWidth = 220;
constexpr int kPushHeight = 64;
constexpr int kEndWidth = 40;
constexpr int kEndHeight = 34;
constexpr int kInfoSize = 56;
// Left and Right are drawn at 0.5, 60 pixels apart.
constexpr int kArrowWidth = 100;
constexpr int kArrowHeight = 76;
constexpr int kRadioSize = 24;
constexpr int kCheckSize = 28;
// The slider knob must be 25 pixels wide; the track frame is the same quad
// stretched about 8.25 times along the track.
constexpr int kKnobWidth = 25;
constexpr int kKnobHeight = 32;
// The spring slider stands at x 387: 28 pixels wide centres it on the spring.
constexpr int kSpringKnobWidth = 28;
constexpr int kSpringKnobHeight = 20;

// A push button's outline is 2.5 wide; this inset puts its outer edge one
// pixel inside the picture.
constexpr double kButtonOutline = 2.5;
constexpr double kButtonInset = 1.0 + kButtonOutline / 2.0;
constexpr double kButtonDrop = 3.0;

enum class Icon {
    Play,
    Stop,
    Step,
    Reset
};

// The shared body of every push button: a blue rounded block that sinks in
// when pressed. Returns the vertical centre of its face.
double DrawButtonBody(cairo_t* cr, double w, double h, double radius, bool pressed) {
    const double inset = kButtonInset;
    const double drop = kButtonDrop;
    const double bodyH = h - inset * 2.0 - drop;
    const double top = pressed ? inset + drop : inset;
    if (!pressed) {
        RoundedRect(cr, inset, inset + drop, w - 2.0 * inset, bodyH, radius);
        SetColor(cr, 0xFF08112A);
        cairo_fill(cr);
    }
    FillVerticalGradient(cr, inset, top, w - 2.0 * inset, bodyH, radius, pressed ? kNavy : kBlueLight,
                         pressed ? kNavyDark : kNavy);
    if (!pressed) {
        // Gloss on the upper half.
        cairo_save(cr);
        RoundedRect(cr, inset, top, w - 2.0 * inset, bodyH, radius);
        cairo_clip(cr);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0.0, top, 0.0, top + bodyH / 2.0);
        AddColorStop(gloss, 0.0, 0x55FFFFFF);
        AddColorStop(gloss, 1.0, 0x00FFFFFF);
        cairo_rectangle(cr, 0.0, top, w, bodyH / 2.0);
        cairo_set_source(cr, gloss);
        cairo_fill(cr);
        cairo_pattern_destroy(gloss);
        cairo_restore(cr);
    }
    RoundedRect(cr, inset, top, w - 2.0 * inset, bodyH, radius);
    SetColor(cr, pressed ? kAccentYellow : kNavyDark);
    cairo_set_line_width(cr, kButtonOutline);
    cairo_stroke(cr);
    return top + bodyH / 2.0;
}

void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (icon) {
        case Icon::Play:
            cairo_move_to(cr, cx - 9.0, cy - 13.0);
            cairo_line_to(cr, cx + 13.0, cy);
            cairo_line_to(cr, cx - 9.0, cy + 13.0);
            cairo_close_path(cr);
            SetColor(cr, kGreenBright);
            break;
        case Icon::Stop:
            RoundedRect(cr, cx - 11.0, cy - 11.0, 22.0, 22.0, 3.0);
            SetColor(cr, 0xFFFF4B5C);
            break;
        case Icon::Step:
            cairo_move_to(cr, cx - 13.0, cy - 12.0);
            cairo_line_to(cr, cx + 5.0, cy);
            cairo_line_to(cr, cx - 13.0, cy + 12.0);
            cairo_close_path(cr);
            cairo_rectangle(cr, cx + 7.0, cy - 12.0, 6.0, 24.0);
            SetColor(cr, kAccentYellow);
            break;
        case Icon::Reset: {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 10.5, -0.35 * M_PI, 1.35 * M_PI);
            SetColor(cr, kOrange);
            cairo_set_line_width(cr, 5.0);
            cairo_stroke(cr);
            // Arrow head at the open end, pointing clockwise.
            const double a = -0.35 * M_PI;
            const double ex = cx + 10.5 * std::cos(a);
            const double ey = cy + 10.5 * std::sin(a);
            cairo_move_to(cr, ex + 8.0, ey - 4.0);
            cairo_line_to(cr, ex - 2.0, ey + 9.0);
            cairo_line_to(cr, ex - 6.0, ey - 7.0);
            cairo_close_path(cr);
            break;
        }
    }
    cairo_fill_preserve(cr);
    SetColor(cr, 0xAA000000);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

Canvas DrawPushButton(const std::string& word, Icon icon, bool pressed) {
    Canvas canvas(kPushWidth, kPushHeight);
    cairo_t* cr = canvas.Context();
    const double midY = DrawButtonBody(cr, kPushWidth, kPushHeight, 14.0, pressed);
    DrawIcon(cr, icon, 38.0, midY);
    TextStyle style;
    style.bold = true;
    style.pixels = 31.0;
    style.color = kWhite;
    DrawTextCentered(cr, 137.0, midY, word, style);
    return canvas;
}

Canvas DrawEndButton(bool pressed) {
    Canvas canvas(kEndWidth, kEndHeight);
    cairo_t* cr = canvas.Context();
    // The 1.5 wide outline's outer edge one pixel inside; pressed sinks by 1.5.
    const double outline = 1.5;
    const double inset = 1.0 + outline / 2.0;
    const double sink = 1.5;
    const double top = inset + (pressed ? sink : 0.0);
    const double w = kEndWidth - 2.0 * inset;
    const double h = kEndHeight - 2.0 * inset - sink;
    FillVerticalGradient(cr, inset, top, w, h, 8.0, pressed ? 0xFFA0162A : 0xFFF04A5E,
                         pressed ? 0xFF5E0A16 : 0xFFA0162A);
    RoundedRect(cr, inset, top, w, h, 8.0);
    SetColor(cr, 0xFF3A0710);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    // The power symbol: a broken ring with a bar through the gap.
    const double cx = kEndWidth / 2.0;
    const double cy = top + h / 2.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.0);
    SetColor(cr, kWhite);
    cairo_arc(cr, cx, cy, 8.5, -0.3 * M_PI, 1.3 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - 11.5);
    cairo_line_to(cr, cx, cy - 1.5);
    cairo_stroke(cr);
    return canvas;
}

Canvas DrawInfoButton(bool pressed) {
    Canvas canvas(kInfoSize, kInfoSize);
    cairo_t* cr = canvas.Context();
    const double c = kInfoSize / 2.0;
    // Up 0.75 at rest and down 0.75 when pressed: the 2.5 wide ring stays one
    // pixel inside the picture either way.
    const double shift = pressed ? 0.75 : -0.75;
    const double radius = c - 3.0;
    cairo_pattern_t* shade = cairo_pattern_create_radial(c - 8.0, c - 10.0 + shift, 2.0, c, c + shift, radius);
    AddColorStop(shade, 0.0, pressed ? kBlue : 0xFF7FB0FF);
    AddColorStop(shade, 1.0, pressed ? kNavyDark : kBlue);
    cairo_arc(cr, c, c + shift, radius, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    SetColor(cr, kAccentYellow);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    TextStyle style;
    style.bold = true;
    style.pixels = 36.0;
    style.color = kWhite;
    DrawTextCentered(cr, c, c + shift, "i", style);
    return canvas;
}

Canvas DrawArrowButton(bool pointsRight, bool pressed) {
    Canvas canvas(kArrowWidth, kArrowHeight);
    cairo_t* cr = canvas.Context();
    const double cy = DrawButtonBody(cr, kArrowWidth, kArrowHeight, 16.0, pressed);
    const double cx = kArrowWidth / 2.0;
    const double dir = pointsRight ? 1.0 : -1.0;
    // A broad arrow: shaft and head in one outline.
    cairo_move_to(cr, cx - dir * 26.0, cy - 8.0);
    cairo_line_to(cr, cx + dir * 2.0, cy - 8.0);
    cairo_line_to(cr, cx + dir * 2.0, cy - 20.0);
    cairo_line_to(cr, cx + dir * 27.0, cy);
    cairo_line_to(cr, cx + dir * 2.0, cy + 20.0);
    cairo_line_to(cr, cx + dir * 2.0, cy + 8.0);
    cairo_line_to(cr, cx - dir * 26.0, cy + 8.0);
    cairo_close_path(cr);
    SetColor(cr, kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, kNavyDark);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    return canvas;
}

Canvas DrawRadioButton(bool checked) {
    Canvas canvas(kRadioSize, kRadioSize);
    cairo_t* cr = canvas.Context();
    const double c = kRadioSize / 2.0;
    cairo_pattern_t* shade = cairo_pattern_create_radial(c - 3.0, c - 4.0, 1.0, c, c, 10.5);
    AddColorStop(shade, 0.0, kWhite);
    AddColorStop(shade, 1.0, 0xFFD3DAE4);
    cairo_arc(cr, c, c, 10.0, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    SetColor(cr, kNavyDark);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    if (checked) {
        cairo_arc(cr, c, c, 5.5, 0.0, 2.0 * M_PI);
        SetColor(cr, kBlue);
        cairo_fill_preserve(cr);
        SetColor(cr, kNavyDark);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    return canvas;
}

Canvas DrawCheckButton(bool checked) {
    Canvas canvas(kCheckSize, kCheckSize);
    cairo_t* cr = canvas.Context();
    FillVerticalGradient(cr, 3.0, 3.0, 22.0, 22.0, 4.0, kWhite, 0xFFD3DAE4);
    RoundedRect(cr, 3.0, 3.0, 22.0, 22.0, 4.0);
    SetColor(cr, kNavyDark);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    if (checked) {
        // The tick reaches a little beyond the box, like a pen mark, but its
        // round end stays one pixel inside the picture.
        cairo_move_to(cr, 7.0, 14.5);
        cairo_line_to(cr, 12.5, 20.5);
        cairo_line_to(cr, 24.0, 4.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, kNavyDark);
        cairo_set_line_width(cr, 6.0);
        cairo_stroke_preserve(cr);
        SetColor(cr, 0xFF22B24C);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
    return canvas;
}

// A knob: a rounded blue grip with ridges across the direction of travel.
Canvas DrawKnob(int w, int h, bool horizontalTravel, bool dragged) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.Context();
    // The 2 wide outline's outer edge lies one pixel inside the picture.
    const double inset = 2.0;
    FillVerticalGradient(cr, inset, inset, w - 2.0 * inset, h - 2.0 * inset, 5.0, dragged ? 0xFFFFE27A : kBlueLight,
                         dragged ? 0xFFE0A800 : kNavy);
    RoundedRect(cr, inset, inset, w - 2.0 * inset, h - 2.0 * inset, 5.0);
    SetColor(cr, kNavyDark);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    SetColor(cr, dragged ? 0xFF5A4300 : 0xCCFFFFFF);
    cairo_set_line_width(cr, 1.5);
    for (int i = -1; i <= 1; ++i) {
        if (horizontalTravel) {
            const double x = std::floor(w / 2.0) + 0.5 + i * 4.0;
            cairo_move_to(cr, x, h * 0.28);
            cairo_line_to(cr, x, h * 0.72);
        } else {
            const double y = std::floor(h / 2.0) + 0.5 + i * 4.0;
            cairo_move_to(cr, w * 0.25, y);
            cairo_line_to(cr, w * 0.75, y);
        }
    }
    cairo_stroke(cr);
    return canvas;
}

// The track: a groove along the travel direction that does not change along
// it, so that stretching keeps it clean. It stops one pixel short of both
// ends; stretched, that pixel becomes a soft end a few pixels long.
Canvas DrawTrack(int w, int h, bool horizontalTravel) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.Context();
    const double thickness = 8.0;
    if (horizontalTravel) {
        const double top = (h - thickness) / 2.0;
        const double length = w - 2.0;
        cairo_rectangle(cr, 1.0, top, length, thickness);
        SetColor(cr, 0xCC0E1A36);
        cairo_fill(cr);
        cairo_rectangle(cr, 1.0, top + thickness - 2.0, length, 2.0);
        SetColor(cr, 0x88FFFFFF);
        cairo_fill(cr);
        cairo_rectangle(cr, 1.0, top + 2.0, length, 2.0);
        SetColor(cr, 0xFF000000);
        cairo_fill(cr);
    } else {
        const double left = (w - 6.0) / 2.0;
        const double length = h - 2.0;
        cairo_rectangle(cr, left, 1.0, 6.0, length);
        SetColor(cr, 0xAA0E1A36);
        cairo_fill(cr);
        cairo_rectangle(cr, left + 4.0, 1.0, 2.0, length);
        SetColor(cr, 0x88FFFFFF);
        cairo_fill(cr);
    }
    return canvas;
}

void AddPushButton(PictureList* list, const std::string& baseName, const std::string& word, Icon icon) {
    AddPicture(list, baseName, 0, FileKind::Png, DrawPushButton(word, icon, false));
    AddPicture(list, baseName, 1, FileKind::Png, DrawPushButton(word, icon, true));
}

}  // namespace

void AddWidgetPictures(PictureList* list) {
    const LanguageTexts& german = Texts(Language::German);
    const LanguageTexts& english = Texts(Language::English);
    const LanguageTexts& turkish = Texts(Language::Turkish);
    // English shares the German Start, Stop and Reset pictures.
    AddPushButton(list, "StartButton", german.start, Icon::Play);
    AddPushButton(list, "StopButton", german.stop, Icon::Stop);
    AddPushButton(list, "StepButton", german.step, Icon::Step);
    AddPushButton(list, "ResetButton", german.reset, Icon::Reset);
    AddPushButton(list, "StepButtonE", english.step, Icon::Step);
    AddPushButton(list, "StartButtonT", turkish.start, Icon::Play);
    AddPushButton(list, "StopButtonT", turkish.stop, Icon::Stop);
    AddPushButton(list, "StepButtonT", turkish.step, Icon::Step);
    AddPushButton(list, "ResetButtonT", turkish.reset, Icon::Reset);

    for (int frame = 0; frame < 2; ++frame) {
        const bool on = frame == 1;
        AddPicture(list, "EndButton", frame, FileKind::Png, DrawEndButton(on));
        AddPicture(list, "InfoButton", frame, FileKind::Png, DrawInfoButton(on));
        AddPicture(list, "LeftButton", frame, FileKind::Png, DrawArrowButton(false, on));
        AddPicture(list, "RightButton", frame, FileKind::Png, DrawArrowButton(true, on));
        AddPicture(list, "RadioButton", frame, FileKind::Png, DrawRadioButton(on));
        AddPicture(list, "CheckButton", frame, FileKind::Png, DrawCheckButton(on));
    }

    // Sliders: knob, knob while dragged, track.
    AddPicture(list, "SlideButton", 0, FileKind::Png, DrawKnob(kKnobWidth, kKnobHeight, true, false));
    AddPicture(list, "SlideButton", 1, FileKind::Png, DrawKnob(kKnobWidth, kKnobHeight, true, true));
    AddPicture(list, "SlideButton", 2, FileKind::Png, DrawTrack(kKnobWidth, kKnobHeight, true));
    AddPicture(list, "InvSlideButton", 0, FileKind::Png, DrawKnob(kSpringKnobWidth, kSpringKnobHeight, false, false));
    AddPicture(list, "InvSlideButton", 1, FileKind::Png, DrawKnob(kSpringKnobWidth, kSpringKnobHeight, false, true));
    AddPicture(list, "InvSlideButton", 2, FileKind::Png, DrawTrack(kSpringKnobWidth, kSpringKnobHeight, false));
}

}  // namespace picture_set

/*
 * Rebuilds the program's screen from the generated pictures on a 1024 x 768 canvas.
 * DrawScreenPreview passes fixed positions to small helpers, which look a picture up by base name
 * and frame and paint it with its top left corner at the given point, or set a label in the bitmap
 * font. Later calls paint over earlier ones, so the order of the calls is the stacking order.
 */
#include "preview.h"

#include <cmath>
#include <string>

#include "palette.h"

namespace picture_set {

namespace {

// Returns the first match, or null when there is none. The pointer leads into the list, so it is
// valid just as long as the list is unchanged.
const Canvas* Find(const PictureList& pictures, const std::string& base, int frame) {
    for (const Picture& picture : pictures) {
        if (picture.baseName == base && picture.frame == frame) {
            return &picture.canvas;
        }
    }
    return nullptr;
}

void Place(cairo_t* cr, const PictureList& pictures, const std::string& base, int frame, double x, double y,
           double sx = 1.0, double sy = 1.0) {
    const Canvas* canvas = Find(pictures, base, frame);
    if (canvas == nullptr) {
        // A picture missing from the list leaves a gap without a message.
        return;
    }
    cairo_save(cr);
    // Moving before scaling keeps x and y in screen pixels. The source is set after both, because
    // cairo fixes a pattern to the transformation in force at that moment.
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, canvas->Surface(), 0.0, 0.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Label(cairo_t* cr, const BuiltFont& font, double x, double y, const std::string& bytes) {
    DrawFontLine(cr, font, x, y, bytes, kLabelYellow);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    SetColor(cr, 0xFF444444);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

// The spring at its rest length, as the six lines of the scene draw it.
void Spring(cairo_t* cr, double lx, double ly, double s, double l) {
    // (lx, ly) is the lower left corner. With ly 586 and s 100, the slanted lines start on the
    // left at 511 and 561 and reach the right side at 486, 536 and 586.
    Line(cr, lx, ly - s, lx + l + 2.0, ly - s, 8.0);
    Line(cr, lx, ly - std::floor(3.0 * s / 4.0), lx + l, ly - s, 4.0);
    Line(cr, lx, ly - std::floor(3.0 * s / 4.0), lx + l, ly - std::floor(s / 2.0), 4.0);
    Line(cr, lx, ly - std::floor(s / 4.0), lx + l, ly - std::floor(s / 2.0), 4.0);
    Line(cr, lx, ly - std::floor(s / 4.0), lx + l, ly, 4.0);
    Line(cr, lx, ly, lx + l, ly, 4.0);
}

// offset runs from the start of the track to the middle of the knob: x 10 and offset 100 put it
// near 110. Frame 2 is stretched as the track, and frame 0 is drawn over it unscaled.
void Slider(cairo_t* cr, const PictureList& pictures, const std::string& base, double x, double y, double offset,
            bool vertical) {
    const Canvas* knob = Find(pictures, base, 0);
    if (knob == nullptr) {
        return;
    }
    const double w = knob->Width();
    const double h = knob->Height();
    if (vertical) {
        Place(cr, pictures, base, 2, x, y, 1.0, 90.0 / h + 0.251);
        Place(cr, pictures, base, 0, x, y + offset - std::floor(h / 2.0));
    } else {
        Place(cr, pictures, base, 2, x, y, 200.0 / w + 0.251, 1.0);
        Place(cr, pictures, base, 0, x + offset - std::floor(w / 2.0), y);
    }
}

}  // namespace

Canvas DrawScreenPreview(const PictureList& pictures, const BuiltFont& font12, bool infoShown) {
    Canvas screen(1024, 768);
    cairo_t* cr = screen.Context();
    SetColor(cr, kFieldGreen);
    cairo_paint(cr);
    Place(cr, pictures, "titel", 0, 0.0, 0.0);
    // The mass slider's middle value 2.5 scales the balls by 0.75.
    const double ballScale = 0.75;
    const double ballSize = 126.0 * ballScale;
    if (infoShown) {
        Place(cr, pictures, "infoscreen1", 0, 0.0, 68.0);
    } else {
        Place(cr, pictures, "Abschuss", 0, 340.0, 486.0);
        Spring(cr, 350.0, 586.0, 100.0, 100.0);
        Place(cr, pictures, "Kugel", 0, 20.0, 70.0, ballScale, ballScale);
        // The top edge is 586 - 100 + 3 - 94.5 = 394.5, so the picture ends at 489, 3 pixels below
        // the launcher's top.
        Place(cr, pictures, "Kugel", 0, 20.0, 586.0 - 100.0 + 3.0 - ballSize, ballScale, ballScale);
        for (int i = 0; i < 4; ++i) {
            // 70 + 47.25 - 4.5 = 112.75 puts the middle of the 9-pixel point at 117.25, level with
            // the ball's centre.
            Place(cr, pictures, "Point", 0, 150.0 + 40.0 * i, 70.0 + ballSize / 2.0 - 4.5);
        }
        Place(cr, pictures, "KugelTrans", 0, 200.0, 70.0, ballScale, ballScale);
        Place(cr, pictures, "Vent", 0, 560.0, 486.0, 1.3, 1.0);

        Place(cr, pictures, "StartButton", 0, 700.0, 600.0, 0.6, 0.6);
        Place(cr, pictures, "StopButton", 0, 850.0, 600.0, 0.6, 0.6);
        Place(cr, pictures, "StepButton", 1, 700.0, 650.0, 0.6, 0.6);
        Place(cr, pictures, "ResetButton", 0, 850.0, 650.0, 0.6, 0.6);
        Label(cr, font12, 5.0, 600.0, "Geschwindigkeit");
        Slider(cr, pictures, "SlideButton", 10.0, 624.0, 100.0, false);
        Label(cr, font12, 5.0, 680.0, "Masse");
        Slider(cr, pictures, "SlideButton", 10.0, 704.0, 88.9, false);
        Place(cr, pictures, "LeftButton", 0, 350.0, 600.0, 0.5, 0.5);
        Place(cr, pictures, "RightButton", 0, 410.0, 600.0, 0.5, 0.5);
        Place(cr, pictures, "RadioButton", 1, 320.0, 660.0);
        Label(cr, font12, 350.0, 659.0, "Modus Feder");
        Place(cr, pictures, "RadioButton", 0, 320.0, 687.0);
        Label(cr, font12, 350.0, 686.0, "Modus Zielbrelk aus Ruhe");
        Place(cr, pictures, "RadioButton", 0, 320.0, 714.0);
        Label(cr, font12, 350.0, 713.0, "Modus Zielbrelk aus Bewegung");
        Place(cr, pictures, "RadioButton", 0, 320.0, 741.0);
        Label(cr, font12, 350.0, 740.0, "Modus Ventilator");
        Place(cr, pictures, "CheckButton", 1, 710.0, 690.0);
        Label(cr, font12, 745.0, 700.0, "KOSY anzeigen");
        Place(cr, pictures, "CheckButton", 0, 710.0, 730.0);
        Label(cr, font12, 745.0, 740.0, "Vektorpfeile anzeigen");
        Slider(cr, pictures, "InvSlideButton", 387.0, 491.0, 0.0, true);
    }
    // Drawn in both modes and after the info screen, which is opaque and would cover the End
    // button.
    Place(cr, pictures, "EndButton", 0, 980.0, 730.0);
    Place(cr, pictures, "InfoButton", 0, 950.0, 5.0);
    Place(cr, pictures, "RadioButton", 1, 700.0, 2.0);
    Label(cr, font12, 730.0, 2.0, "Deutsch");
    Place(cr, pictures, "RadioButton", 0, 700.0, 34.0);
    Label(cr, font12, 730.0, 34.0, "English");
    Place(cr, pictures, "RadioButton", 0, 820.0, 2.0);
    // The e is written \x65 because a plain e after \xE7 would be read as another digit of that
    // escape.
    Label(cr, font12, 850.0, 2.0, "T\xFCrk\xE7\x65");
    return screen;
}

}  // namespace picture_set

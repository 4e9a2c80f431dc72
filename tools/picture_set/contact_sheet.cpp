/*
 * Lays the pictures of the set and samples of the bitmap fonts out on one sheet of fixed width.
 * DrawContactSheet sorts the pictures into headed groups and runs the same layout routine twice:
 * without drawing to learn the height, then on a canvas of that height. Each layout step takes a
 * top position and returns the next free one, so both passes agree as long as no position depends
 * on the draw flag. The groups point at canvases inside the caller's list, which has to stay in
 * place meanwhile.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <string>

#include "palette.h"

namespace picture_set {

namespace {

constexpr int kSheetWidth = 1024;
constexpr double kGap = 12.0;
constexpr double kLabelHeight = 16.0;
constexpr double kHeadingHeight = 26.0;

struct SheetItem {
    const Canvas* canvas;
    std::string label;
    double scale;
};

struct SheetGroup {
    std::string heading;
    std::vector<SheetItem> items;
};

// Which group a picture belongs to and at what scale the sheet shows it.
int GroupOf(const std::string& base, double* scale) {
    *scale = 1.0;
    // rfind with position 0 matches only at the beginning of the name. The tests run in order, so
    // a name starting with titel stops here even if it also contains Button.
    if (base.rfind("titel", 0) == 0) {
        *scale = 0.48;
        return 0;
    }
    if (base.rfind("infoscreen", 0) == 0) {
        *scale = 0.31;
        return 1;
    }
    if (base.find("Button") != std::string::npos && base != "RadioButton" && base != "CheckButton" &&
        base != "SlideButton" && base != "InvSlideButton") {
        // The push buttons are shown at the scale the program draws them.
        const bool push = base.rfind("Start", 0) == 0 || base.rfind("Stop", 0) == 0 || base.rfind("Step", 0) == 0 ||
                          base.rfind("Reset", 0) == 0;
        const bool arrow = base == "LeftButton" || base == "RightButton";
        *scale = push ? 0.6 : (arrow ? 0.5 : 1.0);
        return 2;
    }
    if (base == "RadioButton" || base == "CheckButton" || base == "SlideButton" || base == "InvSlideButton") {
        return 3;
    }
    return 4;
}

// Places the items left to right from top and returns the y below the last row, label and gap
// included. An empty list still takes 16 + 12 = 28 pixels.
double RowLayout(const std::vector<SheetItem>& items, double top, bool draw, cairo_t* cr) {
    double x = kGap;
    double y = top;
    double rowHeight = 0.0;
    TextStyle label;
    label.pixels = 11.0;
    label.color = kWhite;
    for (const SheetItem& item : items) {
        const double w = item.canvas->Width() * item.scale;
        const double h = item.canvas->Height() * item.scale;
        const double cellWidth = std::max(w, 104.0);
        // Starts a new row when the cell would cross the right margin at 1024 - 12 = 1012. With
        // cells of 104 the ninth would run from 940 to 1044, so eight fit. The test x > kGap keeps
        // an over-wide first item from leaving an empty row above itself.
        if (x + cellWidth > kSheetWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0.0;
        }
        if (draw) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, item.scale, item.scale);
            // Set after translating and scaling, so that the picture follows both; the filter
            // belongs to this new source and has to come after it.
            cairo_set_source_surface(cr, item.canvas->Surface(), 0.0, 0.0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            DrawText(cr, x, y + h + 2.0, item.label, label);
        }
        rowHeight = std::max(rowHeight, h);
        x += cellWidth + kGap;
    }
    return y + rowHeight + kLabelHeight + kGap;
}

std::vector<SheetGroup> Groups(const PictureList& pictures) {
    // The order has to match the numbers GroupOf returns, which index this vector directly.
    std::vector<SheetGroup> groups{{"Title", {}},
                                   {"Info screens", {}},
                                   {"Buttons (as drawn on screen)", {}},
                                   {"Radio buttons, check boxes, sliders (knob, dragged, track)", {}},
                                   {"Playing field", {}}};
    for (const Picture& picture : pictures) {
        double scale = 1.0;
        const int group = GroupOf(picture.baseName, &scale);
        std::string label = picture.FileName();
        groups[static_cast<size_t>(group)].items.push_back({&picture.canvas, label, scale});
    }
    return groups;
}

double LayOutSheet(cairo_t* cr, const std::vector<SheetGroup>& groups, const std::vector<const BuiltFont*>& fonts,
                   bool draw) {
    TextStyle heading;
    heading.bold = true;
    heading.pixels = 16.0;
    heading.color = kLabelYellow;
    double y = kGap;
    if (draw) {
        DrawText(cr, kGap, y, "Brelk picture set", heading);
    }
    y += kHeadingHeight;
    for (const SheetGroup& group : groups) {
        if (draw) {
            DrawText(cr, kGap, y, group.heading, heading);
        }
        y = RowLayout(group.items, y + kHeadingHeight - 4.0, draw, cr);
    }
    if (draw) {
        DrawText(cr, kGap, y, "Bitmap fonts (Arial12.FNT, Arial14B.FNT), set from the glyph table", heading);
    }
    y += kHeadingHeight;
    // The program's own Turkish bytes: EC, F2 and CC show as ı, ğ and İ.
    const std::string firstLine = "Geschwindigkeit  K\xFCtle  H\xECz  Gr\xF6\xDF\x65";
    // The literal is split after \xE7 because a hex escape takes in the hex digits that follow,
    // and the next letter, e, is one.
    const std::string secondLine =
        "Yay Se\xE7"
        "ene\xF2i  Her \xCCki Top Hareketsiz";
    for (const BuiltFont* font : fonts) {
        if (draw) {
            cairo_rectangle(cr, kGap, y, font->atlas.Width(), font->atlas.Height());
            SetColor(cr, kNavyDark);
            cairo_fill(cr);
            cairo_set_source_surface(cr, font->atlas.Surface(), kGap, y);
            cairo_paint(cr);
            DrawFontLine(cr, *font, kGap * 2.0 + font->atlas.Width(), y + 10.0, firstLine, kLabelYellow);
            DrawFontLine(cr, *font, kGap * 2.0 + font->atlas.Width(), y + 40.0, secondLine, kLabelYellow);
        }
        y += font->atlas.Height() + kGap;
    }
    return y;
}

}  // namespace

Canvas DrawContactSheet(const PictureList& pictures, const std::vector<const BuiltFont*>& fonts) {
    const std::vector<SheetGroup> groups = Groups(pictures);
    Canvas measure(1, 1);
    // Scaled pictures can give a fractional height; cutting it to whole pixels takes less than one
    // pixel off the bottom.
    const int height = static_cast<int>(LayOutSheet(measure.Context(), groups, fonts, false));
    Canvas sheet(kSheetWidth, height);
    cairo_t* cr = sheet.Context();
    SetColor(cr, kFieldGreen);
    cairo_paint(cr);
    LayOutSheet(cr, groups, fonts, true);
    return sheet;
}

}  // namespace picture_set

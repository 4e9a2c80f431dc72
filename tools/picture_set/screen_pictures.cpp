#include "screen_pictures.h"

#include <glib.h>

#include <algorithm>
#include <string>

#include "palette.h"
#include "scene_pictures.h"
#include "texts.h"

namespace picture_set {

namespace {

constexpr int kTitleWidth = 1024;
constexpr int kTitleHeight = 68;
// The title is opaque and the sprite quad wraps half a texel round to the
// opposite edge, so its first and last rows are both the band's dark colour:
// a dark top edge, the band, the yellow rule, a dark bottom edge.
constexpr double kTitleEdge = 1.0;
constexpr double kTitleRule = 3.0;
constexpr double kTitleRuleTop = kTitleHeight - kTitleEdge - kTitleRule;
// The language choice sits on the title from x 700 and the Info button at
// x 950; the title's own text stays left of this.
constexpr int kTitleTextRight = 680;

constexpr int kInfoWidth = 1024;
constexpr int kInfoHeight = 700;
constexpr double kMargin = 36.0;
constexpr double kColumnGap = 36.0;
// The End button covers x 980..1020 at y 730..764 on screen, which is
// y 662..696 of the info screen: the columns end above it.
constexpr double kColumnBottom = 648.0;
constexpr double kLargestText = 17.0;
constexpr double kSketchBottom = 686.0;
constexpr double kSketchMinHeight = 56.0;
constexpr double kSmallestText = 13.0;

std::string Escape(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), -1);
    std::string result = escaped;
    g_free(escaped);
    return result;
}

Canvas DrawTitle(const LanguageTexts& texts) {
    Canvas canvas(kTitleWidth, kTitleHeight);
    cairo_t* cr = canvas.Context();
    SetColor(cr, kNavyDark);
    cairo_paint(cr);
    FillVerticalGradient(cr, 0.0, kTitleEdge, kTitleWidth, kTitleRuleTop - kTitleEdge, 0.0, 0xFF21407A, kNavyDark);
    SetColor(cr, kAccentYellow);
    cairo_rectangle(cr, 0.0, kTitleRuleTop, kTitleWidth, kTitleRule);
    cairo_fill(cr);
    // Text and ball centre on the band between the top edge and the rule.
    const double bandMiddle = (kTitleEdge + kTitleRuleTop) / 2.0;

    DrawBall(cr, 36.0, bandMiddle, 23.0);
    TextStyle name;
    name.bold = true;
    name.pixels = 40.0;
    name.color = kWhite;
    const TextSize nameSize = MeasureText(cr, "Brelk", name);
    DrawText(cr, 70.0, bandMiddle - nameSize.height / 2.0, "Brelk", name);

    TextStyle subtitle;
    subtitle.pixels = 19.0;
    subtitle.color = 0xFFE4ECFF;
    const double subtitleX = 70.0 + nameSize.width + 22.0;
    subtitle.wrapWidth = static_cast<int>(kTitleTextRight - subtitleX);
    const std::string markup = Escape(texts.subtitle);
    const TextSize subtitleSize = MeasureText(cr, markup, subtitle);
    // A thin rule between the name and the subtitle.
    SetColor(cr, 0x88FFD23F);
    cairo_rectangle(cr, subtitleX - 12.0, 16.0, 2.0, kTitleHeight - 35.0);
    cairo_fill(cr);
    DrawText(cr, subtitleX, bandMiddle - subtitleSize.height / 2.0, markup, subtitle);
    return canvas;
}

struct ColumnStyle {
    double text = kLargestText;
    double heading = kLargestText + 4.0;
    double itemGap = 6.0;
    double sectionGap = 16.0;
};

ColumnStyle StyleForSize(double pixels) {
    ColumnStyle style;
    style.text = pixels;
    style.heading = pixels + 4.0;
    style.itemGap = pixels * 0.35;
    style.sectionGap = pixels;
    return style;
}

std::string ItemMarkup(const InfoItem& item) {
    if (item.lead.empty()) {
        return Escape(item.text);
    }
    return "<b>" + Escape(item.lead) + "</b> " + Escape(item.text);
}

// Lays out one section at (x, y) in a column of the given width; draws it
// only when draw is set. Returns the y below it.
double LayOutSection(cairo_t* cr, const InfoSection& section, double x, double y, double width,
                     const ColumnStyle& style, bool draw, uint32_t bulletColor) {
    TextStyle heading;
    heading.bold = true;
    heading.pixels = style.heading;
    heading.color = kNavy;
    const TextSize headingSize = MeasureText(cr, Escape(section.heading), heading);
    if (draw) {
        SetColor(cr, kOrange);
        cairo_rectangle(cr, x, y + 3.0, 5.0, headingSize.height - 6.0);
        cairo_fill(cr);
        DrawText(cr, x + 13.0, y, Escape(section.heading), heading);
    }
    y += headingSize.height + style.itemGap;

    const double indent = style.text * 1.2;
    TextStyle body;
    body.pixels = style.text;
    body.color = 0xFF202020;
    body.wrapWidth = static_cast<int>(width - indent);
    for (const InfoItem& item : section.items) {
        const std::string markup = ItemMarkup(item);
        const TextSize size = MeasureText(cr, markup, body);
        if (draw) {
            const double r = style.text * 0.2;
            cairo_arc(cr, x + r + 2.0, y + style.text * 0.62, r, 0.0, 2.0 * G_PI);
            SetColor(cr, bulletColor);
            cairo_fill(cr);
            DrawText(cr, x + indent, y, markup, body);
        }
        y += size.height + style.itemGap;
    }
    return y;
}

// A small picture of the experiment: ball A rolls along the top leaving its
// trail, ball B is shot up from the spring and meets it.
void DrawExperimentSketch(cairo_t* cr, double x, double y, double w, double h) {
    RoundedRect(cr, x, y, w, h, 10.0);
    SetColor(cr, kFieldGreen);
    cairo_fill(cr);
    const double r = std::min(11.0, h * 0.16);
    const double topY = y + r + 6.0;
    const double bottomY = y + h - r - 16.0;
    const double meetX = x + w * 0.62;
    const double launchX = x + w * 0.42;
    const double startX = x + r + 10.0;
    // Trails: ball A straight along the top, ball B along the bottom, then up.
    SetColor(cr, kTrailYellow);
    for (double px = startX; px < meetX - 2.0 * r; px += 16.0) {
        cairo_arc(cr, px, topY, 2.5, 0.0, 2.0 * G_PI);
        cairo_fill(cr);
    }
    for (double px = startX; px < launchX; px += 16.0) {
        cairo_arc(cr, px, bottomY, 2.5, 0.0, 2.0 * G_PI);
        cairo_fill(cr);
    }
    // Ball B's rise: the two motions add up to a slanted path.
    for (double t = 0.2; t < 0.9; t += 0.2) {
        cairo_arc(cr, launchX + (meetX - launchX) * t, bottomY + (topY - bottomY) * t, 2.5, 0.0, 2.0 * G_PI);
        cairo_fill(cr);
    }
    // The spring under the launch point.
    SetColor(cr, 0xFF444444);
    cairo_set_line_width(cr, 2.0);
    const double springTop = bottomY + r;
    const double springBottom = y + h - 3.0;
    cairo_move_to(cr, launchX - 9.0, springTop);
    cairo_line_to(cr, launchX + 9.0, springTop);
    for (int i = 1; i <= 4; ++i) {
        cairo_line_to(cr, launchX + (i % 2 == 1 ? -9.0 : 9.0), springTop + (springBottom - springTop) * i / 4.0);
    }
    cairo_stroke(cr);

    TextStyle letter;
    letter.bold = true;
    letter.pixels = r * 1.25;
    letter.color = kWhite;
    DrawBall(cr, meetX, topY, r);
    DrawTextCentered(cr, meetX, topY, "A", letter);
    DrawBall(cr, launchX, bottomY, r);
    DrawTextCentered(cr, launchX, bottomY, "B", letter);
    // Ball A's direction of travel.
    SetColor(cr, kWhite);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, meetX + r + 6.0, topY);
    cairo_line_to(cr, meetX + r + 30.0, topY);
    cairo_stroke(cr);
    cairo_move_to(cr, meetX + r + 36.0, topY);
    cairo_line_to(cr, meetX + r + 28.0, topY - 5.0);
    cairo_line_to(cr, meetX + r + 28.0, topY + 5.0);
    cairo_close_path(cr);
    cairo_fill(cr);
}

struct InfoLayout {
    double introBottom = 0.0;
    double leftBottom = 0.0;
    double rightBottom = 0.0;
};

InfoLayout LayOutInfo(cairo_t* cr, const LanguageTexts& texts, const ColumnStyle& style, bool draw) {
    InfoLayout layout;
    const double columnWidth = (kInfoWidth - 2.0 * kMargin - kColumnGap) / 2.0;
    const double leftX = kMargin;
    const double rightX = kMargin + columnWidth + kColumnGap;

    TextStyle heading;
    heading.bold = true;
    heading.pixels = style.text + 13.0;
    heading.color = kNavyDark;
    double y = 16.0;
    const TextSize headingSize = MeasureText(cr, Escape(texts.infoHeading), heading);
    if (draw) {
        DrawText(cr, leftX, y, Escape(texts.infoHeading), heading);
    }
    y += headingSize.height + 4.0;

    TextStyle intro;
    intro.pixels = style.text + 1.0;
    intro.color = 0xFF202020;
    intro.wrapWidth = static_cast<int>(kInfoWidth - 2.0 * kMargin);
    const TextSize introSize = MeasureText(cr, Escape(texts.intro), intro);
    if (draw) {
        DrawText(cr, leftX, y, Escape(texts.intro), intro);
    }
    y += introSize.height + style.sectionGap;
    layout.introBottom = y;

    const double columnsTop = y;
    double left = LayOutSection(cr, texts.modes, leftX, columnsTop, columnWidth, style, draw, kBlue);
    left += style.sectionGap;
    // The things to try stand on a light yellow card.
    const double cardTop = left - 6.0;
    if (draw) {
        const double cardBottom =
            LayOutSection(cr, texts.tryThis, leftX + 10.0, left + 4.0, columnWidth - 20.0, style, false, kOrange);
        RoundedRect(cr, leftX - 2.0, cardTop, columnWidth + 4.0, cardBottom - cardTop + 6.0, 10.0);
        SetColor(cr, 0xFFFFF0C2);
        cairo_fill_preserve(cr);
        SetColor(cr, 0xFFE8C766);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    left = LayOutSection(cr, texts.tryThis, leftX + 10.0, left + 4.0, columnWidth - 20.0, style, draw, kOrange);
    layout.leftBottom = left;
    const double sketchTop = left + 12.0;
    const double sketchHeight = kSketchBottom - sketchTop;
    if (draw && sketchHeight >= kSketchMinHeight) {
        DrawExperimentSketch(cr, leftX - 2.0, sketchTop, columnWidth + 4.0, sketchHeight);
    }

    layout.rightBottom = LayOutSection(cr, texts.controls, rightX, columnsTop, columnWidth, style, draw, kBlue);
    return layout;
}

Canvas DrawInfoScreen(const LanguageTexts& texts) {
    Canvas canvas(kInfoWidth, kInfoHeight);
    cairo_t* cr = canvas.Context();
    // Plain paper on all four edges: the sprite quad wraps half a texel round
    // to the opposite edge, and paper against paper shows no seam.
    SetColor(cr, kPaper);
    cairo_paint(cr);
    // A column rule and a faint frame give the page its shape.
    SetColor(cr, 0xFFE0DACB);
    cairo_set_line_width(cr, 1.0);

    // The largest text size at which both columns end above the End button.
    ColumnStyle style = StyleForSize(kSmallestText);
    for (double pixels = kLargestText; pixels >= kSmallestText; pixels -= 0.5) {
        const ColumnStyle candidate = StyleForSize(pixels);
        const InfoLayout layout = LayOutInfo(cr, texts, candidate, false);
        if (layout.leftBottom <= kColumnBottom && layout.rightBottom <= kColumnBottom) {
            style = candidate;
            break;
        }
    }
    const InfoLayout layout = LayOutInfo(cr, texts, style, false);
    const double ruleX = kInfoWidth / 2.0 + 0.5;
    cairo_move_to(cr, ruleX, layout.introBottom);
    cairo_line_to(cr, ruleX, kColumnBottom);
    cairo_stroke(cr);
    LayOutInfo(cr, texts, style, true);
    return canvas;
}

}  // namespace

void AddScreenPictures(PictureList* list) {
    for (Language language : {Language::German, Language::English, Language::Turkish}) {
        const LanguageTexts& texts = Texts(language);
        AddPicture(list, "titel" + texts.suffix, 0, FileKind::Png, DrawTitle(texts));
        AddPicture(list, "infoscreen1" + texts.suffix, 0, FileKind::Jpeg, DrawInfoScreen(texts));
    }
}

}  // namespace picture_set

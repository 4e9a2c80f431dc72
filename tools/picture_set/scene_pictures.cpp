#include "scene_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "palette.h"

namespace picture_set {

namespace {

// Every sprite keeps its outermost pixel ring clear: the sprite quad samples
// half a texel beyond each edge and wraps round to the opposite one.
//
// 126 x 126 with a disc of diameter 120: the contact test takes 6 to 7
// pixels of transparent border off the width.
constexpr int kBallSize = 126;
constexpr double kBallRadius = 60.0;
constexpr double kGhostAlpha = 0.45;

constexpr int kPointSize = 9;

// The launcher stands at (340, 486); the spring's lines run from x 350 to 452
// between y 486 and 586, so in the picture from x 10 to 112 over the full height.
constexpr int kLauncherWidth = 120;
constexpr int kLauncherHeight = 100;

constexpr int kFanFrames = 8;
constexpr int kFanBlades = 3;

Canvas DrawBallPicture(double alpha) {
    Canvas canvas(kBallSize, kBallSize);
    cairo_t* cr = canvas.Context();
    const double centre = kBallSize / 2.0;
    if (alpha >= 1.0) {
        DrawBall(cr, centre, centre, kBallRadius);
        return canvas;
    }
    cairo_push_group(cr);
    DrawBall(cr, centre, centre, kBallRadius);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    // A light rim keeps the faint image readable on the green field.
    cairo_arc(cr, centre, centre, kBallRadius - 1.5, 0.0, 2.0 * M_PI);
    SetColor(cr, 0xCCFFFFFF);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return canvas;
}

Canvas DrawPoint() {
    Canvas canvas(kPointSize, kPointSize);
    cairo_t* cr = canvas.Context();
    const double centre = kPointSize / 2.0;
    const double outline = 1.1;
    const double radius = centre - 1.0 - outline / 2.0;
    cairo_arc(cr, centre, centre, radius, 0.0, 2.0 * M_PI);
    SetColor(cr, kTrailYellow);
    cairo_fill_preserve(cr);
    SetColor(cr, kInk);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    return canvas;
}

// A steel post with a horizontal gradient, so it reads as round.
void DrawPost(cairo_t* cr, double x, double y, double w, double h) {
    cairo_pattern_t* steel = cairo_pattern_create_linear(x, 0.0, x + w, 0.0);
    AddColorStop(steel, 0.0, 0xFF7D8B98);
    AddColorStop(steel, 0.35, 0xFFE3E9EE);
    AddColorStop(steel, 1.0, 0xFF56626E);
    RoundedRect(cr, x, y, w, h, w / 2.0);
    cairo_set_source(cr, steel);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(steel);
    SetColor(cr, 0xFF2B3238);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

Canvas DrawLauncher() {
    Canvas canvas(kLauncherWidth, kLauncherHeight);
    cairo_t* cr = canvas.Context();
    // Two guide posts left and right of the spring, open in the middle.
    DrawPost(cr, 1.5, 6.5, 8.0, 88.0);
    DrawPost(cr, 110.5, 6.5, 8.0, 88.0);
    // Brackets that tie the posts to the foot.
    SetColor(cr, 0xFF3A434B);
    cairo_move_to(cr, 9.0, 84.0);
    cairo_line_to(cr, 22.0, 86.0);
    cairo_line_to(cr, 9.0, 74.0);
    cairo_close_path(cr);
    cairo_move_to(cr, 111.0, 84.0);
    cairo_line_to(cr, 98.0, 86.0);
    cairo_line_to(cr, 111.0, 74.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The foot the spring stands on.
    FillVerticalGradient(cr, 1.5, 85.5, 117.0, 13.0, 4.0, 0xFF6E7C88, 0xFF262C31);
    RoundedRect(cr, 1.5, 85.5, 117.0, 13.0, 4.0);
    SetColor(cr, 0xFF1A1F23);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    SetColor(cr, 0x66FFFFFF);
    cairo_move_to(cr, 5.0, 87.5);
    cairo_line_to(cr, 115.0, 87.5);
    cairo_stroke(cr);
    // A centre mark on the foot shows the direction of the shot.
    SetColor(cr, kAccentYellow);
    cairo_move_to(cr, 60.0, 89.0);
    cairo_line_to(cr, 65.0, 97.0);
    cairo_line_to(cr, 55.0, 97.0);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

struct Blade {
    double angle;
    double depth;  // sin of the angle: > 0 in front of the hub
};

void DrawFanBlade(cairo_t* cr, double hubX, double hubY, const Blade& blade) {
    const double reach = 50.0;
    const double tipX = hubX + reach * std::cos(blade.angle);
    const double tipY = hubY + 7.0 * blade.depth;
    const double thickness = 3.0 + 3.5 * std::fabs(std::cos(blade.angle));
    cairo_move_to(cr, hubX, hubY - 2.0);
    cairo_curve_to(cr, (hubX + tipX) / 2.0, tipY - thickness - 1.0, tipX, tipY - thickness, tipX, tipY);
    cairo_curve_to(cr, tipX, tipY + thickness * 0.6, (hubX + tipX) / 2.0, tipY + thickness * 0.8, hubX, hubY + 2.0);
    cairo_close_path(cr);
    const uint32_t front = 0xFF9BD0FF;
    const uint32_t back = 0xFF3F6FA6;
    SetColor(cr, blade.depth > 0.0 ? front : back);
    cairo_fill_preserve(cr);
    SetColor(cr, 0xFF1B3558);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// Air rising from the fan: chevrons that move up a quarter of their spacing
// per frame and fade as they rise, cut off one pixel below the top.
void DrawAirStream(cairo_t* cr, int frame) {
    const double spacing = 16.0;
    const double bottom = 46.0;
    const double shift = spacing / kFanFrames * frame;
    const std::array<double, 3> columns{28.0, 60.0, 92.0};
    cairo_save(cr);
    cairo_rectangle(cr, 1.0, 1.0, kLauncherWidth - 2.0, kLauncherHeight - 2.0);
    cairo_clip(cr);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int k = 0; k < 3; ++k) {
        const double y = bottom - std::fmod(k * spacing + shift, 3.0 * spacing);
        const double alpha = 0.15 + 0.8 * (y / bottom);
        for (double x : columns) {
            cairo_move_to(cr, x - 9.0, y + 6.0);
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + 9.0, y + 6.0);
            cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, alpha);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

Canvas DrawFan(int frame) {
    Canvas canvas(kLauncherWidth, kLauncherHeight);
    cairo_t* cr = canvas.Context();
    const double hubX = 60.0;
    const double hubY = 62.0;
    DrawAirStream(cr, frame);

    // Stand and motor.
    FillVerticalGradient(cr, 22.5, 88.5, 75.0, 10.0, 4.0, 0xFF6E7C88, 0xFF262C31);
    SetColor(cr, 0xFF3A434B);
    cairo_rectangle(cr, 56.0, 66.0, 8.0, 23.0);
    cairo_fill(cr);
    FillVerticalGradient(cr, 47.0, 64.0, 26.0, 12.0, 5.0, 0xFF8896A3, 0xFF34404A);

    // Guard ring, back half.
    cairo_set_line_width(cr, 2.0);
    SetColor(cr, 0xFF56626E);
    cairo_save(cr);
    cairo_translate(cr, hubX, hubY);
    cairo_scale(cr, 57.0, 10.0);
    cairo_arc(cr, 0.0, 0.0, 1.0, M_PI, 2.0 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);

    // Blades, back to front; three blades repeat after a third of a turn.
    std::array<Blade, kFanBlades> blades{};
    const double step = 2.0 * M_PI / kFanBlades / kFanFrames;
    for (int i = 0; i < kFanBlades; ++i) {
        const double angle = frame * step + i * 2.0 * M_PI / kFanBlades + 0.3;
        blades[static_cast<size_t>(i)] = {angle, std::sin(angle)};
    }
    std::sort(blades.begin(), blades.end(), [](const Blade& a, const Blade& b) { return a.depth < b.depth; });
    for (const Blade& blade : blades) {
        DrawFanBlade(cr, hubX, hubY, blade);
    }
    cairo_arc(cr, hubX, hubY, 5.0, 0.0, 2.0 * M_PI);
    SetColor(cr, 0xFF1B3558);
    cairo_fill(cr);

    // Guard ring, front half.
    SetColor(cr, 0xFFAEB9C3);
    cairo_save(cr);
    cairo_translate(cr, hubX, hubY);
    cairo_scale(cr, 57.0, 10.0);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
    return canvas;
}

}  // namespace

void DrawBall(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 0.38 * r, cy - 0.42 * r, 0.04 * r, cx, cy, r);
    AddColorStop(shade, 0.0, 0xFFFFF4E2);
    AddColorStop(shade, 0.18, 0xFFFFB14A);
    AddColorStop(shade, 0.62, 0xFFE5501B);
    AddColorStop(shade, 1.0, 0xFF7C1A06);
    cairo_arc(cr, cx, cy, r, 0.0, 2.0 * M_PI);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // A dark rim keeps the ball distinct on the green field.
    cairo_arc(cr, cx, cy, r - 0.9, 0.0, 2.0 * M_PI);
    SetColor(cr, 0xFF4A1003);
    cairo_set_line_width(cr, std::max(1.0, r / 33.0));
    cairo_stroke(cr);
}

void AddScenePictures(PictureList* list) {
    AddPicture(list, "Kugel", 0, FileKind::Png, DrawBallPicture(1.0));
    AddPicture(list, "KugelTrans", 0, FileKind::Png, DrawBallPicture(kGhostAlpha));
    AddPicture(list, "Point", 0, FileKind::Png, DrawPoint());
    AddPicture(list, "Abschuss", 0, FileKind::Png, DrawLauncher());
    for (int frame = 0; frame < kFanFrames; ++frame) {
        AddPicture(list, "Vent", frame, FileKind::Png, DrawFan(frame));
    }
}

Canvas DrawIcon(int size) {
    Canvas canvas(size, size);
    DrawBall(canvas.Context(), size / 2.0, size / 2.0, size / 2.0 - 1.0);
    return canvas;
}

}  // namespace picture_set

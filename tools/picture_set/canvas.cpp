/*
 * Wraps cairo and Pango for drawing pictures in memory and reading them back as RGBA bytes. A
 * Canvas owns one surface and its context; the free functions draw shapes, gradients and text on a
 * cairo context, with colours given as 0xAARRGGBB and alpha not multiplied in. Text passes through
 * MakeLayout, so measuring and drawing use the same font settings. After drawing, StraightRgba
 * exports the pixels, and ExtendColourIntoClearRing can then adjust the exported bytes.
 * CheckTextFonts tells beforehand whether the expected font family is really what Pango loads.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace picture_set {

namespace {

constexpr const char* kFamily = "Liberation Sans";

// Picks one byte and scales it to cairo's range of 0 to 1. For 0x80FF0000, shift 24 gives 128 /
// 255, about 0.502, and shift 16 gives 1.0.
double Channel(uint32_t argb, int shift) {
    return ((argb >> shift) & 0xFFu) / 255.0;
}

// Grey antialiasing, slight hinting, no subpixel order: the same on every desktop.
cairo_font_options_t* FixedFontOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    return options;
}

// The absolute size is in pixels rather than points, so the resolution set in MakeLayout does not
// scale it. Pango counts in 1/1024 units: 16 pixels become 16384. The caller frees the result.
PangoFontDescription* MakeDescription(bool bold, double pixels) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, kFamily);
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
    return description;
}

}  // namespace

// Cairo reports failure through a status on the returned object, not through a null pointer, so
// construction goes through even for a bad size. Call Ok before relying on the canvas.
Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
}

// The pointers are null after a move, and then there is nothing to destroy.
Canvas::~Canvas() {
    if (m_cr != nullptr) {
        cairo_destroy(m_cr);
    }
    if (m_surface != nullptr) {
        cairo_surface_destroy(m_surface);
    }
}

// Takes over the handles and leaves the source with null ones. The source keeps its width and
// height, so its StraightRgba still returns a buffer of full size, filled with zeros.
Canvas::Canvas(Canvas&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr)),
      m_cr(std::exchange(other.m_cr, nullptr)),
      m_width(other.m_width),
      m_height(other.m_height) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this check a self-assignment would destroy the handles first and then store the dead
    // pointers again.
    if (this == &other) {
        return *this;
    }
    if (m_cr != nullptr) {
        cairo_destroy(m_cr);
    }
    if (m_surface != nullptr) {
        cairo_surface_destroy(m_surface);
    }
    m_surface = std::exchange(other.m_surface, nullptr);
    m_cr = std::exchange(other.m_cr, nullptr);
    m_width = other.m_width;
    m_height = other.m_height;
    return *this;
}

// Cairo errors stick to the object they occur on, so a check after drawing also catches a failure
// in an earlier call.
bool Canvas::Ok() const {
    return m_surface != nullptr && cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS && m_cr != nullptr &&
           cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
}

// Returns width * height * 4 bytes in the order R, G, B, A, with no padding between rows. A canvas
// that is not Ok gives fully transparent black of the same size.
std::vector<uint8_t> Canvas::StraightRgba() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(m_width) * m_height * 4);
    if (!Ok()) {
        return rgba;
    }
    // Pending drawing must reach the memory before the pixels are read directly.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        // The stride is in bytes and may exceed width * 4. Each pixel is read as one 32-bit value,
        // so the shifts below work on either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * m_width + x) * 4];
            // Cairo keeps premultiplied colour; undo it with rounding.
            auto straight = [a](uint32_t c) -> uint8_t {
                // Half of the alpha is added to round to nearest: 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero, and the
                // minimum keeps a colour above its alpha from wrapping round in a byte.
                return a == 0 ? 0 : static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = straight((p >> 16) & 0xFF);
            out[1] = straight((p >> 8) & 0xFF);
            out[2] = straight(p & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return rgba;
}

// Gives clear pixels on the outer edge the colour of their inner neighbour while their alpha stays
// 0. StraightRgba leaves clear pixels black, and a filter that blends across the edge would
// otherwise mix that black in as a dark fringe.
void ExtendColourIntoClearRing(int width, int height, std::vector<uint8_t>* rgba) {
    // Below three pixels there is no inner pixel to copy from, and the clamp ranges further down
    // would be reversed. Such a picture, or a buffer of the wrong size, is left as it is.
    if (width < 3 || height < 3 || rgba->size() != static_cast<size_t>(width) * height * 4) {
        return;
    }
    auto at = [&](int x, int y) { return &(*rgba)[(static_cast<size_t>(y) * width + x) * 4]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool ring = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            uint8_t* pixel = at(x, y);
            if (!ring || pixel[3] != 0) {
                continue;
            }
            // Clamping leads to the nearest pixel inside the ring: in a 64 x 64 picture (0, 0)
            // takes from (1, 1) and (63, 10) from (62, 10). Inner pixels are not written, so the
            // scan order does not affect the result.
            const uint8_t* inner = at(std::clamp(x, 1, width - 2), std::clamp(y, 1, height - 2));
            if (inner[3] == 0) {
                continue;
            }
            pixel[0] = inner[0];
            pixel[1] = inner[1];
            pixel[2] = inner[2];
        }
    }
}

void SetColor(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
}

void AddColorStop(cairo_pattern_t* pattern, double offset, uint32_t argb) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(argb, 16), Channel(argb, 8), Channel(argb, 0),
                                      Channel(argb, 24));
}

// Adds a closed outline to the current path and leaves filling or stroking to the caller. The
// radius is cut to half the shorter side: 100 x 20 with r = 15 uses 10, which makes the short ends
// half circles.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2.0, h / 2.0});
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // first arc. The arcs then run clockwise from the top right, and cairo joins them with the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2.0, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void FillVerticalGradient(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top,
                          uint32_t bottom) {
    // The gradient is laid out in the same coordinates as the shape, from its top edge y to its
    // bottom edge y + h.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y, 0.0, y + h);
    AddColorStop(gradient, 0.0, top);
    AddColorStop(gradient, 1.0, bottom);
    RoundedRect(cr, x, y, w, h, r);
    cairo_set_source(cr, gradient);
    // Fills the whole current path and then clears it, so an outline left over from the caller
    // would be filled too. The gradient remains the context's source; destroying it below gives up
    // just this function's reference.
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// The caller owns the layout and releases it with g_object_unref. The text is Pango markup, so a
// literal & or < has to be escaped.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& markup, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = FixedFontOptions();
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_font_options(context, options);
    pango_cairo_context_set_resolution(context, 96.0);
    cairo_font_options_destroy(options);
    // The layout must be told that its context was altered, or it could keep results computed with
    // the former options.
    pango_layout_context_changed(layout);

    PangoFontDescription* description = MakeDescription(style.bold, style.pixels);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // wrapWidth is in pixels; zero or less leaves the width unset, so lines break only where the
    // text itself breaks them.
    if (style.wrapWidth > 0) {
        pango_layout_set_width(layout, style.wrapWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_alignment(layout, style.align);
    if (style.lineSpacing > 0.0) {
        pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));
    }
    pango_layout_set_markup(layout, markup.c_str(), -1);
    return layout;
}

// Measures by the logical box, which includes advances and line height, so a string of spaces has
// a width too. Dividing by PANGO_SCALE gives pixels: 20480 is 20.
TextSize MeasureText(cairo_t* cr, const std::string& markup, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, markup, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

// The point (x, y) is the top left corner of the layout, not the baseline. The returned size is
// the one MeasureText gives for the same context, markup and style, and the caller's colour is
// restored.
TextSize DrawText(cairo_t* cr, double x, double y, const std::string& markup, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, markup, style);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_save(cr);
    SetColor(cr, style.color);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

void DrawTextCentered(cairo_t* cr, double cx, double cy, const std::string& markup, const TextStyle& style) {
    PangoLayout* layout = MakeLayout(cr, markup, style);
    PangoRectangle ink;
    PangoRectangle logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Horizontally by the advance box (stable between words), vertically by the
    // ink of capitals so that words with and without descenders line up.
    const double width = static_cast<double>(logical.width) / PANGO_SCALE;
    // The iterator starts at the first line, so text of several lines is centred vertically by its
    // first line alone.
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
    pango_layout_iter_free(iter);
    const double capHeight = style.pixels * 0.716;  // about the height of capitals and digits
    cairo_save(cr);
    SetColor(cr, style.color);
    // Rounding puts the text on whole pixels. With cy = 50, a size of 20 and a baseline at 18, the
    // capitals are 14.32 high and the top lands at 50 + 7.16 - 18 = 39.16, rounded to 39.
    cairo_move_to(cr, std::round(cx - width / 2.0), std::round(cy + capHeight / 2.0 - baseline));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

// Pango substitutes another font when a family is absent, so a successful load proves nothing; the
// family of the loaded font is compared with the wanted name. On success found reads "Liberation
// Sans, Liberation Sans Bold", and otherwise it names what was loaded instead. The suffix shows
// the weight asked for, not the one received.
bool CheckTextFonts(std::string* found) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    bool ok = true;
    found->clear();
    for (bool bold : {false, true}) {
        PangoFontDescription* wanted = MakeDescription(bold, 16.0);
        PangoFont* font = pango_context_load_font(context, wanted);
        pango_font_description_free(wanted);
        if (font == nullptr) {
            ok = false;
            // A weight that loads no font makes the result false and adds nothing to found, but
            // the other weight is still tried.
            continue;
        }
        PangoFontDescription* got = pango_font_describe(font);
        const char* family = pango_font_description_get_family(got);
        const std::string name = family != nullptr ? family : "";
        if (name != kFamily) {
            ok = false;
        }
        if (!found->empty()) {
            *found += ", ";
        }
        *found += name + (bold ? " Bold" : "");
        pango_font_description_free(got);
        g_object_unref(font);
    }
    // The context was created here and is released; the default font map belongs to Pango and is
    // left alone.
    g_object_unref(context);
    return ok;
}

}  // namespace picture_set

// A Cairo picture to draw on, with the few drawing helpers every picture of
// the set shares: colours, rounded shapes and Pango text in Liberation Sans.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace picture_set {

// An ARGB32 Cairo surface with its drawing context. Owns both.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Context() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_surface; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Ok() const;

    // The pixels as straight (not premultiplied) R, G, B, A bytes, row by row.
    std::vector<uint8_t> StraightRgba() const;

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// Gives every fully transparent pixel of the outermost ring the colour of its
// neighbour one pixel further in; alpha stays 0. Where the program stretches
// a picture, bilinear filtering then fades an edge out in its own colour
// rather than through black. rgba: straight R, G, B, A bytes.
void ExtendColourIntoClearRing(int width, int height, std::vector<uint8_t>* rgba);

// Colours are written 0xAARRGGBB, as the program writes them.
void SetColor(cairo_t* cr, uint32_t argb);
void AddColorStop(cairo_pattern_t* pattern, double offset, uint32_t argb);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Fills a rounded rectangle with a vertical gradient from top to bottom.
void FillVerticalGradient(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top, uint32_t bottom);

struct TextStyle {
    bool bold = false;
    double pixels = 16.0;  // em size in pixels
    uint32_t color = 0xFF000000;
    int wrapWidth = -1;  // wrap at this width in pixels; -1: one line
    PangoAlignment align = PANGO_ALIGN_LEFT;
    double lineSpacing = 0.0;  // factor of the font's line height; 0: the font's own
};

// A Pango layout for UTF-8 markup in Liberation Sans, with fixed rendering
// options so that every machine draws the same pixels.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& markup, const TextStyle& style);

struct TextSize {
    double width = 0.0;
    double height = 0.0;
};

TextSize MeasureText(cairo_t* cr, const std::string& markup, const TextStyle& style);
// Draws the text with its layout box's top-left corner at (x, y); returns its size.
TextSize DrawText(cairo_t* cr, double x, double y, const std::string& markup, const TextStyle& style);
// Draws one line centred on (cx, cy) by its ink extents.
void DrawTextCentered(cairo_t* cr, double cx, double cy, const std::string& markup, const TextStyle& style);

// True when Pango resolves both faces to Liberation Sans; *found names what it got.
bool CheckTextFonts(std::string* found);

}  // namespace picture_set

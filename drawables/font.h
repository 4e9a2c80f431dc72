// Text drawn from a bitmap font: one texture with the pictures of the 224
// characters 32 to 255 and a table of where each lies in it. Glyphs are drawn
// as pre-transformed quads, batched 50 to a draw call.
#pragma once

#include <string>

#include <d3d9.h>

// The program's two fonts, in the picture folder beside the program.
inline constexpr const char* kFont12File = ".\\Graphics\\Arial12.FNT";
inline constexpr const char* kFont14BFile = ".\\Graphics\\Arial14B.FNT";

class cFont {
public:
    // Creates the batch buffer and, only if that worked, reads the .FNT file.
    // An unreadable or unusable file leaves the font without glyph table and
    // texture (it draws nothing visible); a picture that cannot become a
    // texture leaves the glyphs untextured. Neither writes a log line: the
    // log holds a fixed set of messages, and these are not among them.
    cFont(IDirect3DDevice9* device, std::string fileName);
    ~cFont();
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;

    // Draws the text with its first line's top-left corner at pixel (x, y).
    // 0 when drawn, E_FAIL without a device or text, -1 without a batch buffer.
    HRESULT DrawString(float x, float y, D3DCOLOR color, const char* text);
    // The widest line and the height of all lines, in pixels.
    // 0, or E_FAIL when text or an output is null.
    HRESULT GetTextExtent(const char* text, int* width, int* height);

    // Texture coordinates of one glyph, as fractions of the texture.
    struct Glyph {
        float left, top, right, bottom;
    };
    static constexpr int kGlyphCount = 224;  // bytes 32 to 255

    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    UINT m_TextureWidth = 0;
    UINT m_TextureHeight = 0;
    float m_Scale = 1.0f;
    Glyph m_Glyphs[kGlyphCount] = {};
    UINT m_Padding = 0;

private:
    bool LoadFile(const std::string& fileName);
    float LineHeight() const;
};

#include "drawables/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "device/directx.h"
#include "drawables/object.h"
#include "platform/file.h"
#include <d3dx9.h>

namespace {

constexpr UINT kBatchVertices = 300;  // 50 glyphs of six vertices
constexpr UINT kBatchBytes = kBatchVertices * kFontVertexStride;
constexpr UINT kFlushAboveVertices = 294;  // a further glyph would not fit
constexpr float kGlyphDepth = 0.9f;
constexpr float kTexelShift = 0.5f;  // puts texel centres on pixel centres
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kBlank = 32;

// The .FNT layout: an 80-byte header and two 32-bit values nobody reads,
// picture size, scale, glyph table, padding, picture.
constexpr size_t kHeaderBytes = 80;
constexpr uint32_t kFullTableValues = 4 * cFont::kGlyphCount;  // 896
// Limits beyond which a font file is taken as broken rather than read.
constexpr long kMaxFileBytes = 64L * 1024 * 1024;
constexpr uint32_t kMaxTextureSide = 8192;
constexpr float kMinScale = 1.0f / 1024.0f;
constexpr float kMaxScale = 1024.0f;

// Reads little-endian values from a block, never past its end.
class ByteReader {
public:
    ByteReader(const unsigned char* data, size_t size) : m_Data(data), m_Size(size) {}

    size_t Remaining() const { return m_Size - m_Offset; }
    const unsigned char* Here() const { return m_Data + m_Offset; }

    bool Skip(uint64_t bytes) {
        if (bytes > Remaining()) {
            return false;
        }
        m_Offset += static_cast<size_t>(bytes);
        return true;
    }
    bool ReadU32(uint32_t* value) {
        if (Remaining() < 4) {
            return false;
        }
        const unsigned char* p = Here();
        *value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
        m_Offset += 4;
        return true;
    }
    bool ReadFloat(float* value) {
        uint32_t bits = 0;
        if (!ReadU32(&bits)) {
            return false;
        }
        std::memcpy(value, &bits, sizeof(bits));
        return true;
    }

private:
    const unsigned char* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// The whole file, or false if it cannot be read or is implausibly large.
bool ReadWholeFile(FILE* file, std::vector<unsigned char>* bytes) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(file);
    if (length < 0 || length > kMaxFileBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    bytes->resize(static_cast<size_t>(length));
    return std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
}

bool IsUsableSide(uint32_t side) {
    return side > 0 && side <= kMaxTextureSide;
}

bool IsUsableScale(float scale) {
    return std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale;
}

// Texture coordinates are fractions of the texture; values outside 0..1
// wrap around it. Beyond a thousand texture sizes a value only makes glyphs
// of absurd size and is taken for a broken file.
constexpr float kMaxCoordinate = 1024.0f;
bool IsUsableCoordinate(float value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}

// What a good .FNT file holds, before it is taken over by the font.
struct FontFile {
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float scale = 1.0f;
    float table[kFullTableValues] = {};
    uint32_t padding = 0;
    const unsigned char* picture = nullptr;
    uint32_t pictureBytes = 0;
};

// Reads the fields in file order; false if any is missing or unusable.
bool ParseFontFile(const std::vector<unsigned char>& bytes, FontFile* font) {
    ByteReader reader(bytes.data(), bytes.size());
    uint32_t unused = 0;
    if (!reader.Skip(kHeaderBytes) || !reader.ReadU32(&unused) || !reader.ReadU32(&unused)) {
        return false;
    }
    uint32_t valueCount = 0;
    if (!reader.ReadU32(&font->textureWidth) || !reader.ReadU32(&font->textureHeight) ||
        !reader.ReadFloat(&font->scale) || !reader.ReadU32(&valueCount)) {
        return false;
    }
    if (!IsUsableSide(font->textureWidth) || !IsUsableSide(font->textureHeight) || !IsUsableScale(font->scale)) {
        return false;
    }
    // The table holds 896 values; any beyond are read past.
    const uint32_t tableValues = std::min(valueCount, kFullTableValues);
    for (uint32_t i = 0; i < tableValues; ++i) {
        if (!reader.ReadFloat(&font->table[i]) || !IsUsableCoordinate(font->table[i])) {
            return false;
        }
    }
    if (!reader.Skip(4ull * (valueCount - tableValues))) {
        return false;
    }
    uint32_t pictureBytes = 0;
    if (!reader.ReadU32(&font->padding) || !reader.ReadU32(&pictureBytes)) {
        return false;
    }
    // The length is a signed 32-bit value; it must be positive and present.
    const int32_t signedPictureBytes = static_cast<int32_t>(pictureBytes);
    if (font->padding > kMaxTextureSide || signedPictureBytes <= 0 || pictureBytes > reader.Remaining()) {
        return false;
    }
    font->picture = reader.Here();
    font->pictureBytes = pictureBytes;
    return true;
}

// Truncated towards zero, kept within int.
int TruncateToInt(double value) {
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

cFont::cFont(IDirect3DDevice9* device, std::string fileName) : m_pDevice(device) {
    m_Scale = 1.0f;
    if (!m_pDevice) {
        return;
    }
    const HRESULT result =
        m_pDevice->CreateVertexBuffer(kBatchBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m_pVertexBuffer, nullptr);
    if (!CheckHR(result, "cFont, Konstruktor CreateVB") || !m_pVertexBuffer) {
        m_pVertexBuffer = nullptr;
        return;
    }
    LoadFile(fileName);
}

cFont::~cFont() {
    if (m_pVertexBuffer) {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
    m_pDevice = nullptr;
}

bool cFont::LoadFile(const std::string& fileName) {
    FILE* file = platform::OpenFile(fileName, "rb");
    if (!file) {
        return false;  // the font stays empty: its texts draw nothing
    }
    std::vector<unsigned char> bytes;
    const bool read = ReadWholeFile(file, &bytes);
    std::fclose(file);

    // Parsed apart from the font, so a broken file leaves nothing half read.
    FontFile parsed;
    if (!read || !ParseFontFile(bytes, &parsed)) {
        return false;
    }
    m_TextureWidth = parsed.textureWidth;
    m_TextureHeight = parsed.textureHeight;
    m_Scale = parsed.scale;
    for (int i = 0; i < kGlyphCount; ++i) {
        m_Glyphs[i] =
            Glyph{parsed.table[4 * i], parsed.table[4 * i + 1], parsed.table[4 * i + 2], parsed.table[4 * i + 3]};
    }
    m_Padding = parsed.padding;

    // A picture D3DX cannot read leaves the glyphs untextured.
    const HRESULT result =
        D3DXCreateTextureFromFileInMemory(m_pDevice, parsed.picture, parsed.pictureBytes, &m_pTexture);
    if (result != D3D_OK || !m_pTexture) {
        m_pTexture = nullptr;
    }
    return true;
}

float cFont::LineHeight() const {
    return static_cast<float>(m_TextureHeight) * (m_Glyphs[0].bottom - m_Glyphs[0].top);
}

HRESULT cFont::DrawString(float x, float y, D3DCOLOR color, const char* text) {
    if (!m_pDevice || !text) {
        return E_FAIL;
    }
    m_pDevice->SetFVF(kFontVertexFVF);
    m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kFontVertexStride);
    m_pDevice->SetTexture(0, m_pTexture);

    const float padding = static_cast<float>(m_Padding);
    x -= padding;
    const float lineStart = x;
    if (!m_pVertexBuffer) {
        g_log << "cFont VB = NULL" << std::endl;
        return -1;
    }

    FontVertex* vertices = nullptr;
    CheckHR(m_pVertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_DISCARD), "cFont");
    UINT triangles = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == kLineFeed) {
            x = lineStart;
            y += LineHeight();
        }
        if (c < kBlank) {
            continue;
        }
        const Glyph& glyph = m_Glyphs[c - kBlank];
        const float glyphWidth = static_cast<float>(m_TextureWidth) * (glyph.right - glyph.left) / m_Scale;
        const float glyphHeight = static_cast<float>(m_TextureHeight) * (glyph.bottom - glyph.top) / m_Scale;

        if (c != kBlank) {
            const float left = x - kTexelShift;
            const float right = x + glyphWidth - kTexelShift;
            const float top = y - kTexelShift;
            const float bottom = y + glyphHeight - kTexelShift;
            if (vertices) {
                FontVertex* out = vertices + 3 * triangles;
                out[0] = FontVertex{left, bottom, kGlyphDepth, 1.0f, color, glyph.left, glyph.bottom};
                out[1] = FontVertex{left, top, kGlyphDepth, 1.0f, color, glyph.left, glyph.top};
                out[2] = FontVertex{right, bottom, kGlyphDepth, 1.0f, color, glyph.right, glyph.bottom};
                out[3] = FontVertex{right, top, kGlyphDepth, 1.0f, color, glyph.right, glyph.top};
                out[4] = FontVertex{right, bottom, kGlyphDepth, 1.0f, color, glyph.right, glyph.bottom};
                out[5] = FontVertex{left, top, kGlyphDepth, 1.0f, color, glyph.left, glyph.top};
            }
            triangles += 2;
            if (3 * triangles > kFlushAboveVertices) {
                // The batch is full: draw it and start the next one.
                if (vertices) {
                    m_pVertexBuffer->Unlock();
                    m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
                }
                vertices = nullptr;
                CheckHR(m_pVertexBuffer->Lock(0, 0, reinterpret_cast<void**>(&vertices), D3DLOCK_DISCARD), "cFont");
                triangles = 0;
            }
        }
        x += glyphWidth - 2.0f * padding;
    }

    m_pDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    // A batch whose buffer could not be locked holds nothing to draw.
    if (vertices) {
        m_pVertexBuffer->Unlock();
        if (triangles > 0) {
            m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
        }
    }
    return S_OK;
}

HRESULT cFont::GetTextExtent(const char* text, int* width, int* height) {
    if (!text || !width || !height) {
        return E_FAIL;
    }
    const double lineHeight = LineHeight();
    const double padding = static_cast<double>(m_Padding);
    double line = 0.0;
    double widest = 0.0;
    double total = lineHeight;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == kLineFeed) {
            line = 0.0;
            total += lineHeight;
        }
        if (c >= kBlank) {
            const Glyph& glyph = m_Glyphs[c - kBlank];
            line += static_cast<double>(m_TextureWidth) * (glyph.right - glyph.left) - 2.0 * padding;
            widest = std::max(widest, line);
        }
    }
    *width = TruncateToInt(widest);
    *height = TruncateToInt(total);
    return S_OK;
}

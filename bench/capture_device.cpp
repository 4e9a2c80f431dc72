/*
 * Forwards each overridden call to the inner device and, between StartCapture and StopCapture,
 * turns accepted clears and draws into commands of the current workload. The setters keep copies
 * of the state even when nothing is being captured, so a draw can be described by state set long
 * before. DrawPrimitive joins the pieces: StateCommand for viewport and blending, TextureIndex for
 * texels, AppendVertices for geometry. Whatever these cannot describe raises m_Unsupported.
 */
#include "bench/capture_device.h"

#include <cstring>

namespace {

// Compared as a whole field, not bit by bit, so a position type that merely shares bits with XYZ
// or XYZRHW is refused.
constexpr DWORD kPositionMask = 0x400E;
constexpr DWORD kTexCountMask = 0xF00;
// AppendVertices works out element offsets from these bits alone. An element outside them would
// shift what follows it, so such formats are turned down.
constexpr DWORD kKnownFvfBits = kPositionMask | D3DFVF_NORMAL | D3DFVF_DIFFUSE | kTexCountMask;

// Double precision keeps rounding small across the two matrix products; results are narrowed to
// float only once per vertex.
struct Matrix {
    double m[4][4];
};

Matrix Widen(const D3DMATRIX& source) {
    Matrix out{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            out.m[row][col] = source.m[row][col];
        }
    }
    return out;
}

// Vectors are rows here, so the transform in a is applied before the one in b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][col];
            }
            out.m[row][col] = sum;
        }
    }
    return out;
}

// Copies the bytes because a vertex offset or stride need not leave the float aligned.
float ReadFloat(const uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// The device must not be null. The reference taken here is given back in the destructor.
CaptureDevice::CaptureDevice(IDirect3DDevice9* device) : m_Device(device) {
    m_Device->AddRef();
}

CaptureDevice::~CaptureDevice() {
    m_Device->Release();
}

void CaptureDevice::StartCapture(const std::string& workload, scene::File* file) {
    if (file != m_File) {
        // Indices are positions in one file's texture list and mean nothing in another.
        // StopCapture leaves m_File null, so the next capture starts with an empty map.
        m_TextureIndices.clear();
    }
    m_File = file;
    m_File->workloads.push_back(scene::Workload{workload, {}});
    // Taken after push_back, since adding an element may move the others.
    m_Workload = &m_File->workloads.back();
}

void CaptureDevice::StopCapture() {
    m_File = nullptr;
    m_Workload = nullptr;
}

HRESULT CaptureDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    const HRESULT result = m_Device->Clear(Count, pRects, Flags, Color, Z, Stencil);
    // A command holds only a colour, so clears of depth or stencil alone are not recorded.
    if (Capturing() && result == D3D_OK && (Flags & D3DCLEAR_TARGET)) {
        // Rectangles have no place in a command: the clear is still recorded for the whole
        // viewport, but counted as unsupported.
        if (Count != 0) {
            ++m_Unsupported;
        }
        scene::Command command = StateCommand();
        command.kind = scene::kClear;
        command.clearColor = Color;
        m_Workload->commands.push_back(command);
    }
    return result;
}

HRESULT CaptureDevice::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    const HRESULT result = m_Device->SetTexture(Stage, pTexture);
    if (result == D3D_OK && Stage == 0) {
        // Null is kept as well and makes later draws untextured.
        m_Texture = static_cast<IDirect3DTexture9*>(pTexture);
    }
    return result;
}

HRESULT CaptureDevice::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    const HRESULT result = m_Device->SetTextureStageState(Stage, Type, Value);
    if (Stage == 0) {
        const bool fixed = (Type == D3DTSS_COLOROP && Value == D3DTOP_MODULATE) ||
                           (Type == D3DTSS_COLORARG1 && Value == D3DTA_TEXTURE) ||
                           (Type == D3DTSS_COLORARG2 && Value == D3DTA_DIFFUSE);
        // Once false, this stays false: setting D3DTSS_COLOROP to another operation and then back
        // to D3DTOP_MODULATE does not restore it, and DrawPrimitive records no more draws.
        m_ProgramStage = m_ProgramStage && fixed;
    }
    return result;
}

HRESULT CaptureDevice::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    const HRESULT result = m_Device->SetSamplerState(Sampler, Type, Value);
    if (Sampler == 0 && Type == D3DSAMP_MAGFILTER) {
        // A command has a single filter flag, taken from magnification alone.
        m_Linear = Value == D3DTEXF_LINEAR;
    }
    if (Sampler == 0 && (Type == D3DSAMP_ADDRESSU || Type == D3DSAMP_ADDRESSV)) {
        m_Wrap = Value == D3DTADDRESS_WRAP;
    }
    return result;
}

HRESULT CaptureDevice::SetFVF(DWORD FVF) {
    const HRESULT result = m_Device->SetFVF(FVF);
    if (result == D3D_OK) {
        m_Fvf = FVF;
    }
    return result;
}

HRESULT CaptureDevice::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                       UINT Stride) {
    const HRESULT result = m_Device->SetStreamSource(StreamNumber, pStreamData, OffsetInBytes, Stride);
    if (result == D3D_OK && StreamNumber == 0) {
        m_Stream = pStreamData;
        m_StreamOffset = OffsetInBytes;
        m_StreamStride = Stride;
    }
    return result;
}

// Asks the inner device for viewport and render states, because those setters are forwarded
// without keeping a copy. The caller fills in the kind and the rest.
scene::Command CaptureDevice::StateCommand() {
    scene::Command command;
    D3DVIEWPORT9 viewport{};
    m_Device->GetViewport(&viewport);
    command.viewportX = int32_t(viewport.X);
    command.viewportY = int32_t(viewport.Y);
    command.viewportWidth = int32_t(viewport.Width);
    command.viewportHeight = int32_t(viewport.Height);
    DWORD value = 0;
    m_Device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    command.blend = value != FALSE;
    m_Device->GetRenderState(D3DRS_SRCBLEND, &value);
    // Blend factors stay raw Direct3D numbers; the peer's BlendFactor translates them.
    command.srcBlend = value;
    m_Device->GetRenderState(D3DRS_DESTBLEND, &value);
    command.destBlend = value;
    m_Device->GetRenderState(D3DRS_ZENABLE, &value);
    if (value != FALSE) {
        ++m_Unsupported;  // the workloads draw flat, as the program does
    }
    command.linear = m_Linear;
    command.wrap = m_Wrap;
    return command;
}

// Copies a texture's top level on its first use and returns the remembered index afterwards. On
// failure it returns -1 and remembers nothing, so the next draw tries again.
int CaptureDevice::TextureIndex(IDirect3DTexture9* texture) {
    const auto known = m_TextureIndices.find(texture);
    if (known != m_TextureIndices.end()) {
        return known->second;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (texture->GetLevelDesc(0, &desc) != D3D_OK ||
        texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        ++m_Unsupported;
        return -1;
    }
    scene::Texture copy;
    copy.width = int32_t(desc.Width);
    copy.height = int32_t(desc.Height);
    copy.texels.resize(size_t(desc.Width) * desc.Height);
    // The top byte of X8R8G8B8 has no defined value, so it is made opaque: 0x00123456 becomes
    // 0xFF123456.
    const uint32_t alpha = desc.Format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (UINT y = 0; y < desc.Height; ++y) {
        // Pitch is in bytes and may exceed the row's width, while the copy is tightly packed.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) {
            copy.texels[size_t(y) * desc.Width + x] = row[x] | alpha;
        }
    }
    texture->UnlockRect(0);
    m_File->textures.push_back(std::move(copy));
    const int index = int(m_File->textures.size() - 1);
    m_TextureIndices[texture] = index;
    return index;
}

// Reads the vertices of the draw from the bound buffer and appends them in
// clip space: untransformed ones through world x view x projection,
// pretransformed ones from the viewport's pixels.
bool CaptureDevice::AppendVertices(UINT first, UINT count) {
    const DWORD position = m_Fvf & kPositionMask;
    // Each failure returns before the first vertex is appended, so a refused draw leaves the
    // vertex list as it was.
    if (!m_Stream || (m_Fvf & ~kKnownFvfBits) || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW)) {
        return false;
    }
    const bool pretransformed = position == D3DFVF_XYZRHW;
    // Elements follow in fixed order. XYZ with normal, diffuse and texture coordinates puts
    // diffuse at 12 + 12 = 24 and the coordinates at 28.
    UINT offset = pretransformed ? 16 : 12;
    if (m_Fvf & D3DFVF_NORMAL) {
        offset += 12;
    }
    int diffuse = -1;
    if (m_Fvf & D3DFVF_DIFFUSE) {
        diffuse = int(offset);
        offset += 4;
    }
    const int texCoord = (m_Fvf & kTexCountMask) ? int(offset) : -1;

    D3DMATRIX world{}, view{}, projection{};
    m_Device->GetTransform(D3DTS_WORLD, &world);
    m_Device->GetTransform(D3DTS_VIEW, &view);
    m_Device->GetTransform(D3DTS_PROJECTION, &projection);
    const Matrix m = Multiply(Multiply(Widen(world), Widen(view)), Widen(projection));
    D3DVIEWPORT9 viewport{};
    m_Device->GetViewport(&viewport);

    void* data = nullptr;
    if (m_Stream->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK) {
        return false;
    }
    // With stream offset 64, stride 24 and first 10, reading starts at byte 64 + 240 = 304.
    const uint8_t* bytes = static_cast<const uint8_t*>(data) + m_StreamOffset + size_t(first) * m_StreamStride;
    for (UINT i = 0; i < count; ++i) {
        const uint8_t* v = bytes + size_t(i) * m_StreamStride;
        const double x = ReadFloat(v), y = ReadFloat(v + 4), z = ReadFloat(v + 8);
        scene::Vertex out{};
        if (pretransformed) {
            // In a 1024 x 768 viewport at the origin, pixel (256, 192) becomes (-0.5, 0.5); y
            // turns over because pixels count downwards.
            out.x = float((x - viewport.X) / viewport.Width * 2.0 - 1.0);
            out.y = float(1.0 - (y - viewport.Y) / viewport.Height * 2.0);
            out.z = float(z);
            out.w = 1.0f;
        } else {
            // The input w counts as 1, so row 3 adds the translation. There is no division by w
            // here; OpenGL does it after clipping.
            out.x = float(x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0]);
            out.y = float(x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1]);
            out.z = float(x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]);
            out.w = float(x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3]);
        }
        // White leaves the texture's colour unchanged when a vertex has no diffuse.
        out.color = 0xFFFFFFFFu;
        if (diffuse >= 0) {
            std::memcpy(&out.color, v + diffuse, sizeof out.color);
        }
        if (texCoord >= 0) {
            out.u = ReadFloat(v + texCoord);
            out.v = ReadFloat(v + texCoord + 4);
        }
        m_File->vertices.push_back(out);
    }
    m_Stream->Unlock();
    return true;
}

HRESULT CaptureDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    const HRESULT result = m_Device->DrawPrimitive(PrimitiveType, StartVertex, PrimitiveCount);
    if (!Capturing() || result != D3D_OK || PrimitiveCount == 0) {
        return result;
    }
    const bool strip = PrimitiveType == D3DPT_TRIANGLESTRIP;
    if ((!strip && PrimitiveType != D3DPT_TRIANGLELIST) || !m_ProgramStage) {
        ++m_Unsupported;
        return result;
    }
    scene::Command command = StateCommand();
    command.kind = scene::kDraw;
    command.strip = strip;
    command.texture = m_Texture ? TextureIndex(m_Texture) : -1;
    // Must be read before AppendVertices makes the list grow.
    command.first = uint32_t(m_File->vertices.size());
    // Two triangles take 4 vertices as a strip and 6 as a list.
    command.count = strip ? PrimitiveCount + 2 : PrimitiveCount * 3;
    if (!AppendVertices(StartVertex, command.count)) {
        ++m_Unsupported;
        return result;
    }
    m_Workload->commands.push_back(command);
    return result;
}

/*
 * Stands in for a Direct3D 9 device, keeping everything in memory. Recording methods write the
 * call's text first and some then consult Fails, so a refused call still appears in the list.
 * SetStreamSource remembers the bound buffer, offset and stride, and DrawPrimitive uses them to
 * copy vertex bytes into a draw entry before later writes can change them. Buffers and textures
 * share a reference-counting base that points back to the device, so the device has to outlive
 * them.
 */
#include "tests/support/device/fake_device.h"

#include <cstring>
#include <sstream>

namespace {

// Lower-case digits without leading zeros, so 338 becomes "0x152"; expected call texts in tests
// must match this form.
std::string Hex(DWORD value) {
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

// Reference counting and the device link every fake resource shares; the
// device counts the resources alive so tests can see each one released.
template <typename Interface>
class FakeResource : public Interface {
public:
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override {
        // The count is kept in a local because the object, and m_References with it, is gone after
        // the delete below.
        const ULONG left = --m_References;
        if (left == 0) {
            --m_Device->liveResources;
            delete this;
        }
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override {
        *device = m_Device;
        return D3D_OK;
    }

protected:
    // A resource starts with one reference, the creator's, and counts as alive from here until
    // Release brings that count to zero.
    explicit FakeResource(FakeDevice* device) : m_Device(device) { ++m_Device->liveResources; }
    ~FakeResource() override = default;

    FakeDevice* m_Device;

private:
    ULONG m_References = 1;
};

class FakeVertexBuffer : public FakeResource<IDirect3DVertexBuffer9> {
public:
    FakeVertexBuffer(FakeDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : FakeResource(device), m_Bytes(length), m_Usage(usage), m_FVF(fvf), m_Pool(pool) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    // A scripted failure nulls the pointer, while a range error leaves it untouched. Locks are not
    // tracked, so nested or unmatched ones succeed too.
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        m_Device->Record("Lock " + Hex(flags));
        HRESULT result = D3D_OK;
        if (m_Device->Fails("Lock", &result)) {
            *data = nullptr;
            return result;
        }
        // Checking the offset first keeps the subtraction from wrapping, and subtracting avoids an
        // overflow in offset + size. With 100 bytes and offset 80, size 20 passes and 21 is
        // refused. Size 0 skips the size check, which is how a whole buffer is locked.
        if (offset > m_Bytes.size() || (size != 0 && size > m_Bytes.size() - offset)) {
            return D3DERR_INVALIDCALL;
        }
        *data = m_Bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override {
        m_Device->Record("Unlock");
        return D3D_OK;
    }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override {
        *desc = D3DVERTEXBUFFER_DESC{
            D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, m_Usage, m_Pool, static_cast<UINT>(m_Bytes.size()), m_FVF};
        return D3D_OK;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    ~FakeVertexBuffer() override = default;

    std::vector<uint8_t> m_Bytes;
    DWORD m_Usage;
    DWORD m_FVF;
    D3DPOOL m_Pool;
};

// One level of 32-bit pixels.
class FakeTexture : public FakeResource<IDirect3DTexture9> {
public:
    FakeTexture(FakeDevice* device, UINT width, UINT height, D3DFORMAT format)
        : FakeResource(device),
          m_Width(width),
          m_Height(height),
          m_Format(format),
          m_Pixels(static_cast<size_t>(width) * height) {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    // Usage and pool are fixed values here, since CreateTexture drops the ones it is given.
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
        if (level != 0) {
            return D3DERR_INVALIDCALL;
        }
        *desc =
            D3DSURFACE_DESC{m_Format, D3DRTYPE_SURFACE, 0, D3DPOOL_MANAGED, D3DMULTISAMPLE_NONE, 0, m_Width, m_Height};
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
        // Only the whole of level 0 can be locked; a sub-rectangle is refused.
        if (level != 0 || rect != nullptr) {
            return D3DERR_INVALIDCALL;
        }
        // Rows are tightly packed at four bytes a pixel whatever the format, so a width of 3 gives
        // a pitch of 12.
        locked->Pitch = static_cast<INT>(m_Width * 4);
        locked->pBits = m_Pixels.data();
        return D3D_OK;
    }
    HRESULT UnlockRect(UINT) override { return D3D_OK; }

private:
    ~FakeTexture() override = default;

    UINT m_Width;
    UINT m_Height;
    D3DFORMAT m_Format;
    std::vector<uint32_t> m_Pixels;
};

}  // namespace

bool FakeDevice::Called(const std::string& prefix) const {
    for (const std::string& call : calls) {
        // Searching backwards from position 0 can match only at the start. "SetTexture" therefore
        // also matches "SetTextureStageState 0 1 4", while "SetTexture 0" does not.
        if (call.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Writes the result only when the method has an entry. The entry's presence decides, not its
// value: even D3D_OK makes the caller return early. Lock, CreateTexture, CreateVertexBuffer,
// SetTexture, DrawPrimitive and SetStreamSource ask here.
bool FakeDevice::Fails(const std::string& method, HRESULT* result) const {
    const auto failure = failures.find(method);
    if (failure == failures.end()) {
        return false;
    }
    *result = failure->second;
    return true;
}

HRESULT FakeDevice::TestCooperativeLevel() {
    Record("TestCooperativeLevel");
    return D3D_OK;
}

HRESULT FakeDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
    Record("Reset");
    // A null pointer leaves the parameters of the earlier Reset in place.
    if (parameters) {
        resetParameters = *parameters;
    }
    return D3D_OK;
}

HRESULT FakeDevice::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    Record("Present");
    return D3D_OK;
}

HRESULT FakeDevice::CreateTexture(UINT width, UINT height, UINT, DWORD, D3DFORMAT format, D3DPOOL,
                                  IDirect3DTexture9** texture, HANDLE*) {
    Record("CreateTexture " + std::to_string(width) + " " + std::to_string(height));
    *texture = nullptr;
    HRESULT result = D3D_OK;
    if (Fails("CreateTexture", &result)) {
        return result;
    }
    *texture = new FakeTexture(this, width, height, format);
    return D3D_OK;
}

HRESULT FakeDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE*) {
    // Length and pool are written in decimal, usage and FVF in hex, for example
    // "CreateVertexBuffer 96 0x208 0x152 0".
    Record("CreateVertexBuffer " + std::to_string(length) + " " + Hex(usage) + " " + Hex(fvf) + " " +
           std::to_string(pool));
    *buffer = nullptr;
    HRESULT result = D3D_OK;
    if (Fails("CreateVertexBuffer", &result)) {
        return result;
    }
    *buffer = new FakeVertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT FakeDevice::BeginScene() {
    Record("BeginScene");
    return D3D_OK;
}

HRESULT FakeDevice::EndScene() {
    Record("EndScene");
    return D3D_OK;
}

HRESULT FakeDevice::Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {
    Record("Clear");
    return D3D_OK;
}

HRESULT FakeDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX*) {
    Record("SetTransform " + std::to_string(state));
    return D3D_OK;
}

// State cannot be read back: the getters for transform, viewport and render state fail, leave the
// output untouched and record nothing.
HRESULT FakeDevice::GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) {
    return D3DERR_INVALIDCALL;
}

HRESULT FakeDevice::SetViewport(const D3DVIEWPORT9*) {
    Record("SetViewport");
    return D3D_OK;
}

HRESULT FakeDevice::GetViewport(D3DVIEWPORT9*) {
    return D3DERR_INVALIDCALL;
}

HRESULT FakeDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Record("SetRenderState " + std::to_string(state) + " " + std::to_string(value));
    return D3D_OK;
}

HRESULT FakeDevice::GetRenderState(D3DRENDERSTATETYPE, DWORD*) {
    return D3DERR_INVALIDCALL;
}

HRESULT FakeDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    Record("SetTexture " + std::to_string(stage) + (texture ? " texture" : " null"));
    HRESULT result = D3D_OK;
    return Fails("SetTexture", &result) ? result : D3D_OK;
}

HRESULT FakeDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Record("SetTextureStageState " + std::to_string(stage) + " " + std::to_string(type) + " " + std::to_string(value));
    return D3D_OK;
}

HRESULT FakeDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    Record("SetSamplerState " + std::to_string(sampler) + " " + std::to_string(type) + " " + std::to_string(value));
    return D3D_OK;
}

// A scripted failure leaves the call in calls but adds nothing to draws, so the two lists can
// differ in length.
HRESULT FakeDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Record("DrawPrimitive " + std::to_string(type) + " " + std::to_string(startVertex) + " " +
           std::to_string(primitiveCount));
    HRESULT result = D3D_OK;
    if (Fails("DrawPrimitive", &result)) {
        return result;
    }
    DrawCall draw{type, startVertex, primitiveCount, m_StreamStride, {}};
    // Without a bound stream the draw is still listed, with no vertices. The cast relies on the
    // buffer having come from CreateVertexBuffer of this class.
    if (m_Stream) {
        const std::vector<uint8_t>& bytes = static_cast<FakeVertexBuffer*>(m_Stream)->Bytes();
        // With offset 0, stride 20 and startVertex 4 the copy starts at byte 80; a 200-byte buffer
        // then yields 120 bytes, or 6 vertices. The copy runs to the buffer's end, not just to the
        // last vertex drawn.
        const size_t from = m_StreamOffset + static_cast<size_t>(startVertex) * m_StreamStride;
        if (from <= bytes.size()) {
            draw.vertices.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
        }
    }
    draws.push_back(std::move(draw));
    return D3D_OK;
}

HRESULT FakeDevice::SetFVF(DWORD fvf) {
    Record("SetFVF " + Hex(fvf));
    return D3D_OK;
}

HRESULT FakeDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
    Record(shader ? "SetVertexShader shader" : "SetVertexShader null");
    return D3D_OK;
}

HRESULT FakeDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
    Record("SetStreamSource " + std::to_string(stream) + (buffer ? " buffer " : " null ") + std::to_string(offset) +
           " " + std::to_string(stride));
    HRESULT result = D3D_OK;
    if (Fails("SetStreamSource", &result)) {
        return result;
    }
    // A failed call returns above and keeps the earlier binding. The stream number is recorded but
    // not stored, so the latest call wins whatever its stream. No reference is taken, so the
    // buffer must stay alive while draws use it.
    m_Stream = buffer;
    m_StreamOffset = offset;
    m_StreamStride = stride;
    return D3D_OK;
}

// Returns an empty vector for a null buffer or when GetDesc or Lock fails. On a fake buffer this
// adds a Lock and an Unlock to the recorded calls and is subject to a scripted "Lock" failure.
std::vector<uint8_t> ReadVertexBuffer(IDirect3DVertexBuffer9* buffer) {
    D3DVERTEXBUFFER_DESC desc{};
    void* data = nullptr;
    if (!buffer || buffer->GetDesc(&desc) != D3D_OK || buffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK) {
        return {};
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied before Unlock, since the locked pointer is only valid until then.
    std::vector<uint8_t> copy(bytes, bytes + desc.Size);
    buffer->Unlock();
    return copy;
}

/*
 * Runs a Direct3D 9 style device in software: it validates and stores state, and turns draws and
 * clears into work for m_Queue, which draws into a back buffer held in memory. Setters only store
 * values; DrawPrimitive reads them together, transforms the vertices and passes triangles or quads
 * on with the raster state and target of that moment. The back buffer is complete only after a
 * Flush, which EndScene, Present, ReadBack and a Clear outside a scene perform. Drawing is
 * accepted only between BeginScene and EndScene, and once a loss has been noticed Present fails
 * until Reset succeeds.
 */
#include "platform/graphics/device.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/texture.h"
#include "platform/graphics/vertex_buffer.h"

namespace platform::graphics {
namespace {

constexpr UINT kDefaultWidth = 1024;
constexpr UINT kDefaultHeight = 768;
constexpr UINT kMaxSurfaceSide = 8192;
constexpr UINT kMaxBackBuffers = 3;
// Far beyond any vertex buffer the program makes; larger requests are refused
// as out of memory instead of being attempted.
constexpr UINT kMaxVertexBufferBytes = 64u << 20;
// The largest 24-bit depth value; it stands for Z = 1, the far end, and is what a new depth buffer
// is filled with.
constexpr uint32_t kDepthMax = 0xFFFFFF;
// The low bits of a stage argument name its source; modifier bits above them are ignored.
constexpr DWORD kTextureArgMask = 0x0F;
// Index into the sampler states, next to those for U and V. It gets a default, but
// BuildRasterState does not read it.
constexpr DWORD kAddressW = 3;

// A stage or stream holds a reference to what it binds, as in Direct3D.
template <typename Resource>
void Bind(Resource*& slot, Resource* resource) {
    // AddRef has to come before Release. If the same resource is bound again and the slot holds
    // its only reference, the count goes 1, 2, 1; the other way round it would reach 0 and the
    // resource would be destroyed while still being bound.
    if (resource) {
        resource->AddRef();
    }
    if (slot) {
        slot->Release();
    }
    slot = resource;
}

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Each element is summed in double and rounded to float once. With row vectors, a applies before
// b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX product{};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += double(a.m[row][k]) * b.m[k][col];
            }
            product.m[row][col] = float(sum);
        }
    }
    return product;
}

bool AcceptedBackBufferFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

// Which of texture and diffuse one stage operation uses, as texture stage 0
// sees them: CURRENT is the diffuse colour there, and an argument that names
// a missing texture passes the diffuse colour on.
void ResolveOperation(DWORD op, DWORD arg1, DWORD arg2, bool hasTexture, bool* usesTexture, bool* usesDiffuse) {
    auto isTexture = [](DWORD arg) { return (arg & kTextureArgMask) == D3DTA_TEXTURE; };
    auto isDiffuse = [](DWORD arg) {
        const DWORD source = arg & kTextureArgMask;
        return source == D3DTA_DIFFUSE || source == D3DTA_CURRENT;
    };
    // Both flags can stay false: an argument that names neither source, such as D3DTA_TFACTOR,
    // sets none of them.
    bool texture = false;
    bool diffuse = false;
    switch (op) {
        case D3DTOP_SELECTARG1:
            texture = isTexture(arg1);
            diffuse = isDiffuse(arg1);
            break;
        case D3DTOP_SELECTARG2:
            texture = isTexture(arg2);
            diffuse = isDiffuse(arg2);
            break;
        case D3DTOP_DISABLE:
            diffuse = true;
            break;
        // Any operation not listed above ends up here and is treated by which sources its two
        // arguments name. For TEXTURE and CURRENT with a texture bound, both flags become true.
        default:  // D3DTOP_MODULATE and the operations this device does not offer
            texture = isTexture(arg1) || isTexture(arg2);
            diffuse = isDiffuse(arg1) || isDiffuse(arg2);
            break;
    }
    // With no texture bound, MODULATE of TEXTURE and CURRENT comes down to diffuse alone. This
    // also guarantees BuildRasterState that a texture flag means m_Textures[0] is not null.
    if (texture && !hasTexture) {
        texture = false;
        diffuse = true;
    }
    *usesTexture = texture;
    *usesDiffuse = diffuse;
}

// Triangles of a list or strip; false for other primitive types.
bool VertexCountFor(D3DPRIMITIVETYPE type, UINT primitives, uint64_t* vertices) {
    // The count is 64 bits wide so that the product cannot wrap: 2,000,000,000 triangles need
    // 6,000,000,000 vertices.
    if (type == D3DPT_TRIANGLELIST) {
        *vertices = uint64_t(primitives) * 3;
        return true;
    }
    // After the first triangle each further one adds a single vertex, so 2 triangles take 4. Zero
    // primitives still give 2 here; DrawPrimitive returns before it uses that.
    if (type == D3DPT_TRIANGLESTRIP) {
        *vertices = uint64_t(primitives) + 2;
        return true;
    }
    return false;
}

// Compares bytes, not values, so 0.0f and -0.0f count as different. A missed match does no harm to
// the drawing: the two triangles are then drawn one by one.
bool SameVertex(const ClipVertex& a, const ClipVertex& b) {
    return std::memcmp(&a, &b, sizeof(ClipVertex)) == 0;
}

// Where the second of two listed triangles a b c, t0 t1 t2 repeats c and b in
// that order (c b d, b d c or d c b: the same triangle turned round), the
// index of d in it; -1 otherwise.
int StripQuadFourthIndex(const ClipVertex* v) {
    // Reads six vertices, so the caller must make sure a second triangle follows. The first
    // triangle runs along the shared edge from b to c and the second from c to b, which means both
    // have the same winding and can form one quad.
    const ClipVertex& b = v[1];
    const ClipVertex& c = v[2];
    const ClipVertex* second = v + 3;
    // Tries each corner of the second triangle as c. For b d c the match is at start 2, since
    // second[2] is c and second[0] is b, and the result is (2 + 2) % 3 = 1, the place of d.
    for (int start = 0; start < 3; ++start) {
        if (SameVertex(second[start], c) && SameVertex(second[(start + 1) % 3], b)) {
            return (start + 2) % 3;
        }
    }
    return -1;
}

}  // namespace

// Fills in defaults on a copy and checks it. The result is written only when every check passes,
// so a failure leaves *resolved untouched; a null resolved only validates.
HRESULT Device::ResolvePresentParameters(const D3DPRESENT_PARAMETERS* requested, D3DPRESENT_PARAMETERS* resolved) {
    if (!requested) {
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS p = *requested;
    // The default size applies only when both sides are 0 in windowed mode. A request for 0 x 600
    // is refused by the next check.
    if (p.BackBufferWidth == 0 && p.BackBufferHeight == 0 && p.Windowed) {
        p.BackBufferWidth = kDefaultWidth;
        p.BackBufferHeight = kDefaultHeight;
    }
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > kMaxSurfaceSide ||
        p.BackBufferHeight > kMaxSurfaceSide) {
        return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed) {
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    if (!AcceptedBackBufferFormat(p.BackBufferFormat)) {
        return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferCount == 0) {
        p.BackBufferCount = 1;
    }
    if (p.BackBufferCount > kMaxBackBuffers || p.MultiSampleType != D3DMULTISAMPLE_NONE || p.MultiSampleQuality != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (p.SwapEffect != D3DSWAPEFFECT_DISCARD && p.SwapEffect != D3DSWAPEFFECT_FLIP &&
        p.SwapEffect != D3DSWAPEFFECT_COPY) {
        return D3DERR_INVALIDCALL;
    }
    if (p.EnableAutoDepthStencil && p.AutoDepthStencilFormat != D3DFMT_D24X8) {
        return D3DERR_INVALIDCALL;
    }
    // Full screen must name a refresh rate and windowed mode must not, so the two checks here are
    // mirror images.
    if (!p.Windowed && p.FullScreen_RefreshRateInHz == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (p.Windowed && p.FullScreen_RefreshRateInHz != 0) {
        return D3DERR_INVALIDCALL;
    }
    const UINT interval = p.PresentationInterval;
    if (interval != D3DPRESENT_INTERVAL_DEFAULT && interval != D3DPRESENT_INTERVAL_ONE &&
        interval != D3DPRESENT_INTERVAL_IMMEDIATE) {
        return D3DERR_INVALIDCALL;
    }
    if (resolved) {
        *resolved = p;
    }
    return D3D_OK;
}

// The parameters are used as given, without checks, so they must already have been through
// ResolvePresentParameters. ApplyParameters runs first because SetDefaultStates reads the size and
// depth setting it stores.
Device::Device(IDirect3D9* direct3d, HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters)
    : m_Link(std::make_shared<DeviceLink>()), m_Direct3D(direct3d), m_FocusWindow(focusWindow) {
    m_Link->multithreaded = (behaviorFlags & D3DCREATE_MULTITHREADED) != 0;
    m_Link->device = this;
    m_Link->queue = &m_Queue;
    if (m_Direct3D) {
        m_Direct3D->AddRef();
    }
    ApplyParameters(parameters);
    SetDefaultStates();
}

Device::~Device() {
    {
        DeviceGuard guard(*m_Link);
        // Drawing nobody can see any more; and textures released below
        // must not make it draw.
        m_Queue.Discard();
        m_Link->queue = nullptr;
        UnbindResources();
        // Whoever still holds the link after this reads null instead of a pointer to a destroyed
        // device.
        m_Link->device = nullptr;
    }
    // Released after the guarded block, so the Direct3D object is let go without the device's lock
    // held.
    if (m_Direct3D) {
        m_Direct3D->Release();
    }
}

ULONG Device::AddRef() {
    return ++m_References;
}

ULONG Device::Release() {
    // The count is kept in a local because the member no longer exists after delete.
    const ULONG left = --m_References;
    if (left == 0) {
        delete this;
    }
    return left;
}

void Device::ApplyParameters(const D3DPRESENT_PARAMETERS& parameters) {
    m_Parameters = parameters;
    m_Width = int(parameters.BackBufferWidth);
    m_Height = int(parameters.BackBufferHeight);
    // X8R8G8B8 has no alpha, so its mask forces the top byte to 0xFF; for A8R8G8B8 the mask is 0
    // and alpha stays as drawn.
    m_AlphaMask = parameters.BackBufferFormat == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    m_BackBuffer.assign(size_t(m_Width) * m_Height, 0xFF000000u);
    // An empty m_DepthBuffer is the sign for "no depth" everywhere else: CurrentTarget passes
    // null, Clear refuses D3DCLEAR_ZBUFFER and BuildRasterState turns the depth test off.
    if (parameters.EnableAutoDepthStencil) {
        m_DepthBuffer.assign(size_t(m_Width) * m_Height, kDepthMax);
    } else {
        m_DepthBuffer.clear();
    }
}

// The state a new or reset device starts with, as Direct3D 9 defines it.
void Device::SetDefaultStates() {
    m_RenderStates.fill(0);
    m_RenderStates[D3DRS_ZENABLE] = m_Parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_RenderStates[D3DRS_ZWRITEENABLE] = TRUE;
    m_RenderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_RenderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RenderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RenderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_RenderStates[D3DRS_ALPHABLENDENABLE] = FALSE;
    m_RenderStates[D3DRS_LIGHTING] = TRUE;
    // Only stage 0 starts enabled: texture times diffuse for colour, texture alone for alpha.
    for (int stage = 0; stage < kStageCount; ++stage) {
        auto& states = m_StageStates[stage];
        states.fill(0);
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    }
    for (auto& states : m_SamplerStates) {
        states.fill(0);
        states[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        states[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        states[kAddressW] = D3DTADDRESS_WRAP;
        states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    m_World = m_View = m_Projection = Identity();
    // The viewport covers the whole back buffer, so m_Width and m_Height must be current by now.
    m_Viewport = D3DVIEWPORT9{0, 0, DWORD(m_Width), DWORD(m_Height), 0.0f, 1.0f};
    m_Fvf = 0;
    // A reset in the middle of a scene ends it; BeginScene is needed again before drawing.
    m_InScene = false;
}

// Gives up the device's own references, which may destroy a resource nobody else holds.
void Device::UnbindResources() {
    for (Texture*& texture : m_Textures) {
        Bind(texture, static_cast<Texture*>(nullptr));
    }
    Bind(m_Stream, static_cast<VertexBuffer*>(nullptr));
    m_StreamOffset = 0;
    m_StreamStride = 0;
}

// The window named in the call wins, then the one from the present parameters, then the focus
// window. The result can be null, which Present treats as headless.
HWND Device::PresentWindow(HWND override) const {
    if (override) {
        return override;
    }
    return m_Parameters.hDeviceWindow ? m_Parameters.hDeviceWindow : m_FocusWindow;
}

// Without a present target or window the device is not lost, unless SetLost forces it. Callers set
// m_NeedsReset themselves when this returns true.
bool Device::LostNow() {
    if (m_LostForced) {
        return true;
    }
    IPresentTarget* target = GetPresentTarget();
    const HWND window = PresentWindow(nullptr);
    return target && window && target->IsOccluded(window);
}

// A loss is remembered in m_NeedsReset. The program sees D3DERR_DEVICELOST while it lasts, then
// D3DERR_DEVICENOTRESET until Reset succeeds, and D3D_OK after that.
HRESULT Device::TestCooperativeLevel() {
    DeviceGuard guard(*m_Link);
    if (LostNow()) {
        m_NeedsReset = true;
        return D3DERR_DEVICELOST;
    }
    return m_NeedsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// All checks come before anything is dropped, so a refused Reset leaves bindings, states and
// pixels as they were.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    DeviceGuard guard(*m_Link);
    D3DPRESENT_PARAMETERS resolved;
    const HRESULT valid = ResolvePresentParameters(pPresentationParameters, &resolved);
    if (valid != D3D_OK) {
        return valid;
    }
    if (LostNow()) {
        m_NeedsReset = true;
        return D3DERR_DEVICELOST;
    }
    if (m_Link->defaultPoolResources > 0) {
        // Default-pool resources do not survive a reset; Direct3D refuses
        // while any still exist.
        return D3DERR_INVALIDCALL;
    }
    // The back buffer is made anew; what was drawn into the old one is gone.
    m_Queue.Discard();
    UnbindResources();
    // This can move both pixel buffers. Queued work was given raw pointers to them by
    // CurrentTarget, which is why the queue is emptied first.
    ApplyParameters(resolved);
    SetDefaultStates();
    m_NeedsReset = false;
    return D3D_OK;
}

// The pointers stay valid only until ApplyParameters assigns the buffers again, so work that holds
// them must be flushed or discarded before that.
RenderTarget Device::CurrentTarget() {
    return RenderTarget{m_BackBuffer.data(), m_DepthBuffer.empty() ? nullptr : m_DepthBuffer.data(), m_Width, m_Height,
                        m_AlphaMask};
}

// Points straight into the back buffer without copying; rows follow each other with no gap, so the
// row length equals the width.
Frame Device::CurrentFrame() const {
    return Frame{m_BackBuffer.data(), m_Width, m_Height, m_Width};
}

// The rectangles and the dirty region are ignored: the whole back buffer is shown.
HRESULT Device::Present(const RECT*, const RECT*, HWND hDestWindowOverride, const RGNDATA*) {
    DeviceGuard guard(*m_Link);
    if (LostNow()) {
        m_NeedsReset = true;
        return D3DERR_DEVICELOST;
    }
    // Even when the window is visible again, presenting keeps failing until Reset has cleared the
    // flag.
    if (m_NeedsReset) {
        return D3DERR_DEVICELOST;
    }
    if (m_Recording) {
        ++m_Record.presents;
    }
    // CurrentFrame reads the back buffer directly, so all queued drawing must be in it before the
    // frame is handed over.
    m_Queue.Flush();
    IPresentTarget* target = GetPresentTarget();
    const HWND window = PresentWindow(hDestWindowOverride);
    if (!target || !window) {
        return D3D_OK;  // headless: the picture stays in the back buffer
    }
    return target->PresentFrame(window, CurrentFrame());
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) {
    if (!ppTexture) {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = nullptr;
    // Pools above D3DPOOL_SYSTEMMEM, such as D3DPOOL_SCRATCH, are refused, as are shared handles.
    if (pSharedHandle || Width == 0 || Height == 0 || Width > kMaxSurfaceSide || Height > kMaxSurfaceSide ||
        !Texture::SupportedFormat(Format) || Pool > D3DPOOL_SYSTEMMEM) {
        return D3DERR_INVALIDCALL;
    }
    // 0 asks for the full chain; more levels than that do not exist.
    const UINT fullChain = FullMipChain(Width, Height);
    // A 256 x 64 texture has 9 levels down to 1 x 1, so asking for 10 fails.
    if (Levels > fullChain) {
        return D3DERR_INVALIDCALL;
    }
    const UINT levels = Levels == 0 ? fullChain : Levels;
    DeviceGuard guard(*m_Link);
    *ppTexture = new Texture(m_Link, Width, Height, levels, Usage, Format, Pool);
    if (m_Recording) {
        ++m_Record.texturesCreated;
    }
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) {
    if (!ppVertexBuffer) {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    VertexLayout layout;
    // An FVF of 0 means no declared vertex format and skips this check. Any other must be one
    // DescribeFvf knows, and the buffer must hold at least one whole vertex of it.
    if (FVF != 0 && (!DescribeFvf(FVF, &layout) || Length < layout.size)) {
        return D3DERR_INVALIDCALL;
    }
    if (pSharedHandle || Length == 0 || Pool > D3DPOOL_SYSTEMMEM) {
        return D3DERR_INVALIDCALL;
    }
    if (Length > kMaxVertexBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    DeviceGuard guard(*m_Link);
    *ppVertexBuffer = new VertexBuffer(m_Link, Length, Usage, FVF, Pool);
    if (m_Recording) {
        ++m_Record.vertexBuffersCreated;
    }
    return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails and leaves the first one open.
HRESULT Device::BeginScene() {
    DeviceGuard guard(*m_Link);
    if (m_InScene) {
        return D3DERR_INVALIDCALL;
    }
    m_InScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    DeviceGuard guard(*m_Link);
    if (!m_InScene) {
        return D3DERR_INVALIDCALL;
    }
    m_InScene = false;
    // Finishes the scene's drawing here, so that the back buffer holds it when the call returns.
    m_Queue.Flush();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD /*Stencil*/) {
    DeviceGuard guard(*m_Link);
    const bool clearTarget = (Flags & D3DCLEAR_TARGET) != 0;
    const bool clearDepth = (Flags & D3DCLEAR_ZBUFFER) != 0;
    // The Z test is written as a negated range so that NaN is refused too. Stencil clears fail
    // because the one accepted depth format, D24X8, has no stencil.
    if ((Flags & D3DCLEAR_STENCIL) || (clearDepth && m_DepthBuffer.empty()) || (Count > 0 && !pRects) ||
        (!clearTarget && !clearDepth) || !(Z >= 0.0f && Z <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    if (m_Recording) {
        ++m_Record.clears;
    }
    const uint32_t color = Color | m_AlphaMask;
    // Rounds to the nearest step: Z = 0.5 gives 8388608. Double matters at Z = 1, where 16777215 +
    // 0.5 in float would round up to 16777216, one past kDepthMax.
    const uint32_t depth = uint32_t(double(Z) * kDepthMax + 0.5);
    const D3DRECT whole{LONG(m_Viewport.X), LONG(m_Viewport.Y), LONG(m_Viewport.X + m_Viewport.Width),
                        LONG(m_Viewport.Y + m_Viewport.Height)};
    // With a Count of 0, pRects is ignored and one pass clears the whole viewport.
    const DWORD rectCount = Count > 0 ? Count : 1;
    for (DWORD i = 0; i < rectCount; ++i) {
        // Clear touches the viewport only, and within it the given rectangles.
        const D3DRECT& rect = Count > 0 ? pRects[i] : whole;
        // Keeps the overlap of rectangle and viewport: with a viewport from x 100 to 300, a
        // rectangle from 50 to 200 clears 100 to 200.
        const LONG left = std::max(rect.x1, whole.x1);
        const LONG top = std::max(rect.y1, whole.y1);
        const LONG right = std::min(rect.x2, whole.x2);
        const LONG bottom = std::min(rect.y2, whole.y2);
        // A rectangle that is empty, reversed or outside the viewport is skipped and is not an
        // error.
        if (left >= right || top >= bottom) {
            continue;
        }
        m_Queue.Fill(int(left), int(top), int(right), int(bottom), clearTarget, color, clearDepth, depth,
                     CurrentTarget());
    }
    if (!m_InScene) {
        // Outside a scene nothing ends the clear's wait but a present or a
        // read-back; clears repeated meanwhile would pile up.
        m_Queue.Flush();
    }
    return D3D_OK;
}

// Changing a matrix does not affect earlier draws, because DrawPrimitive transforms its vertices
// during the call. Only these three transforms exist here.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    if (!pMatrix) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    switch (State) {
        case D3DTS_WORLD:
            m_World = *pMatrix;
            return D3D_OK;
        case D3DTS_VIEW:
            m_View = *pMatrix;
            return D3D_OK;
        case D3DTS_PROJECTION:
            m_Projection = *pMatrix;
            return D3D_OK;
        default:
            return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    if (!pMatrix) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    switch (State) {
        case D3DTS_WORLD:
            *pMatrix = m_World;
            return D3D_OK;
        case D3DTS_VIEW:
            *pMatrix = m_View;
            return D3D_OK;
        case D3DTS_PROJECTION:
            *pMatrix = m_Projection;
            return D3D_OK;
        default:
            return D3DERR_INVALIDCALL;
    }
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    const D3DVIEWPORT9& v = *pViewport;
    // The sums are 64-bit so that a huge X cannot wrap round: 4294967295 + 2 would be 1 in 32
    // bits. Clear and BuildRasterState rely on the viewport lying inside the back buffer and do
    // not check it again.
    const bool inside = v.Width > 0 && v.Height > 0 && uint64_t(v.X) + v.Width <= uint64_t(m_Width) &&
                        uint64_t(v.Y) + v.Height <= uint64_t(m_Height);
    // NaN fails these comparisons, so a depth range containing it is refused.
    const bool depthRange = v.MinZ >= 0.0f && v.MaxZ <= 1.0f && v.MinZ <= v.MaxZ;
    if (!inside || !depthRange) {
        return D3DERR_INVALIDCALL;
    }
    m_Viewport = v;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
    if (!pViewport) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    *pViewport = m_Viewport;
    return D3D_OK;
}

// Only the index is checked. The value is stored as given and gets its meaning in
// BuildRasterState.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (State < 0 || State >= kRenderStateCount) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    m_RenderStates[State] = Value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (!pValue || State < 0 || State >= kRenderStateCount) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    *pValue = m_RenderStates[State];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage >= kStageCount) {
        return D3DERR_INVALIDCALL;
    }
    Texture* texture = nullptr;
    if (pTexture) {
        // An object of another class than this device's Texture gives null here; the call then
        // fails and the old binding stays. A null pTexture is valid and unbinds the stage.
        texture = dynamic_cast<Texture*>(pTexture);
        if (!texture) {
            return D3DERR_INVALIDCALL;
        }
    }
    DeviceGuard guard(*m_Link);
    Bind(m_Textures[Stage], texture);
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= kStageCount || Type < 0 || Type >= kStageStateCount) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    m_StageStates[Stage][Type] = Value;
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= kSamplerCount || Type < 0 || Type >= kSamplerStateCount) {
        return D3DERR_INVALIDCALL;
    }
    DeviceGuard guard(*m_Link);
    m_SamplerStates[Sampler][Type] = Value;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF) {
    DeviceGuard guard(*m_Link);
    // Stored without a check; an unsupported format makes DrawPrimitive fail, not this call.
    m_Fvf = FVF;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader) {
    // No programmable shaders here: only NULL, the fixed-function pipeline.
    return pShader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
    // Only stream 0 exists. Offset and stride are compared with the buffer's length at draw time,
    // since the range needed depends on the draw.
    if (StreamNumber != 0 || Stride > kMaxStride) {
        return D3DERR_INVALIDCALL;
    }
    VertexBuffer* buffer = nullptr;
    if (pStreamData) {
        buffer = dynamic_cast<VertexBuffer*>(pStreamData);
        if (!buffer) {
            return D3DERR_INVALIDCALL;
        }
    }
    DeviceGuard guard(*m_Link);
    Bind(m_Stream, buffer);
    m_StreamOffset = OffsetInBytes;
    m_StreamStride = Stride;
    return D3D_OK;
}

// Gathers what the rasteriser needs from stage 0, sampler 0, the render states and the viewport.
// Other stages and samplers can be set but have no effect on drawing.
RasterState Device::BuildRasterState() const {
    RasterState state;
    const auto& stage = m_StageStates[0];
    const bool hasTexture = m_Textures[0] != nullptr;
    StageCombine& combine = state.combine;
    ResolveOperation(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2], hasTexture,
                     &combine.colorTexture, &combine.colorDiffuse);
    ResolveOperation(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2], hasTexture,
                     &combine.alphaTexture, &combine.alphaDiffuse);
    // Disabling the colour operation turns off the whole stage, so alpha has to come from diffuse
    // as well, whatever ALPHAOP says.
    if (stage[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        combine.alphaTexture = false;
        combine.alphaDiffuse = true;
    }
    // The view is fetched only when a texture is really used, and ResolveOperation has then made
    // sure that one is bound.
    if (combine.colorTexture || combine.alphaTexture) {
        state.texture = m_Textures[0]->View();
    }
    const auto& sampler = m_SamplerStates[0];
    // The magnification filter alone decides: D3DTEXF_LINEAR and everything above it, such as
    // anisotropic, becomes bilinear. The MIN and MIP filters are not read.
    state.bilinear = sampler[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    state.addressU = D3DTEXTUREADDRESS(sampler[D3DSAMP_ADDRESSU]);
    state.addressV = D3DTEXTUREADDRESS(sampler[D3DSAMP_ADDRESSV]);

    state.blend = m_RenderStates[D3DRS_ALPHABLENDENABLE] != FALSE;
    state.srcBlend = D3DBLEND(m_RenderStates[D3DRS_SRCBLEND]);
    state.destBlend = D3DBLEND(m_RenderStates[D3DRS_DESTBLEND]);
    state.depthTest = m_RenderStates[D3DRS_ZENABLE] != D3DZB_FALSE && !m_DepthBuffer.empty();
    // Depth is written only while the depth test is on, so ZENABLE off also stops writes even if
    // ZWRITEENABLE is set.
    state.depthWrite = state.depthTest && m_RenderStates[D3DRS_ZWRITEENABLE] != FALSE;
    state.depthFunc = D3DCMPFUNC(m_RenderStates[D3DRS_ZFUNC]);
    state.cull = D3DCULL(m_RenderStates[D3DRS_CULLMODE]);
    state.clipLeft = int(m_Viewport.X);
    state.clipTop = int(m_Viewport.Y);
    state.clipRight = int(m_Viewport.X + m_Viewport.Width);
    state.clipBottom = int(m_Viewport.Y + m_Viewport.Height);
    return state;
}

// Checks the call against the current state, transforms the vertices at once and queues the
// triangles, joined in pairs into quads where they allow it.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    DeviceGuard guard(*m_Link);
    uint64_t vertexCount = 0;
    if (!m_InScene || PrimitiveCount > kMaxPrimitives || !VertexCountFor(PrimitiveType, PrimitiveCount, &vertexCount)) {
        return D3DERR_INVALIDCALL;
    }
    VertexLayout layout;
    if (!DescribeFvf(m_Fvf, &layout) || !m_Stream || m_StreamStride < layout.size || m_Stream->Locked()) {
        return D3DERR_INVALIDCALL;
    }
    // Must come before the range check: a list of 0 triangles has 0 vertices, and vertexCount - 1
    // would wrap round.
    if (PrimitiveCount == 0) {
        return D3D_OK;
    }
    // The last vertex needs only its own size, not a full stride. One listed triangle from vertex
    // 2 with stride 32, size 28 and offset 0 ends at (2 + 3 - 1) * 32 + 28 = 156 bytes.
    const uint64_t lastByte =
        uint64_t(m_StreamOffset) + (uint64_t(StartVertex) + vertexCount - 1) * m_StreamStride + layout.size;
    if (lastByte > m_Stream->Length()) {
        return D3DERR_INVALIDCALL;
    }
    // Recorded before the loss check, so valid draws on a lost device are counted as well.
    if (m_Recording) {
        m_Record.draws.push_back(DrawCall{PrimitiveType, PrimitiveCount, m_Fvf, m_Textures[0] != nullptr});
    }
    // LostNow is not asked here, so a covered window stops drawing only after Present, Reset or
    // TestCooperativeLevel has noticed it.
    if (m_NeedsReset || m_LostForced) {
        return D3D_OK;  // a lost device accepts drawing and shows nothing
    }

    // Row vectors go through world first, then view, then projection, so the product is built in
    // that order.
    const D3DMATRIX worldViewProjection = Multiply(Multiply(m_World, m_View), m_Projection);
    const uint8_t* first = m_Stream->Data() + m_StreamOffset + uint64_t(StartVertex) * m_StreamStride;
    FetchVertices(first, m_StreamStride, UINT(vertexCount), layout, worldViewProjection, &m_Vertices);

    const RasterState state = BuildRasterState();
    const RenderTarget target = CurrentTarget();
    const ViewportMapping viewport{double(m_Viewport.X),      double(m_Viewport.Y),    double(m_Viewport.Width),
                                   double(m_Viewport.Height), double(m_Viewport.MinZ), double(m_Viewport.MaxZ)};
    if (PrimitiveType == D3DPT_TRIANGLESTRIP && PrimitiveCount == 2) {
        // Sprites and line pieces: four corners, drawn as one quad when they form one.
        const ClipVertex* v = m_Vertices.data();
        DrawClippedStripQuad(v[0], v[1], v[2], v[3], layout.pretransformed, viewport, state, target, m_Queue);
        return D3D_OK;
    }
    for (UINT i = 0; i < PrimitiveCount; ++i) {
        const ClipVertex* v = nullptr;
        if (PrimitiveType == D3DPT_TRIANGLELIST) {
            v = &m_Vertices[size_t(i) * 3];
            // The index check keeps StripQuadFourthIndex inside m_Vertices, as the last triangle
            // of a list has no successor to read.
            const int fourth = i + 1 < PrimitiveCount ? StripQuadFourthIndex(v) : -1;
            if (fourth >= 0) {
                // Glyphs: two listed triangles a b c and c b d of one quad.
                DrawClippedStripQuad(v[0], v[1], v[2], v[3 + fourth], layout.pretransformed, viewport, state, target,
                                     m_Queue);
                // Skips the second triangle, which the quad has already covered: with a pair at 0
                // and 1, the loop goes on at 2.
                ++i;
                continue;
            }
            DrawClippedTriangle(v[0], v[1], v[2], layout.pretransformed, viewport, state, target, m_Queue);
        } else {
            // Every other strip triangle is listed backwards; turn it round so
            // that culling sees the strip's winding.
            v = &m_Vertices[i];
            // For i = 1 the strip lists vertices 1 2 3, but they are drawn as 2 1 3, which has the
            // same winding as triangle 0.
            if (i % 2 == 0) {
                DrawClippedTriangle(v[0], v[1], v[2], layout.pretransformed, viewport, state, target, m_Queue);
            } else {
                DrawClippedTriangle(v[1], v[0], v[2], layout.pretransformed, viewport, state, target, m_Queue);
            }
        }
    }
    return D3D_OK;
}

// Passing false ends only the forced loss. m_NeedsReset stays set, so the program still has to
// call Reset, as after a real loss.
void Device::SetLost(bool lost) {
    DeviceGuard guard(*m_Link);
    m_LostForced = lost;
    if (lost) {
        m_NeedsReset = true;
    }
}

std::vector<uint32_t> Device::ReadBack(int* width, int* height) {
    DeviceGuard guard(*m_Link);
    if (width) {
        *width = m_Width;
    }
    if (height) {
        *height = m_Height;
    }
    // Without this the copy would lack drawing still waiting in the queue, for example in the
    // middle of a scene.
    m_Queue.Flush();
    std::vector<uint32_t> pixels = m_BackBuffer;
    // Alpha is made opaque in the copy only; the back buffer itself is not changed.
    for (uint32_t& pixel : pixels) {
        pixel |= m_AlphaMask;
    }
    return pixels;
}

// Starts from an empty record, so calling it again throws away the earlier counts.
void Device::StartRecord() {
    DeviceGuard guard(*m_Link);
    m_Record = DrawRecord{};
    m_Recording = true;
}

// Returns a copy and can be called while recording goes on.
DrawRecord Device::Record() {
    DeviceGuard guard(*m_Link);
    return m_Record;
}

// The record is kept, so Record still returns it until the next StartRecord.
void Device::StopRecord() {
    DeviceGuard guard(*m_Link);
    m_Recording = false;
}

}  // namespace platform::graphics

// The Direct3D object, device creation, resources, reference counts, device
// loss, presentation and calls from two threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/graphics/test_support.h"

namespace {

using namespace graphics_test;

// Makes a handle out of a plain number, with no window behind it. The tests only hand it to the
// device and compare it with what comes back.
HWND FakeWindow(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

TEST(Adapter, DescribesTheSoftwareRendererAndItsModes) {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    EXPECT_EQ(1u, d3d->GetAdapterCount());
    D3DADAPTER_IDENTIFIER9 identifier{};
    ASSERT_EQ(D3D_OK, d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier));
    EXPECT_STREQ("Brelk software rasteriser", identifier.Description);

    // The order and number of the default modes are left open; the only demand is that 1024 x 768
    // is somewhere among them.
    bool has1024x768 = false;
    const UINT count = d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        ASSERT_EQ(D3D_OK, d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode));
        has1024x768 = has1024x768 || (mode.Width == 1024 && mode.Height == 768);
    }
    EXPECT_TRUE(has1024x768);

    EXPECT_EQ(D3D_OK,
              d3d->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE));
    D3DCAPS9 caps{};
    ASSERT_EQ(D3D_OK, d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(D3DDEVTYPE_HAL, caps.DeviceType);
    // The device type is reported as HAL, yet none of the bits promising hardware work may be set,
    // so a program that reads the caps will choose software vertex processing.
    const DWORD hardwareBits = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    EXPECT_EQ(0u, caps.DevCaps & hardwareBits);
    // Any SDK version other than the expected one must give no object; 31 is one below
    // D3D_SDK_VERSION.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));
    // A count of zero shows that none of the queries above left a reference behind.
    EXPECT_EQ(0u, d3d->Release());
}

TEST(Adapter, ListsTheModesATestGives) {
    // Two of the modes share a size and differ only in refresh rate. All three must be listed in
    // the given order, so index 2 is the 75 Hz one and index 3 is past the end.
    platform::SetAdapterModes(
        {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8}});
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_EQ(3u, d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8));
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(D3D_OK, d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, 2, &mode));
    EXPECT_EQ(75u, mode.RefreshRate);
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, 3, &mode));
    // The mode list is set without naming any object, so it outlives this test's Direct3D object
    // and has to be put back for the tests that follow.
    platform::ResetAdapterModes();
    d3d->Release();
}

// Each case changes one thing in otherwise good arguments. The lambdas capture nothing, which is
// what lets them convert to this plain function pointer.
struct BadCreation {
    const char* what;
    void (*spoil)(D3DPRESENT_PARAMETERS*, UINT* adapter, DWORD* behavior);
};

TEST(Device, CreationRefusesParametersItCannotServe) {
    const BadCreation cases[] = {
        {"second adapter", [](D3DPRESENT_PARAMETERS*, UINT* a, DWORD*) { *a = 1; }},
        {"hardware vertex processing",
         [](D3DPRESENT_PARAMETERS*, UINT*, DWORD* b) { *b = D3DCREATE_HARDWARE_VERTEXPROCESSING; }},
        {"multisampling", [](D3DPRESENT_PARAMETERS* p, UINT*, DWORD*) { p->MultiSampleType = D3DMULTISAMPLE_TYPE(4); }},
        {"depth format", [](D3DPRESENT_PARAMETERS* p, UINT*, DWORD*) { p->AutoDepthStencilFormat = D3DFMT_A8R8G8B8; }},
        {"refresh rate in a window",
         [](D3DPRESENT_PARAMETERS* p, UINT*, DWORD*) { p->FullScreen_RefreshRateInHz = 60; }},
        {"huge back buffer", [](D3DPRESENT_PARAMETERS* p, UINT*, DWORD*) { p->BackBufferWidth = 9000; }},
        {"swap effect", [](D3DPRESENT_PARAMETERS* p, UINT*, DWORD*) { p->SwapEffect = D3DSWAPEFFECT(9); }},
    };
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    for (const BadCreation& c : cases) {
        // Built anew for every case, so a change made by one spoil function cannot cause the
        // refusal in the next.
        D3DPRESENT_PARAMETERS p = ProgramParameters(nullptr);
        UINT adapter = D3DADAPTER_DEFAULT;
        DWORD behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        c.spoil(&p, &adapter, &behavior);
        // Starts as a non-null pointer that is not a device, to prove that a refused creation sets
        // the output to null.
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&p);
        EXPECT_EQ(D3DERR_INVALIDCALL, d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, nullptr, behavior, &p, &device))
            << c.what;
        EXPECT_EQ(nullptr, device) << c.what;
    }
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, nullptr, &device));
    d3d->Release();
}

TEST(Device, CallsWithInvalidArgumentsAreRefused) {
    TestDevice test;
    IDirect3DDevice9* device = test.device;
    EXPECT_EQ(D3DERR_INVALIDCALL, device->SetTransform(D3DTS_WORLD, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->SetViewport(nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, nullptr, nullptr));
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateTexture(4, 4, 1, 0, D3DFMT_D24X8, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0));
    // Drawing needs a scene, a format, and vertices inside the buffer.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    // No scene has been begun, so there is none to end.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->EndScene());
    const std::vector<LineVertex> three = {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}};
    // Two separate triangles need six vertices and the buffer holds three.
    EXPECT_EQ(D3DERR_INVALIDCALL, Draw(device, three, kLineFvf, D3DPT_TRIANGLELIST, 2));
    // Three vertices are enough for one line, so it is the primitive type that is refused here.
    EXPECT_EQ(D3DERR_INVALIDCALL, Draw(device, three, kLineFvf, D3DPT_LINELIST, 1));
    // The same vertices and format now draw, which shows that the two refusals above came from the
    // count and the type.
    EXPECT_EQ(D3D_OK, Draw(device, three, kLineFvf, D3DPT_TRIANGLELIST, 1));
}

TEST(VertexBuffer, LockHandsOutTheBufferAndDiscardLocksReuseIt) {
    TestDevice test;
    SetProgramStates(test.device);
    test.device->SetTexture(0, nullptr);
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = 3 * sizeof(ScreenVertex);
    ASSERT_EQ(D3D_OK, test.device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(D3D_OK, buffer->GetDesc(&desc));
    EXPECT_EQ(bytes, desc.Size);
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);

    void* data = nullptr;
    // One byte past the end is refused, and so is an offset equal to the size. The Unlock that
    // follows must fail too, because a refused Lock leaves the buffer unlocked.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(0, bytes + 1, &data, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(bytes, 0, &data, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Unlock());

    test.device->SetFVF(kScreenFvf);
    test.device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    // Refills the one buffer and draws from it. The draw is tried once while the buffer is locked,
    // when it must fail, and again after the unlock.
    auto drawTriangle = [&](D3DCOLOR color, float left) {
        void* locked = nullptr;
        // Offset 0 with size 0 locks the whole buffer.
        ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &locked, D3DLOCK_DISCARD));
        const ScreenVertex triangle[3] = {
            {left, 0, 0, 1, color, 0, 0}, {left + 8, 0, 0, 1, color, 0, 0}, {left, 8, 0, 1, color, 0, 0}};
        std::memcpy(locked, triangle, sizeof triangle);
        test.device->BeginScene();
        EXPECT_EQ(D3DERR_INVALIDCALL, test.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));  // still locked
        buffer->Unlock();
        EXPECT_EQ(D3D_OK, test.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
        test.device->EndScene();
    };
    drawTriangle(0xFFFF0000, 0);
    drawTriangle(0xFF0000FF, 20);
    // Both triangles came from the same memory, the second written over the first. The red one
    // survives only if each draw has finished with its vertices before the buffer is refilled.
    EXPECT_EQ(0xFFFF0000u, test.Pixel(1, 1));
    EXPECT_EQ(0xFF0000FFu, test.Pixel(21, 1));
    // The stream binding holds a reference of its own, so it is dropped first for Release to reach
    // zero.
    test.device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(0u, buffer->Release());
}

TEST(References, BindingHoldsAReferenceUntilUnboundOrTheDeviceGoes) {
    TestDevice test;
    IDirect3DTexture9* texture = MakeTexture(test.device, 2, 2, {1, 2, 3, 4});
    IDirect3DVertexBuffer9* buffer = MakeBuffer(test.device, std::vector<LineVertex>(4), kLineFvf);
    // A new texture starts with one reference, the caller's.
    EXPECT_EQ(2u, texture->AddRef());
    EXPECT_EQ(1u, texture->Release());
    test.device->SetTexture(0, texture);
    test.device->SetStreamSource(0, buffer, 0, sizeof(LineVertex));
    // AddRef returns the count after adding, so subtracting one gives the count before it: ours
    // and the one held by the binding. The Release that follows undoes the probe.
    EXPECT_EQ(2u, texture->AddRef() - 1);
    texture->Release();
    test.device->SetTexture(0, nullptr);
    EXPECT_EQ(2u, texture->AddRef());
    texture->Release();

    IDirect3DDevice9* owner = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetDevice(&owner));
    EXPECT_EQ(test.device, owner);
    // GetDevice adds a reference to the device it returns. Without this Release the device count
    // checked at the end would be one too high.
    owner->Release();
    // The device still holds the buffer; releasing ours leaves it bound.
    EXPECT_EQ(1u, buffer->Release());
    EXPECT_EQ(0u, texture->Release());
    // The count was 1 before this call although the bound buffer is still alive, so living
    // resources do not show up in the device's reference count.
    EXPECT_EQ(2u, test.device->AddRef());
    EXPECT_EQ(1u, test.device->Release());
}

// Records what Present hands over, and plays a window that can be minimised.
class RecordingTarget : public platform::IPresentTarget {
public:
    // Copies what the tests need during the call and does not keep the frame. The first pixel is
    // read without a check, so a frame must have at least one.
    HRESULT PresentFrame(HWND window, const platform::Frame& frame) override {
        lastWindow = window;
        lastPixel = frame.pixels[0];
        size = frame.width * frame.height;
        ++frames;
        return D3D_OK;
    }
    bool IsOccluded(HWND) override { return occluded; }

    std::atomic<bool> occluded{false};
    HWND lastWindow = nullptr;
    uint32_t lastPixel = 0;
    int size = 0;
    int frames = 0;
};

TEST(Present, HandsTheFrameToTheTargetWithTheDeviceWindow) {
    RecordingTarget target;
    // Installed before the device exists and removed after the inner block has destroyed it, so
    // the device has a living target for its whole life.
    platform::SetPresentTarget(&target);
    {
        TestDevice test(D3DCREATE_SOFTWARE_VERTEXPROCESSING, FakeWindow(0x1234));
        test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00A918, 1.0f, 0);
        EXPECT_EQ(D3D_OK, test.device->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(FakeWindow(0x1234), target.lastWindow);
        EXPECT_EQ(0xFF00A918u, target.lastPixel);
        EXPECT_EQ(kWidth * kHeight, target.size);

        // A minimised window loses the device until it is shown and reset.
        target.occluded = true;
        // The refused Present must not reach the target either, which is why the frame count at
        // the end is still 1.
        EXPECT_EQ(D3DERR_DEVICELOST, test.device->Present(nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(D3DERR_DEVICELOST, test.device->TestCooperativeLevel());
        target.occluded = false;
        // Showing the window again is not enough: the device moves from lost to not reset and
        // stays there until Reset succeeds.
        EXPECT_EQ(D3DERR_DEVICENOTRESET, test.device->TestCooperativeLevel());
        D3DPRESENT_PARAMETERS p = ProgramParameters(FakeWindow(0x1234));
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        EXPECT_EQ(D3D_OK, test.device->Reset(&p));
        EXPECT_EQ(D3D_OK, test.device->TestCooperativeLevel());
        EXPECT_EQ(1, target.frames);
    }
    // The target is a local object, so it must be unhooked before it goes out of scope.
    platform::SetPresentTarget(nullptr);
}

TEST(DeviceLoss, LostThenNotResetThenResetKeepsManagedResources) {
    TestDevice test;
    IDirect3DDevice9* device = test.device;
    // Run before the loss, so the render states read at the end show what Reset makes of a device
    // that had been set up.
    SetProgramStates(device);
    IDirect3DTexture9* texture = MakeTexture(device, 2, 1, {0xFF112233, 0xFF445566});
    IDirect3DVertexBuffer9* buffer = MakeBuffer(device, std::vector<LineVertex>{{1, 2, 3, 0xFFABCDEF}}, kLineFvf);

    ASSERT_EQ(D3D_OK, device->TestCooperativeLevel());
    platform::SetDeviceLost(device, true);
    EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
    D3DPRESENT_PARAMETERS p = ProgramParameters(nullptr);
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // While the device is still lost even good parameters are refused; the same ones succeed
    // further down.
    EXPECT_EQ(D3DERR_DEVICELOST, device->Reset(&p));

    platform::SetDeviceLost(device, false);
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
    // Asked twice because the query must only report the state and not move the device on.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
    // A Reset with bad arguments must leave the device waiting for a good one, as the next check
    // confirms.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(nullptr));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
    ASSERT_EQ(D3D_OK, device->Reset(&p));
    EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));

    // States are back at the device defaults; resources kept their contents.
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(DWORD(D3DCULL_CCW), value);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(DWORD(FALSE), value);
    device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(DWORD(TRUE), value);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    // Reads the second texel, and further down the vertex colour, to show that managed resources
    // come through a loss and Reset with no need to be filled again.
    EXPECT_EQ(0xFF445566u, static_cast<uint32_t*>(locked.pBits)[1]);
    texture->UnlockRect(0);
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, D3DLOCK_READONLY));
    EXPECT_EQ(0xFFABCDEFu, static_cast<LineVertex*>(data)->color);
    buffer->Unlock();
    texture->Release();
    buffer->Release();
}

TEST(DeviceLoss, ResetIsRefusedWhileDefaultPoolResourcesLive) {
    TestDevice test;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The default pool is what matters here: resources in it must be released before a Reset,
    // while managed ones may stay.
    ASSERT_EQ(D3D_OK, test.device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr));
    D3DPRESENT_PARAMETERS p = ProgramParameters(nullptr);
    EXPECT_EQ(D3DERR_INVALIDCALL, test.device->Reset(&p));
    buffer->Release();
    // The same parameters now succeed, so the earlier refusal was due to the living buffer alone.
    EXPECT_EQ(D3D_OK, test.device->Reset(&p));
}

TEST(DrawRecord, CountsCallsOnlyWhileRecording) {
    TestDevice test;
    SetProgramStates(test.device);
    const std::vector<LineVertex> quad = {
        {0, 0, 1, 0xFFFFFFFF}, {4, 0, 1, 0xFFFFFFFF}, {0, 4, 1, 0xFFFFFFFF}, {4, 4, 1, 0xFFFFFFFF}};
    // Drawn before recording starts, so it must not appear in the record.
    Draw(test.device, quad, kLineFvf, D3DPT_TRIANGLESTRIP, 2);
    platform::StartDrawRecord(test.device);
    test.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Draw(test.device, quad, kLineFvf, D3DPT_TRIANGLESTRIP, 2);
    test.device->Present(nullptr, nullptr, nullptr, nullptr);
    // Taken as a copy, so the calls made later do not change the values checked here.
    const platform::DrawRecord record = platform::GetDrawRecord(test.device);
    ASSERT_EQ(1u, record.draws.size());
    EXPECT_EQ(D3DPT_TRIANGLESTRIP, record.draws[0].type);
    EXPECT_EQ(2u, record.draws[0].primitiveCount);
    EXPECT_EQ(kLineFvf, record.draws[0].fvf);
    EXPECT_FALSE(record.draws[0].textured);
    EXPECT_EQ(1, record.clears);
    EXPECT_EQ(1, record.presents);
    // The one buffer is the one Draw creates for its vertices; the test creates none itself.
    EXPECT_EQ(1, record.vertexBuffersCreated);
    platform::StopDrawRecord(test.device);
    Draw(test.device, quad, kLineFvf, D3DPT_TRIANGLESTRIP, 2);
    // Stopping keeps what was recorded: the record still holds the one draw, and the draw made
    // after the stop is not added.
    EXPECT_EQ(1u, platform::GetDrawRecord(test.device).draws.size());
}

// The loading screen draws on one thread while the main thread creates
// textures and buffers on the same device.
TEST(Multithreaded, DrawingAndCreatingOnTwoThreadsIsSerialised) {
    TestDevice test;
    IDirect3DDevice9* device = test.device;
    SetProgramStates(device);
    constexpr int kFrames = 40;
    constexpr int kResources = 200;
    // The drawing thread counts failures here instead of asserting. Each comparison adds 0 or 1,
    // and the counter is atomic because the main thread reads it too.
    std::atomic<int> failures{0};
    // Captures the test's locals by reference, so the thread has to be joined before any of them
    // goes away.
    std::thread drawer([&] {
        IDirect3DVertexBuffer9* buffer = nullptr;
        device->CreateVertexBuffer(4 * sizeof(LineVertex), 0, kLineFvf, D3DPOOL_MANAGED, &buffer, nullptr);
        for (int frame = 0; frame < kFrames; ++frame) {
            void* data = nullptr;
            failures += buffer->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK;
            const float x = float(frame * 10);
            const LineVertex quad[4] = {{x, 0, 1, 0x80FF0000},
                                        {x + 300, 0, 1, 0x80FF0000},
                                        {x, 200, 1, 0x80FF0000},
                                        {x + 300, 200, 1, 0x80FF0000}};
            std::memcpy(data, quad, sizeof quad);
            buffer->Unlock();
            failures += device->BeginScene() != D3D_OK;
            // Fills the whole target on each pass, so this thread spends real time inside the
            // device while the other thread is calling it.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00A918, 0.0f, 0);
            SetScreenCamera(device);
            device->SetFVF(kLineFvf);
            device->SetTexture(0, nullptr);
            device->SetStreamSource(0, buffer, 0, sizeof(LineVertex));
            failures += device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2) != D3D_OK;
            failures += device->EndScene() != D3D_OK;
            failures += device->Present(nullptr, nullptr, nullptr, nullptr) != D3D_OK;
        }
        // Unbinds before releasing, so the device does not keep the buffer alive after this thread
        // ends.
        device->SetStreamSource(0, nullptr, 0, 0);
        buffer->Release();
    });
    for (int i = 0; i < kResources; ++i) {
        // The textures and buffers are released as soon as they are made, so destruction as well
        // as creation overlaps with the drawing.
        IDirect3DTexture9* texture = MakeTexture(device, 8, 8, std::vector<uint32_t>(64, 0xFF000000u + i));
        IDirect3DVertexBuffer9* buffer = MakeBuffer(device, std::vector<SpriteVertex>(24), kSpriteFvf);
        texture->Release();
        buffer->Release();
    }
    // Must come before the count is read and before the device is destroyed at the end of the
    // test.
    drawer.join();
    EXPECT_EQ(0, failures.load());
}

// A present target that, while Present holds the device inside PresentFrame,
// lets a second thread call the device and notes whether that call finished
// before PresentFrame returned.
class InterleavingTarget : public platform::IPresentTarget {
public:
    // Keeps the plain pointer without adding a reference, so the device must outlive this target
    // and its second thread.
    explicit InterleavingTarget(IDirect3DDevice9* device) : m_Device(device) {}

    // Runs on the thread that called Present. It first waits without a limit for the other thread
    // to be about to call the device, then for a limited time for that call to finish.
    HRESULT PresentFrame(HWND, const platform::Frame&) override {
        std::thread other([this] {
            Signal(&m_Calling);
            // Signals come before and after this call, so m_Done can only be set once the device
            // has let the call through. The test reads this state back later.
            m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            Signal(&m_Done);
        });
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Calling; });
        // The call cannot finish while the device serialises calls, so this
        // wait only ends early for a device that lets it through.
        finishedDuringPresent = m_Changed.wait_for(lock, kHoldOff, [this] { return m_Done; });
        lock.unlock();
        // The thread is kept for Join and not joined here: on a serialising device it is waiting
        // for this very Present to return, and joining would deadlock. Join must run before
        // another Present, since assigning over a running thread ends the program.
        m_Other = std::move(other);
        return D3D_OK;
    }
    bool IsOccluded(HWND) override { return false; }

    // Waits for the second thread after Present has returned.
    void Join() {
        // The thread exists only if PresentFrame ran, so a Present that never reached the target
        // leaves nothing to wait for.
        if (m_Other.joinable()) {
            m_Other.join();
        }
    }

    bool finishedDuringPresent = false;

private:
    // A serialising device uses up this whole time, while one that lets the call through ends the
    // wait as soon as it is done.
    static constexpr std::chrono::milliseconds kHoldOff{300};

    void Signal(bool* flag) {
        // The flag changes under the mutex the waiter holds while testing it, so a signal cannot
        // slip in between that test and the start of the wait.
        std::lock_guard<std::mutex> lock(m_Mutex);
        *flag = true;
        m_Changed.notify_all();
    }

    IDirect3DDevice9* m_Device;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Both flags are read and written only with m_Mutex held.
    bool m_Calling = false;
    bool m_Done = false;
    std::thread m_Other;
};

struct LockCase {
    const char* name;
    DWORD behavior;
    bool serialised;
};

// A multithreaded device holds every other thread's call until the current
// one has returned; a device created without the flag does not.
TEST(Multithreaded, ACallWaitsWhileAnotherThreadIsInsideTheDevice) {
    const LockCase cases[] = {
        {"multithreaded", D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, true},
        {"single-threaded", D3DCREATE_SOFTWARE_VERTEXPROCESSING, false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDevice test(c.behavior, FakeWindow(0x1234));
        // Needs the device pointer, so it is created after the device and therefore destroyed
        // before it.
        InterleavingTarget target(test.device);
        platform::SetPresentTarget(&target);
        EXPECT_EQ(D3D_OK, test.device->Present(nullptr, nullptr, nullptr, nullptr));
        // Only after Present has returned can a held-back call go on. Joining here makes sure it
        // has finished before the target is removed and the state is read.
        target.Join();
        platform::SetPresentTarget(nullptr);
        EXPECT_EQ(!c.serialised, target.finishedDuringPresent);
        // Starts as TRUE, so reading FALSE proves that the second thread's call took effect in
        // both cases, whether it had to wait or not.
        DWORD blending = TRUE;
        test.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
        EXPECT_EQ(DWORD(FALSE), blending);
    }
}

}  // namespace

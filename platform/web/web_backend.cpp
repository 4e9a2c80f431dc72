// The browser's window: the page's canvas (id "canvas"). Emscripten's html5.h
// delivers the canvas's mouse, the page's keys, focus and visibility; Present
// puts the picture on the canvas through its 2D context.
//
// The page has one thread, and the program's loop never returns to the
// browser. The build runs under Asyncify, and wherever the program waits or
// presents (GetMessageA waiting for input, Sleep, Present) this backend hands
// the page back to the browser for a moment: input handlers run, the canvas
// is painted, and the loop then carries on where it stopped. Input handlers
// only run in those moments, so the queue needs no lock.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/win32/text_encoding.h"

namespace platform::win32 {
namespace {

constexpr const char* kCanvas = "#canvas";
// How long one wait for input lasts at most before GetMessageA looks again;
// an input handler ends it at once.
constexpr int kWaitSliceMs = 100;
constexpr int64_t kTicksPerSecond = 1000000;  // microseconds
constexpr double kTicksPerMillisecond = 1000.0;
constexpr int kBytesPerPixel = 4;
constexpr unsigned short kLeftButton = 0;
constexpr unsigned long kLocationRight = 2;
constexpr unsigned long kLocationNumpad = 3;

}  // namespace
}  // namespace platform::win32

// The page side. Module.brelkWake ends the current wait for input.
// clang-format off
EM_JS(void, BrelkSetPageTitle, (const char* title), {
    document.title = UTF8ToString(title);
});

EM_JS(void, BrelkShowCanvas, (int visible), {
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.style.visibility = visible ? 'visible' : 'hidden';
});

// The icon comes from the page's file system, as the window's icon comes from
// the program's resources.
EM_JS(void, BrelkSetPageIcon, (const char* path), {
    var name = UTF8ToString(path);
    var bytes;
    try {
        bytes = FS.readFile(name);
    } catch (e) {
        err('Window icon ' + name + ' not loaded: ' + e);
        return;
    }
    var link = document.querySelector('link[rel="icon"]');
    if (!link) {
        link = document.createElement('link');
        link.rel = 'icon';
        document.head.appendChild(link);
    }
    link.type = 'image/png';
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
});

// R, G, B, A bytes in the module's memory onto the canvas.
EM_JS(void, BrelkPutPicture, (const uint8_t* rgba, int width, int height), {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    if (canvas.width != width || canvas.height != height) {
        canvas.width = width;
        canvas.height = height;
    }
    var context = canvas.getContext('2d');
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
});

// Gives the browser one turn of its event loop. A posted message comes back
// without the minimum delay that nested timers get.
EM_ASYNC_JS(void, BrelkYieldToPage, (), {
    await new Promise(function(resolve) {
        if (!Module.brelkYieldChannel) {
            var channel = new MessageChannel();
            channel.port1.onmessage = function() {
                var done = Module.brelkYieldDone;
                Module.brelkYieldDone = null;
                if (done) done();
            };
            Module.brelkYieldChannel = channel;
        }
        Module.brelkYieldDone = resolve;
        Module.brelkYieldChannel.port2.postMessage(0);
    });
});

// Waits until an input handler calls BrelkWakePage, or the time is up.
EM_ASYNC_JS(void, BrelkWaitForPage, (int milliseconds), {
    await new Promise(function(resolve) {
        var timer = 0;
        var done = function() {
            clearTimeout(timer);
            Module.brelkWake = null;
            resolve();
        };
        timer = setTimeout(done, milliseconds);
        Module.brelkWake = done;
    });
});

EM_JS(void, BrelkWakePage, (), {
    if (Module.brelkWake) Module.brelkWake();
});
// clang-format on

namespace platform::win32 {
namespace {

bool IsExtendedKey(const EmscriptenKeyboardEvent& key) {
    if (key.location == kLocationRight) return true;  // right Ctrl and Alt
    if (key.location == kLocationNumpad) return key.keyCode == VK_RETURN || key.keyCode == VK_DIVIDE;
    switch (key.keyCode) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
            return true;
        default:
            return false;
    }
}

class WebBackend : public IBackend {
public:
    ~WebBackend() override { StopListening(); }

    bool OpenWindow(const WindowPlacement& placement, DWORD* error) override {
        if (m_open) {
            *error = ERROR_INVALID_PARAMETER;
            return false;
        }
        double width = 0.0;
        double height = 0.0;
        if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) {
            std::fprintf(stderr, "The page has no canvas with the id \"canvas\"\n");
            *error = ERROR_NOT_SUPPORTED;
            return false;
        }
        BrelkSetPageTitle(Utf8FromWindows1252(placement.title).c_str());
        BrelkShowCanvas(0);
        m_open = true;
        m_cursor = POINT{0, 0};
        StartListening();
        return true;
    }

    void ShowWindow(bool visible) override {
        if (m_open) BrelkShowCanvas(visible ? 1 : 0);
    }

    void CloseWindow() override {
        StopListening();
        m_open = false;
        m_pending.clear();
    }

    void SetIconFile(const char* path) override { BrelkSetPageIcon(path); }

    bool PollInput(InputEvent* event) override {
        if (m_pending.empty()) return false;
        *event = m_pending.front();
        m_pending.pop_front();
        return true;
    }

    void WaitForInput() override {
        if (!m_pending.empty()) return;
        BrelkWaitForPage(kWaitSliceMs);
    }

    void Pause(DWORD milliseconds) override {
        if (milliseconds == 0) {
            BrelkYieldToPage();
            return;
        }
        emscripten_sleep(milliseconds);
    }

    // The canvas as it is displayed, in CSS pixels: mouse positions are
    // given in the same units, so the program's cursor mapping works at any
    // displayed size.
    RECT ClientRect() override {
        double width = 0.0;
        double height = 0.0;
        if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) {
            return RECT{0, 0, 0, 0};
        }
        return RECT{0, 0, static_cast<LONG>(std::lround(width)), static_cast<LONG>(std::lround(height))};
    }

    // The canvas is the whole screen the program knows of.
    POINT ClientOrigin() override { return POINT{0, 0}; }
    POINT CursorScreen() override { return m_cursor; }

    HRESULT Present(const Frame& frame) override {
        if (!m_open) return D3DERR_INVALIDCALL;
        ConvertFrame(frame);
        BrelkPutPicture(m_rgba.data(), frame.width, frame.height);
        BrelkYieldToPage();
        return S_OK;
    }

    bool IsMinimised() override { return false; }
    bool TakeMinimised() override { return false; }

    int64_t Counter() override { return std::llround(emscripten_get_now() * kTicksPerMillisecond); }
    int64_t Frequency() override { return kTicksPerSecond; }

private:
    // 0xAARRGGBB words become R, G, B bytes with an opaque alpha: the back
    // buffer's alpha is not transparency.
    void ConvertFrame(const Frame& frame) {
        m_rgba.resize(static_cast<size_t>(frame.width) * frame.height * kBytesPerPixel);
        uint8_t* out = m_rgba.data();
        for (int y = 0; y < frame.height; ++y) {
            const uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitchPixels;
            for (int x = 0; x < frame.width; ++x) {
                const uint32_t pixel = row[x];
                *out++ = static_cast<uint8_t>(pixel >> 16);
                *out++ = static_cast<uint8_t>(pixel >> 8);
                *out++ = static_cast<uint8_t>(pixel);
                *out++ = 0xFF;
            }
        }
    }

    void Queue(const InputEvent& event) {
        m_pending.push_back(event);
        BrelkWakePage();
    }

    InputEvent Activation(WORD state) const {
        InputEvent event;
        event.kind = InputKind::Activate;
        event.activeState = state;
        return event;
    }

    void StartListening() {
        emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouseMove);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouseButton);
        emscripten_set_mouseup_callback(kCanvas, this, EM_TRUE, OnMouseButton);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
        m_listening = true;
    }

    void StopListening() {
        if (!m_listening) return;
        emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mouseup_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
        m_listening = false;
    }

    static EM_BOOL OnMouseMove(int /*type*/, const EmscriptenMouseEvent* mouse, void* self) {
        WebBackend* backend = static_cast<WebBackend*>(self);
        backend->m_cursor = POINT{static_cast<LONG>(mouse->targetX), static_cast<LONG>(mouse->targetY)};
        InputEvent event;
        event.kind = InputKind::MouseMove;
        event.x = backend->m_cursor.x;
        event.y = backend->m_cursor.y;
        backend->Queue(event);
        return EM_TRUE;
    }

    // The left button only; the page keeps the others.
    static EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* mouse, void* self) {
        if (mouse->button != kLeftButton) return EM_FALSE;
        WebBackend* backend = static_cast<WebBackend*>(self);
        backend->m_cursor = POINT{static_cast<LONG>(mouse->targetX), static_cast<LONG>(mouse->targetY)};
        InputEvent event;
        event.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
        event.x = backend->m_cursor.x;
        event.y = backend->m_cursor.y;
        backend->Queue(event);
        return EM_TRUE;
    }

    // The browser's key codes are the Windows virtual-key codes. The page's
    // own keys (reload, scrolling) keep working.
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void* self) {
        if (key->keyCode == 0 || key->keyCode > 0xFE) return EM_FALSE;
        InputEvent event;
        event.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        event.virtualKey = static_cast<UINT>(key->keyCode);
        event.extended = IsExtendedKey(*key);
        event.repeat = key->repeat != 0;
        static_cast<WebBackend*>(self)->Queue(event);
        return EM_FALSE;
    }

    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* /*focus*/, void* self) {
        WebBackend* backend = static_cast<WebBackend*>(self);
        backend->Queue(backend->Activation(type == EMSCRIPTEN_EVENT_FOCUS ? WA_ACTIVE : WA_INACTIVE));
        return EM_FALSE;
    }

    // A hidden page is a window nobody sees: it goes inactive until shown.
    static EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* visibility, void* self) {
        WebBackend* backend = static_cast<WebBackend*>(self);
        backend->Queue(backend->Activation(visibility->hidden ? WA_INACTIVE : WA_ACTIVE));
        if (!visibility->hidden) {
            InputEvent paint;
            paint.kind = InputKind::Paint;
            backend->Queue(paint);
        }
        return EM_FALSE;
    }

    bool m_open = false;
    bool m_listening = false;
    std::deque<InputEvent> m_pending;
    POINT m_cursor = {0, 0};
    std::vector<uint8_t> m_rgba;
};

}  // namespace

std::unique_ptr<IBackend> MakeWindowBackend() { return std::make_unique<WebBackend>(); }

}  // namespace platform::win32

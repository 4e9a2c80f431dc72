// The browser's window: the page's canvas (id "canvas"). Pointer events
// (mouse, touch and pen alike) drive the cursor and the left button;
// Emscripten's html5.h delivers the page's keys, focus and visibility;
// Present puts the picture on the canvas through its 2D context, scaled once
// to the canvas's size in device pixels.
//
// The page has one thread, and the program's loop never returns to the
// browser. The build runs under Asyncify, and wherever the program waits or
// presents (GetMessageA waiting for input, Sleep, Present) this backend hands
// the page back to the browser: input handlers run, the canvas is painted,
// and the loop then carries on where it stopped. Present waits for the page's
// next animation frame, so the program draws at the display's rate and not at
// all while the page is hidden. Input handlers only run in those moments, so
// the queue needs no lock.
#include <emscripten/html5.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/win32/text_encoding.h"

namespace platform::web {

// The Win32 layer's window, input and backend types, which this backend serves.
using namespace platform::win32;
namespace {

constexpr const char* kCanvas = "#canvas";
// How long one wait for input lasts at most before GetMessageA looks again;
// an input handler ends it at once.
constexpr int kWaitSliceMs = 100;
constexpr int64_t kTicksPerSecond = 1000000;  // microseconds
constexpr double kTicksPerMillisecond = 1000.0;
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;
constexpr unsigned long kLocationRight = 2;
constexpr unsigned long kLocationNumpad = 3;
// The window's client units: quarters of the canvas's CSS pixels, so that a
// position can name every pixel of the picture even where the canvas is
// shown smaller than the picture (the page's keyboard layer presses widgets
// at their exact places; touch and pen positions are finer than a pixel too).
// The page's listener scales by the same number (BrelkListenToPointer).
constexpr double kUnitsPerCssPixel = 4.0;

// What the page's pointer listener reports (the numbers it sends).
enum class PointerAction {
    Move = 0,
    Press = 1,
    Release = 2
};

}  // namespace
}  // namespace platform::web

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

// R, G, B, A bytes in the module's memory onto the canvas. The picture goes
// into a canvas of its own size first; the visible canvas is kept at its
// displayed size in device pixels and gets the picture scaled once, with
// smoothing, so that it is as sharp as the screen allows. The smoothing is
// the linear filter, which keeps text whole: where the canvas is drawn
// without the graphics processor, the finer filters cost so much more that a
// run went at a quarter of the display's rate with the finest. A picture
// equal to the one before is not put again (changed 0), and the canvas is
// only drawn again when the picture or the canvas's size changed: the
// scaling is most of the page's work on a still screen. Module.brelkPresents
// counts the calls.
EM_JS(void, BrelkPutPicture, (const uint8_t* rgba, int width, int height, int changed), {
    Module.brelkPresents = (Module.brelkPresents || 0) + 1;
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    var picture = Module.brelkPicture;
    if (!picture || picture.width != width || picture.height != height) {
        picture = document.createElement('canvas');
        picture.width = width;
        picture.height = height;
        Module.brelkPicture = picture;
        changed = 1;
    }
    if (changed) {
        var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        picture.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    }
    var box = canvas.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var deviceWidth = Math.max(1, Math.round(box.width * ratio));
    var deviceHeight = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width != deviceWidth || canvas.height != deviceHeight) {
        canvas.width = deviceWidth;
        canvas.height = deviceHeight;
        changed = 1;
    }
    if (!changed) return;
    var context = canvas.getContext('2d');
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(picture, 0, 0, deviceWidth, deviceHeight);
    if (Module.brelkOnPicture) Module.brelkOnPicture();
});

// Waits for the page's next animation frame: the display's pace. A hidden
// page has none, so the program stands still until it is shown again.
EM_ASYNC_JS(void, BrelkWaitForAnimationFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
});

// Pointer events of the canvas: mouse, touch and pen in one path. The pointer
// that presses first holds the button until it lifts; other pointers (a
// second finger) are ignored meanwhile. Positions are quarters of the
// canvas's CSS pixels (kUnitsPerCssPixel). The page neither scrolls nor
// zooms under a finger on the canvas (touch-action in the style sheet; the
// presses are not passed on). Module.brelkPointer(kind, x, y) is the same
// path for the page's keyboard layer: kind 0 move, 1 press, 2 release, at a
// position in CSS pixels of the canvas.
EM_JS(void, BrelkListenToPointer, (void* backend, double unitsPerCssPixel), {
    var canvas = document.getElementById('canvas');
    if (!canvas) return;
    var held = null;
    var sendAt = function(kind, x, y) {
        _BrelkPagePointer(backend, kind, Math.floor(x * unitsPerCssPixel), Math.floor(y * unitsPerCssPixel));
    };
    var send = function(kind, event) {
        var box = canvas.getBoundingClientRect();
        sendAt(kind, event.clientX - box.left, event.clientY - box.top);
    };
    Module.brelkPointer = sendAt;
    var listeners = {
        pointerdown: function(event) {
            if (event.button !== 0 || held !== null) return;
            held = event.pointerId;
            try { canvas.setPointerCapture(event.pointerId); } catch (e) {}
            event.preventDefault();
            send(0, event);
            send(1, event);
        },
        pointermove: function(event) {
            if (held !== null ? event.pointerId !== held : event.pointerType === 'touch') return;
            send(0, event);
        },
        pointerup: function(event) {
            if (event.pointerId !== held) return;
            held = null;
            event.preventDefault();
            send(0, event);
            send(2, event);
        },
        pointercancel: function(event) {
            if (event.pointerId !== held) return;
            held = null;
            send(2, event);
        },
    };
    for (var name in listeners) canvas.addEventListener(name, listeners[name]);
    Module.brelkPointerListeners = listeners;
});

EM_JS(void, BrelkStopListeningToPointer, (), {
    var canvas = document.getElementById('canvas');
    var listeners = Module.brelkPointerListeners;
    Module.brelkPointerListeners = null;
    Module.brelkPointer = null;
    if (!canvas || !listeners) return;
    for (var name in listeners) canvas.removeEventListener(name, listeners[name]);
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

namespace platform::web {
namespace {

bool IsExtendedKey(const EmscriptenKeyboardEvent& key) {
    // Right Ctrl and Alt.
    if (key.location == kLocationRight) {
        return true;
    }
    if (key.location == kLocationNumpad) {
        return key.keyCode == VK_RETURN || key.keyCode == VK_DIVIDE;
    }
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
        if (m_Open) {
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
        m_Open = true;
        m_Cursor = POINT{0, 0};
        StartListening();
        return true;
    }

    void ShowWindow(bool visible) override {
        if (m_Open) {
            BrelkShowCanvas(visible ? 1 : 0);
        }
    }

    void CloseWindow() override {
        StopListening();
        m_Open = false;
        m_Pending.clear();
    }

    void SetIconFile(const char* path) override { BrelkSetPageIcon(path); }

    bool PollInput(InputEvent* event) override {
        if (m_Pending.empty()) {
            return false;
        }
        *event = m_Pending.front();
        m_Pending.pop_front();
        return true;
    }

    void WaitForInput() override {
        if (!m_Pending.empty()) {
            return;
        }
        BrelkWaitForPage(kWaitSliceMs);
    }

    void Pause(DWORD milliseconds) override {
        if (milliseconds == 0) {
            BrelkYieldToPage();
            return;
        }
        emscripten_sleep(milliseconds);
    }

    // The canvas as it is displayed, in the client units (quarters of CSS
    // pixels): pointer positions are given in the same units, so the
    // program's cursor mapping works at any displayed size.
    RECT ClientRect() override {
        double width = 0.0;
        double height = 0.0;
        if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) {
            return RECT{0, 0, 0, 0};
        }
        return RECT{0, 0, static_cast<LONG>(std::lround(width * kUnitsPerCssPixel)),
                    static_cast<LONG>(std::lround(height * kUnitsPerCssPixel))};
    }

    // The canvas is the whole screen the program knows of.
    POINT ClientOrigin() override { return POINT{0, 0}; }
    POINT CursorScreen() override { return m_Cursor; }

    HRESULT Present(const Frame& frame) override {
        if (!m_Open) {
            return D3DERR_INVALIDCALL;
        }
        const bool changed = ConvertFrame(frame);
        BrelkPutPicture(reinterpret_cast<const uint8_t*>(m_Rgba.data()), frame.width, frame.height, changed ? 1 : 0);
        BrelkWaitForAnimationFrame();
        return S_OK;
    }

    bool IsMinimised() override { return false; }
    bool TakeMinimised() override { return false; }

    int64_t Counter() override { return std::llround(emscripten_get_now() * kTicksPerMillisecond); }
    int64_t Frequency() override { return kTicksPerSecond; }

private:
    // 0xAARRGGBB words become R, G, B bytes with an opaque alpha: the back
    // buffer's alpha is not transparency. True when the picture differs from
    // the one converted before (or has another size).
    bool ConvertFrame(const Frame& frame) {
        const size_t size = static_cast<size_t>(frame.width) * frame.height;
        bool changed = m_Rgba.size() != size;
        m_Rgba.resize(size);
        uint32_t* out = m_Rgba.data();
        for (int y = 0; y < frame.height; ++y) {
            const uint32_t* row = frame.pixels + static_cast<size_t>(y) * frame.pitchPixels;
            for (int x = 0; x < frame.width; ++x) {
                const uint32_t pixel = RgbaWord(row[x]);
                changed = changed || *out != pixel;
                *out++ = pixel;
            }
        }
        return changed;
    }

    // R, G, B, A in memory order: WebAssembly is little-endian.
    static uint32_t RgbaWord(uint32_t argb) {
        return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16) | kOpaqueAlpha;
    }

    void Queue(const InputEvent& event) {
        m_Pending.push_back(event);
        BrelkWakePage();
    }

    InputEvent Activation(WORD state) const {
        InputEvent event;
        event.kind = InputKind::Activate;
        event.activeState = state;
        return event;
    }

    void StartListening() {
        BrelkListenToPointer(this, kUnitsPerCssPixel);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
        // The window's own focus only: listening in the capture phase would
        // also hear every element of the page that gains or loses the focus
        // (the keyboard layer's controls as Tab moves through them).
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
        m_Listening = true;
    }

    void StopListening() {
        if (!m_Listening) {
            return;
        }
        BrelkStopListeningToPointer();
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
        emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
        m_Listening = false;
    }

public:
    // A pointer's move, press or release (the left button) at a canvas position.
    void OnPointer(PointerAction action, int x, int y) {
        m_Cursor = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
        InputEvent event;
        event.kind = PointerKind(action);
        event.x = x;
        event.y = y;
        Queue(event);
    }

private:
    static InputKind PointerKind(PointerAction action) {
        switch (action) {
            case PointerAction::Press:
                return InputKind::ButtonDown;
            case PointerAction::Release:
                return InputKind::ButtonUp;
            case PointerAction::Move:
                break;
        }
        return InputKind::MouseMove;
    }

    // The browser's key codes are the Windows virtual-key codes. The page's
    // own keys (reload, scrolling) keep working.
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void* self) {
        if (key->keyCode == 0 || key->keyCode > 0xFE) {
            return EM_FALSE;
        }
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

    bool m_Open = false;
    bool m_Listening = false;
    std::deque<InputEvent> m_Pending;
    POINT m_Cursor = {0, 0};
    std::vector<uint32_t> m_Rgba;  // R, G, B, A bytes in memory order
};

}  // namespace

}  // namespace platform::web

namespace platform::win32 {

std::unique_ptr<IBackend> MakeWindowBackend() {
    return std::make_unique<web::WebBackend>();
}

}  // namespace platform::win32

// Called by the page's pointer listener with the backend that installed it.
extern "C" EMSCRIPTEN_KEEPALIVE void BrelkPagePointer(void* backend, int action, int x, int y) {
    using platform::web::PointerAction;
    if (!backend || action < static_cast<int>(PointerAction::Move) ||
        action > static_cast<int>(PointerAction::Release)) {
        return;
    }
    static_cast<platform::web::WebBackend*>(backend)->OnPointer(static_cast<PointerAction>(action), x, y);
}

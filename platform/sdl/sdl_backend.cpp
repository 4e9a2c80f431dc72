// The real window: SDL2 does the windowing, input and showing of pictures.
//
// Threads. The main thread opens the window and takes its events; Present
// also comes from the loading thread while the main thread builds the world
// and takes no events, so the picture must be shown on the presenting thread
// itself. The window therefore shows pictures through its plain framebuffer
// (SDL_GetWindowSurface, blit, SDL_UpdateWindowSurface), with framebuffer
// acceleration turned off: that path has no rendering context bound to a
// thread (an SDL_Renderer or an OpenGL one would have), and SDL opens Xlib
// thread-safe. Every SDL call of this file is made under one mutex, so the
// event pumping of the main thread and a Present of another thread never
// meet inside SDL.
//
// Fit. A window larger than the display's usable area (less the frame, once
// a window manager has put one around it) is placed and shrunk to fit with
// its aspect kept; the program sees the smaller client area, and the picture
// is scaled into it with a linear filter so that thin strokes of text stay.
// A client area of another shape (a maximised or freely resized window)
// shows the picture at the largest size with its aspect kept, centred, and
// black around it; every showing paints the whole client area, so nothing of
// an older picture stays.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <SDL.h>

#include "platform/codec/png_file.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/win32/backend.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/window_fit.h"

namespace platform::sdl {

// The Win32 layer's window, input and backend types, which this backend serves.
using namespace platform::win32;
namespace {

// How long one wait for events may hold the mutex; a Present of another
// thread waits at most this long while the window is inactive.
constexpr Uint32 kWaitSliceMs = 50;
constexpr int64_t kNanosecondsPerSecond = 1000000000;

class SdlBackend : public IBackend {
public:
    SdlBackend() : m_Start(std::chrono::steady_clock::now()) {}

    ~SdlBackend() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        CloseLocked();
    }

    bool OpenWindow(const WindowPlacement& placement, DWORD* error) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Window) {
            *error = ERROR_INVALID_PARAMETER;
            return false;
        }
        if (!StartVideo()) {
            *error = ERROR_NOT_SUPPORTED;
            return false;
        }
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (placement.resizable) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        m_Requested = ScreenRect{placement.clientX, placement.clientY, placement.clientWidth, placement.clientHeight};
        // No frame is known before the window is shown.
        m_FitFrame = FrameSize{};
        const ScreenRect fitted = FitClientArea(m_Requested, UsableBounds(), m_FitFrame);
        m_Window = SDL_CreateWindow(Utf8FromWindows1252(placement.title).c_str(), fitted.x, fitted.y, fitted.width,
                                    fitted.height, flags);
        if (!m_Window) {
            std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
            StopVideo();
            *error = ERROR_NOT_SUPPORTED;
            return false;
        }
        m_WindowId = SDL_GetWindowID(m_Window);
        m_Minimised = false;
        m_Cursor = POINT{0, 0};
        return true;
    }

    void ShowWindow(bool visible) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Window) {
            return;
        }
        if (visible) {
            SDL_ShowWindow(m_Window);
            m_FitPending = true;
            FitToFrameLocked();
        } else {
            SDL_HideWindow(m_Window);
        }
    }

    void CloseWindow() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        CloseLocked();
    }

    void SetIconFile(const char* path) override {
        std::vector<uint32_t> pixels;
        int width = 0;
        int height = 0;
        std::string error;
        if (!codec::ReadPngFile(path, &pixels, &width, &height, &error)) {
            std::fprintf(stderr, "Window icon %s not loaded: %s\n", path, error.c_str());
            return;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Window) {
            return;
        }
        // SDL only reads the pixels while setting the icon.
        SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!icon) {
            return;
        }
        SDL_SetWindowIcon(m_Window, icon);
        SDL_FreeSurface(icon);
    }

    // SDL's message box where there is a display; without one SDL would only
    // print its own complaints, so the line goes to standard error at once.
    void ShowMessage(const std::string& title, const std::string& text) override {
        if (DisplayNamed()) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_Window) == 0) {
                return;
            }
        }
        IBackend::ShowMessage(title, text);
    }

    bool PollInput(InputEvent* event) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Window) {
            return false;
        }
        SDL_Event sdlEvent;
        while (SDL_PollEvent(&sdlEvent)) {
            if (Translate(sdlEvent, event)) {
                return true;
            }
        }
        return false;
    }

    void WaitForInput() override {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Window) {
            lock.unlock();
            SDL_Delay(kWaitSliceMs);
            return;
        }
        // Blocks in the event source (no spinning); the slice bounds how long
        // a message posted by another thread or a Present waits.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(kWaitSliceMs));
    }

    RECT ClientRect() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Window || m_Minimised) {
            return RECT{0, 0, 0, 0};
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        return RECT{0, 0, width, height};
    }

    POINT ClientOrigin() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return OriginLocked();
    }

    POINT CursorScreen() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        POINT origin = OriginLocked();
        return POINT{origin.x + m_Cursor.x, origin.y + m_Cursor.y};
    }

    HRESULT Present(const Frame& frame) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Window) {
            return D3DERR_INVALIDCALL;
        }
        if (!KeepFrame(frame)) {
            return E_OUTOFMEMORY;
        }
        if (m_Minimised) {
            return S_OK;
        }
        return ShowFrame() ? S_OK : E_FAIL;
    }

    bool IsMinimised() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Minimised;
    }

    bool TakeMinimised() override { return m_MinimisedUnseen.exchange(false); }

    int64_t Counter() override {
        auto elapsed = std::chrono::steady_clock::now() - m_Start;
        return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    }

    int64_t Frequency() override { return kNanosecondsPerSecond; }

private:
    // Whether the environment names a display to open, or a video driver
    // explicitly.
    static bool DisplayNamed() {
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            const char* value = SDL_getenv(variable);
            if (value && *value) {
                return true;
            }
        }
        return false;
    }

    bool StartVideo() {
        if (m_VideoStarted) {
            return true;
        }
        // Without a display SDL would try its drivers one by one, each with
        // its own complaint: one line says it all.
        if (!DisplayNamed()) {
            std::fprintf(stderr, "brelk: no display (DISPLAY or WAYLAND_DISPLAY) to open the window on\n");
            return false;
        }
        // See the note at the top: no thread-bound rendering context.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Windows delivers no moves outside the client area without capture,
        // and the click that activates a window reaches it too.
        SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Ctrl+C in a terminal ends the program as usual.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
            return false;
        }
        m_VideoStarted = true;
        if (!HasDisplay()) {
            std::fprintf(stderr, "SDL video found no display (driver %s)\n", SDL_GetCurrentVideoDriver());
            StopVideo();
            return false;
        }
        return true;
    }

    // SDL falls back to its offscreen or dummy driver when no display can be
    // reached; a window there would be invisible, so that counts as no display
    // unless those drivers were asked for by name.
    static bool HasDisplay() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) {
            return false;
        }
        const std::string name = driver;
        if (name != "offscreen" && name != "dummy") {
            return true;
        }
        const char* requested = SDL_getenv("SDL_VIDEODRIVER");
        return requested && name == requested;
    }

    void StopVideo() {
        if (!m_VideoStarted) {
            return;
        }
        SDL_Quit();
        m_VideoStarted = false;
    }

    // The usable area of the display that holds the requested client
    // origin (the first display when none does).
    ScreenRect UsableBounds() const {
        const SDL_Point origin = {m_Requested.x, m_Requested.y};
        int display = SDL_GetPointDisplayIndex(&origin);
        if (display < 0) {
            display = 0;
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
            return ScreenRect{};
        }
        return ScreenRect{usable.x, usable.y, usable.w, usable.h};
    }

    // The frame the window manager has put around the window; none without
    // a window manager or before it has decorated the window.
    FrameSize WindowFrame() const {
        FrameSize frame;
        if (SDL_GetWindowBordersSize(m_Window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) {
            return FrameSize{};
        }
        return frame;
    }

    // Fits the window again once the window manager has framed it, as it is
    // shown. Only then: later frame changes are the user's (a maximised
    // window loses its borders, an un-maximised one gets them back with its
    // fitted size), and the window keeps the size it is given.
    void FitToFrameLocked() {
        if (!m_Window || !m_FitPending) {
            return;
        }
        const FrameSize frame = WindowFrame();
        if (frame == m_FitFrame) {
            return;
        }
        if (SDL_GetWindowFlags(m_Window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) {
            m_FitPending = false;
            return;
        }
        m_FitFrame = frame;
        m_FitPending = frame == FrameSize{};
        const ScreenRect fitted = FitClientArea(m_Requested, UsableBounds(), frame);
        SDL_SetWindowSize(m_Window, fitted.width, fitted.height);
        SDL_SetWindowPosition(m_Window, fitted.x, fitted.y);
    }

    void CloseLocked() {
        if (m_Frame) {
            SDL_FreeSurface(m_Frame);
            m_Frame = nullptr;
        }
        if (m_Scaled) {
            SDL_FreeSurface(m_Scaled);
            m_Scaled = nullptr;
        }
        if (m_Window) {
            SDL_DestroyWindow(m_Window);
            m_Window = nullptr;
        }
        StopVideo();
    }

    POINT OriginLocked() {
        int x = 0;
        int y = 0;
        if (m_Window) {
            SDL_GetWindowPosition(m_Window, &x, &y);
        }
        return POINT{x, y};
    }

    // Copies the picture, so that it can be shown again after an exposure.
    bool KeepFrame(const Frame& frame) {
        if (m_Frame && (m_Frame->w != frame.width || m_Frame->h != frame.height)) {
            SDL_FreeSurface(m_Frame);
            m_Frame = nullptr;
        }
        if (!m_Frame) {
            m_Frame = SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!m_Frame) {
                return false;
            }
            // The back buffer's alpha is not transparency.
            SDL_SetSurfaceBlendMode(m_Frame, SDL_BLENDMODE_NONE);
        }
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(static_cast<uint8_t*>(m_Frame->pixels) + static_cast<size_t>(y) * m_Frame->pitch,
                        frame.pixels + static_cast<size_t>(y) * frame.pitchPixels,
                        static_cast<size_t>(frame.width) * sizeof(uint32_t));
        }
        return true;
    }

    // Shows the kept picture scaled to the whole client area.
    bool ShowFrame() {
        if (!m_Frame || !m_Window) {
            return true;
        }
        SDL_Surface* target = SDL_GetWindowSurface(m_Window);
        if (!target) {
            return false;
        }
        if (!DrawFrameInto(target)) {
            return false;
        }
        return SDL_UpdateWindowSurface(m_Window) == 0;
    }

    // The picture at its place in the client area (PictureRect), black
    // around it. A picture of its place's size is copied; any other size is
    // scaled with a linear filter. That filter needs both surfaces in one
    // pixel format, and the window's surface has its own (on X without
    // alpha), so the picture is scaled in its format first and then converted.
    bool DrawFrameInto(SDL_Surface* target) {
        const ScreenRect place = PictureRect(target->w, target->h, m_Frame->w, m_Frame->h);
        if (!FillBars(target, place)) {
            return false;
        }
        SDL_Rect destination{place.x, place.y, place.width, place.height};
        if (place.width == m_Frame->w && place.height == m_Frame->h) {
            return SDL_BlitSurface(m_Frame, nullptr, target, &destination) == 0;
        }
        SDL_Surface* scaled = ScaledSurface(place.width, place.height);
        if (!scaled || SDL_SoftStretchLinear(m_Frame, nullptr, scaled, nullptr) != 0) {
            return false;
        }
        return SDL_BlitSurface(scaled, nullptr, target, &destination) == 0;
    }

    // Paints the client area outside the picture's place black: the bars
    // above and below, or left and right.
    static bool FillBars(SDL_Surface* target, const ScreenRect& place) {
        const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
        const SDL_Rect bars[] = {
            {0, 0, target->w, place.y},
            {0, place.y + place.height, target->w, target->h - place.y - place.height},
            {0, place.y, place.x, place.height},
            {place.x + place.width, place.y, target->w - place.x - place.width, place.height},
        };
        for (const SDL_Rect& bar : bars) {
            if (bar.w > 0 && bar.h > 0 && SDL_FillRect(target, &bar, black) != 0) {
                return false;
            }
        }
        return true;
    }

    // The kept surface for a scaled picture in the picture's format.
    SDL_Surface* ScaledSurface(int width, int height) {
        if (m_Scaled && (m_Scaled->w != width || m_Scaled->h != height)) {
            SDL_FreeSurface(m_Scaled);
            m_Scaled = nullptr;
        }
        if (!m_Scaled) {
            m_Scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, m_Frame->format->format);
            if (m_Scaled) {
                SDL_SetSurfaceBlendMode(m_Scaled, SDL_BLENDMODE_NONE);
            }
        }
        return m_Scaled;
    }

    InputEvent Activation(WORD state) const {
        InputEvent event;
        event.kind = InputKind::Activate;
        event.activeState = state;
        event.minimised = m_Minimised;
        return event;
    }

    bool TranslateWindowEvent(const SDL_WindowEvent& window, InputEvent* event) {
        switch (window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                *event = Activation(WA_ACTIVE);
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                *event = Activation(WA_INACTIVE);
                return true;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_MinimisedUnseen = true;
                m_Minimised = true;
                *event = Activation(WA_INACTIVE);
                return true;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m_Minimised = false;
                ShowFrame();
                event->kind = InputKind::Paint;
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A window manager may have framed the window by now. The
                // picture is shown again at once, scaled to the new size,
                // even while the program renders nothing (inactive window).
                FitToFrameLocked();
                if (!m_Minimised) {
                    ShowFrame();
                }
                event->kind = InputKind::Paint;
                return true;
            case SDL_WINDOWEVENT_CLOSE:
                event->kind = InputKind::Close;
                return true;
            default:
                return false;
        }
    }

    bool TranslateKey(const SDL_KeyboardEvent& key, InputEvent* event) {
        KeyCode code = VirtualKeyOf(key.keysym);
        if (code.virtualKey == 0) {
            return false;
        }
        event->kind = key.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
        event->virtualKey = code.virtualKey;
        event->scanCode = code.scanCode;
        event->extended = code.extended;
        event->repeat = key.repeat != 0;
        return true;
    }

    bool Translate(const SDL_Event& sdlEvent, InputEvent* event) {
        *event = InputEvent{};
        switch (sdlEvent.type) {
            case SDL_MOUSEMOTION:
                if (sdlEvent.motion.windowID != m_WindowId) {
                    return false;
                }
                m_Cursor = POINT{sdlEvent.motion.x, sdlEvent.motion.y};
                event->kind = InputKind::MouseMove;
                event->x = sdlEvent.motion.x;
                event->y = sdlEvent.motion.y;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (sdlEvent.button.windowID != m_WindowId || sdlEvent.button.button != SDL_BUTTON_LEFT) {
                    return false;
                }
                m_Cursor = POINT{sdlEvent.button.x, sdlEvent.button.y};
                event->kind = sdlEvent.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
                event->x = sdlEvent.button.x;
                event->y = sdlEvent.button.y;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Keys reach the one window even when SDL has not been told
                // it has the keyboard focus (0).
                if (sdlEvent.key.windowID != m_WindowId && sdlEvent.key.windowID != 0) {
                    return false;
                }
                return TranslateKey(sdlEvent.key, event);
            case SDL_WINDOWEVENT:
                if (sdlEvent.window.windowID != m_WindowId) {
                    return false;
                }
                return TranslateWindowEvent(sdlEvent.window, event);
            default:
                return false;
        }
    }

    std::mutex m_Mutex;
    std::chrono::steady_clock::time_point m_Start;
    bool m_VideoStarted = false;
    SDL_Window* m_Window = nullptr;
    Uint32 m_WindowId = 0;
    SDL_Surface* m_Frame = nullptr;
    SDL_Surface* m_Scaled = nullptr;
    ScreenRect m_Requested;
    FrameSize m_FitFrame;
    bool m_FitPending = false;  // shown, and not yet fitted to a frame
    bool m_Minimised = false;
    std::atomic<bool> m_MinimisedUnseen{false};
    POINT m_Cursor = {0, 0};
};

}  // namespace

}  // namespace platform::sdl

namespace platform::win32 {

std::unique_ptr<IBackend> MakeWindowBackend() {
    return std::make_unique<sdl::SdlBackend>();
}

}  // namespace platform::win32

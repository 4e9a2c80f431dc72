// The scripted headless backend. The script is played as the program asks
// for messages: each poll of an empty queue runs commands until one gives an
// input or a wait begins. A wait counts passes: presented pictures, or while
// the window is minimised (the device is lost and the loop sleeps instead of
// rendering) calls of Sleep. A program that blocks waiting for messages
// renders nothing more, so that ends a wait at once.
#include "platform/headless/headless_backend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/codec/png_file.h"

namespace platform::headless {

// The Win32 layer's window, input and backend types, which this backend serves.
using namespace platform::win32;
namespace {

constexpr int64_t kCounterStart = kVirtualFrequency;  // one second in
constexpr int64_t kTicksPerMillisecond = kVirtualFrequency / 1000;
// A loading screen that never pauses does not hold the loading longer.
constexpr std::chrono::seconds kLongestLoadingHold{60};

class HeadlessBackend : public IBackend {
public:
    HeadlessBackend(Script script, DWORD refusal) : m_Script(std::move(script)), m_Refusal(refusal) {}

    bool OpenWindow(const WindowPlacement& placement, DWORD* error) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Refusal != ERROR_SUCCESS) {
            *error = m_Refusal;
            return false;
        }
        m_Window = placement;
        m_Open = true;
        m_Minimised = false;
        m_Cursor = POINT{0, 0};
        // A script may hold the loading for some pauses of its screen.
        if (m_Next < m_Script.commands.size() && m_Script.commands[m_Next].op == ScriptOp::Loading) {
            m_LoadingPauses = m_Script.commands[m_Next++].number;
        }
        // A script that begins by counting pictures runs from the first
        // picture on, while the program may still be loading.
        if (m_Next < m_Script.commands.size() && m_Script.commands[m_Next].op == ScriptOp::Presented) {
            Execute(m_Script.commands[m_Next++]);
        }
        return true;
    }

    void ShowWindow(bool /*visible*/) override {}

    void CloseWindow() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = false;
    }

    void SetIconFile(const char* /*path*/) override {}

    bool PollInput(InputEvent* event) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started = true;
        return NextEvent(event);
    }

    void WaitForInput() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started = true;
        if (Waiting()) {
            EndWaits();
            return;
        }
        if (m_Next < m_Script.commands.size() || !m_Pending.empty()) {
            return;
        }
        // The script is over and the program still waits: let it end rather
        // than hang a run that has no one to close it.
        InputEvent quit;
        quit.kind = m_Open && !m_CloseSent ? InputKind::Close : InputKind::Quit;
        m_CloseSent = true;
        m_Pending.push_back(quit);
    }

    // The first thread the program starts is its loading screen's: the
    // program's loading waits here until that screen has paused after its
    // pictures as often as the script's loading command says, whether they
    // were presented or found the device lost. The end of loading is then the
    // script's choice, not the machine's speed. A screen that never pauses
    // (no device to draw on) lets the loading go on after a while.
    void OnThreadStarted() override {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (m_LoadingPauses == 0) {
            return;
        }
        m_HeldPauses = 0;
        m_HoldingLoading = true;
        m_Changed.wait_for(lock, kLongestLoadingHold, [&] { return m_HeldPauses >= m_LoadingPauses; });
        m_HoldingLoading = false;
        m_LoadingPauses = 0;
    }

    void OnSleep(DWORD milliseconds) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_HoldingLoading) {
            ++m_HeldPauses;
            m_Changed.notify_all();
        }
        m_Counter += static_cast<int64_t>(milliseconds) * kTicksPerMillisecond;
        if (m_Started && m_Minimised) {
            Pass();
        }
    }

    RECT ClientRect() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Minimised) {
            return RECT{0, 0, 0, 0};
        }
        return RECT{0, 0, m_Window.clientWidth, m_Window.clientHeight};
    }

    POINT ClientOrigin() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return POINT{m_Window.clientX, m_Window.clientY};
    }

    POINT CursorScreen() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return POINT{m_Window.clientX + m_Cursor.x, m_Window.clientY + m_Cursor.y};
    }

    HRESULT Present(const Frame& frame) override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        KeepFrame(frame);
        m_Counter += m_TicksPerPass;
        ++m_PresentedTotal;
        if (m_Started) {
            Pass();
        }
        if (m_PresentedTarget > 0 && m_PresentedTotal >= m_PresentedTarget) {
            m_PresentedTarget = 0;
            m_Started = true;
            RunWithoutTheProgram();
        }
        return S_OK;
    }

    bool IsMinimised() override {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Minimised;
    }

    bool TakeMinimised() override { return m_MinimisedUnseen.exchange(false); }

    int64_t Counter() override { return m_Counter.load(); }
    int64_t Frequency() override { return kVirtualFrequency; }

private:
    bool Waiting() const { return m_PassesLeft > 0 || !m_ScreenshotPath.empty() || m_PresentedTarget > 0; }

    // After a presented count is reached: the commands up to the next wait
    // run at once, their inputs queue up for the program's next poll.
    void RunWithoutTheProgram() {
        while (!Waiting() && m_Next < m_Script.commands.size()) {
            Execute(m_Script.commands[m_Next++]);
        }
    }

    void KeepFrame(const Frame& frame) {
        m_FrameWidth = frame.width;
        m_FrameHeight = frame.height;
        m_Frame.resize(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(m_Frame.data() + static_cast<size_t>(y) * frame.width,
                        frame.pixels + static_cast<size_t>(y) * frame.pitchPixels,
                        static_cast<size_t>(frame.width) * sizeof(uint32_t));
        }
    }

    // One pass of the program's loop: it takes the pending screenshot or
    // counts down the wait.
    void Pass() {
        if (!m_ScreenshotPath.empty()) {
            SaveScreenshot();
            return;
        }
        if (m_PassesLeft > 0) {
            --m_PassesLeft;
        }
    }

    void EndWaits() {
        m_PassesLeft = 0;
        m_PresentedTarget = 0;
        if (!m_ScreenshotPath.empty()) {
            SaveScreenshot();
        }
    }

    void SaveScreenshot() {
        std::string path = m_ScreenshotPath;
        m_ScreenshotPath.clear();
        std::string error = "no picture presented yet";
        if (!m_Frame.empty() &&
            codec::WritePngFile(path, m_Frame.data(), m_FrameWidth, m_FrameHeight, m_FrameWidth, &error)) {
            return;
        }
        std::fprintf(stderr, "Screenshot %s not saved: %s\n", path.c_str(), error.c_str());
    }

    InputEvent Input(InputKind kind) const {
        InputEvent event;
        event.kind = kind;
        event.x = m_Cursor.x;
        event.y = m_Cursor.y;
        return event;
    }

    InputEvent Activation(WORD state) const {
        InputEvent event = Input(InputKind::Activate);
        event.activeState = state;
        event.minimised = m_Minimised;
        return event;
    }

    InputEvent Key(InputKind kind, UINT key) const {
        InputEvent event = Input(kind);
        event.virtualKey = key;
        return event;
    }

    // Carries out one command: its inputs go to m_Pending, waits are set.
    void Execute(const ScriptCommand& command) {
        switch (command.op) {
            case ScriptOp::Move:
                m_Cursor = POINT{command.x, command.y};
                m_Pending.push_back(Input(InputKind::MouseMove));
                break;
            case ScriptOp::Press:
                m_Pending.push_back(Input(InputKind::ButtonDown));
                break;
            case ScriptOp::Release:
                m_Pending.push_back(Input(InputKind::ButtonUp));
                break;
            case ScriptOp::Click:
                m_Pending.push_back(Input(InputKind::ButtonDown));
                m_Pending.push_back(Input(InputKind::ButtonUp));
                break;
            case ScriptOp::Key:
                m_Pending.push_back(Key(InputKind::KeyDown, command.key));
                m_Pending.push_back(Key(InputKind::KeyUp, command.key));
                break;
            case ScriptOp::KeyDown:
                m_Pending.push_back(Key(InputKind::KeyDown, command.key));
                break;
            case ScriptOp::KeyUp:
                m_Pending.push_back(Key(InputKind::KeyUp, command.key));
                break;
            case ScriptOp::Activate:
                m_Pending.push_back(Activation(WA_ACTIVE));
                break;
            case ScriptOp::Deactivate:
                m_Pending.push_back(Activation(WA_INACTIVE));
                break;
            case ScriptOp::Minimise:
                // The window loses the picture: the device is lost from now on.
                m_MinimisedUnseen = true;
                m_Minimised = true;
                m_Pending.push_back(Activation(WA_INACTIVE));
                break;
            case ScriptOp::Restore:
                m_Minimised = false;
                m_Pending.push_back(Activation(WA_ACTIVE));
                m_Pending.push_back(Input(InputKind::Paint));
                break;
            case ScriptOp::Close:
                m_Pending.push_back(Input(InputKind::Close));
                break;
            case ScriptOp::Wait:
                m_PassesLeft = command.number;
                break;
            case ScriptOp::Screenshot:
                m_ScreenshotPath = command.path;
                break;
            case ScriptOp::Rate:
                m_TicksPerPass = kVirtualFrequency / command.number;
                break;
            case ScriptOp::Resize:
                // The next GetClientRect sees the new size; the window is
                // painted again, as after a real resize.
                m_Window.clientWidth = command.x;
                m_Window.clientHeight = command.y;
                m_Pending.push_back(Input(InputKind::Paint));
                break;
            case ScriptOp::Presented:
                if (m_PresentedTotal < command.number) {
                    m_PresentedTarget = command.number;
                }
                break;
            case ScriptOp::Loading:
                break;  // taken when the window opens
            case ScriptOp::Quit: {
                InputEvent quit = Input(InputKind::Quit);
                quit.exitCode = static_cast<int>(command.number);
                m_Pending.push_back(quit);
                break;
            }
        }
    }

    bool NextEvent(InputEvent* event) {
        while (m_Pending.empty() && !Waiting() && m_Next < m_Script.commands.size()) {
            Execute(m_Script.commands[m_Next++]);
        }
        if (!m_Pending.empty()) {
            *event = m_Pending.front();
            m_Pending.pop_front();
            return true;
        }
        if (Waiting() || m_Next < m_Script.commands.size()) {
            return false;
        }
        // At the end of the script the window is closed, as with its close box.
        if (m_CloseSent || !m_Open) {
            return false;
        }
        m_CloseSent = true;
        *event = Input(InputKind::Close);
        return true;
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int64_t m_LoadingPauses = 0;  // a loading command's pauses, until it is held
    int64_t m_HeldPauses = 0;     // pauses of the loading screen while it is held
    bool m_HoldingLoading = false;
    Script m_Script;
    size_t m_Next = 0;
    DWORD m_Refusal = ERROR_SUCCESS;
    bool m_Started = false;  // the program has asked for its first message
    std::deque<InputEvent> m_Pending;
    int64_t m_PassesLeft = 0;
    int64_t m_PresentedTotal = 0;   // pictures presented since the start
    int64_t m_PresentedTarget = 0;  // a presented command waits for this many
    std::string m_ScreenshotPath;
    bool m_CloseSent = false;

    WindowPlacement m_Window;
    bool m_Open = false;
    bool m_Minimised = false;
    std::atomic<bool> m_MinimisedUnseen{false};
    POINT m_Cursor = {0, 0};

    std::vector<uint32_t> m_Frame;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;

    std::atomic<int64_t> m_Counter{kCounterStart};
    int64_t m_TicksPerPass = kVirtualFrequency / kDefaultRate;
};

}  // namespace

std::unique_ptr<IBackend> MakeHeadlessBackend(Script script) {
    return std::make_unique<HeadlessBackend>(std::move(script), ERROR_SUCCESS);
}

std::unique_ptr<IBackend> MakeRefusedBackend(DWORD error) {
    return std::make_unique<HeadlessBackend>(Script{}, error);
}

}  // namespace platform::headless

// The scripted headless backend. The script is played as the program asks
// for messages: each poll of an empty queue runs commands until one gives an
// input or a wait begins. A wait counts passes: presented pictures, or while
// the window is minimised (the device is lost and the loop sleeps instead of
// rendering) calls of Sleep. A program that blocks waiting for messages
// renders nothing more, so that ends a wait at once.
#include "platform/headless/headless_backend.h"

#include <atomic>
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

class HeadlessBackend : public IBackend {
public:
    HeadlessBackend(Script script, DWORD refusal) : m_script(std::move(script)), m_refusal(refusal) {}

    bool OpenWindow(const WindowPlacement& placement, DWORD* error) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refusal != ERROR_SUCCESS) {
            *error = m_refusal;
            return false;
        }
        m_window = placement;
        m_open = true;
        m_minimised = false;
        m_cursor = POINT{0, 0};
        // A script that begins by counting pictures runs from the first
        // picture on, while the program may still be loading.
        if (!m_script.commands.empty() && m_script.commands[0].op == ScriptOp::Presented) {
            Execute(m_script.commands[m_next++]);
        }
        return true;
    }

    void ShowWindow(bool /*visible*/) override {}

    void CloseWindow() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }

    void SetIconFile(const char* /*path*/) override {}

    bool PollInput(InputEvent* event) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
        return NextEvent(event);
    }

    void WaitForInput() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = true;
        if (Waiting()) {
            EndWaits();
            return;
        }
        if (m_next < m_script.commands.size() || !m_pending.empty()) {
            return;
        }
        // The script is over and the program still waits: let it end rather
        // than hang a run that has no one to close it.
        InputEvent quit;
        quit.kind = m_open && !m_closeSent ? InputKind::Close : InputKind::Quit;
        m_closeSent = true;
        m_pending.push_back(quit);
    }

    void OnSleep(DWORD milliseconds) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counter += static_cast<int64_t>(milliseconds) * kTicksPerMillisecond;
        if (m_started && m_minimised) {
            Pass();
        }
    }

    RECT ClientRect() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_minimised) {
            return RECT{0, 0, 0, 0};
        }
        return RECT{0, 0, m_window.clientWidth, m_window.clientHeight};
    }

    POINT ClientOrigin() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return POINT{m_window.clientX, m_window.clientY};
    }

    POINT CursorScreen() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return POINT{m_window.clientX + m_cursor.x, m_window.clientY + m_cursor.y};
    }

    HRESULT Present(const Frame& frame) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        KeepFrame(frame);
        m_counter += m_ticksPerPass;
        ++m_presentedTotal;
        if (m_started) {
            Pass();
        }
        if (m_presentedTarget > 0 && m_presentedTotal >= m_presentedTarget) {
            m_presentedTarget = 0;
            m_started = true;
            RunWithoutTheProgram();
        }
        return S_OK;
    }

    bool IsMinimised() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_minimised;
    }

    bool TakeMinimised() override { return m_minimisedUnseen.exchange(false); }

    int64_t Counter() override { return m_counter.load(); }
    int64_t Frequency() override { return kVirtualFrequency; }

private:
    bool Waiting() const { return m_passesLeft > 0 || !m_screenshotPath.empty() || m_presentedTarget > 0; }

    // After a presented count is reached: the commands up to the next wait
    // run at once, their inputs queue up for the program's next poll.
    void RunWithoutTheProgram() {
        while (!Waiting() && m_next < m_script.commands.size()) {
            Execute(m_script.commands[m_next++]);
        }
    }

    void KeepFrame(const Frame& frame) {
        m_frameWidth = frame.width;
        m_frameHeight = frame.height;
        m_frame.resize(static_cast<size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y) {
            std::memcpy(m_frame.data() + static_cast<size_t>(y) * frame.width,
                        frame.pixels + static_cast<size_t>(y) * frame.pitchPixels,
                        static_cast<size_t>(frame.width) * sizeof(uint32_t));
        }
    }

    // One pass of the program's loop: it takes the pending screenshot or
    // counts down the wait.
    void Pass() {
        if (!m_screenshotPath.empty()) {
            SaveScreenshot();
            return;
        }
        if (m_passesLeft > 0) {
            --m_passesLeft;
        }
    }

    void EndWaits() {
        m_passesLeft = 0;
        m_presentedTarget = 0;
        if (!m_screenshotPath.empty()) {
            SaveScreenshot();
        }
    }

    void SaveScreenshot() {
        std::string path = m_screenshotPath;
        m_screenshotPath.clear();
        std::string error = "no picture presented yet";
        if (!m_frame.empty() &&
            codec::WritePngFile(path, m_frame.data(), m_frameWidth, m_frameHeight, m_frameWidth, &error)) {
            return;
        }
        std::fprintf(stderr, "Screenshot %s not saved: %s\n", path.c_str(), error.c_str());
    }

    InputEvent Input(InputKind kind) const {
        InputEvent event;
        event.kind = kind;
        event.x = m_cursor.x;
        event.y = m_cursor.y;
        return event;
    }

    InputEvent Activation(WORD state) const {
        InputEvent event = Input(InputKind::Activate);
        event.activeState = state;
        event.minimised = m_minimised;
        return event;
    }

    InputEvent Key(InputKind kind, UINT key) const {
        InputEvent event = Input(kind);
        event.virtualKey = key;
        return event;
    }

    // Carries out one command: its inputs go to m_pending, waits are set.
    void Execute(const ScriptCommand& command) {
        switch (command.op) {
            case ScriptOp::Move:
                m_cursor = POINT{command.x, command.y};
                m_pending.push_back(Input(InputKind::MouseMove));
                break;
            case ScriptOp::Press:
                m_pending.push_back(Input(InputKind::ButtonDown));
                break;
            case ScriptOp::Release:
                m_pending.push_back(Input(InputKind::ButtonUp));
                break;
            case ScriptOp::Click:
                m_pending.push_back(Input(InputKind::ButtonDown));
                m_pending.push_back(Input(InputKind::ButtonUp));
                break;
            case ScriptOp::Key:
                m_pending.push_back(Key(InputKind::KeyDown, command.key));
                m_pending.push_back(Key(InputKind::KeyUp, command.key));
                break;
            case ScriptOp::KeyDown:
                m_pending.push_back(Key(InputKind::KeyDown, command.key));
                break;
            case ScriptOp::KeyUp:
                m_pending.push_back(Key(InputKind::KeyUp, command.key));
                break;
            case ScriptOp::Activate:
                m_pending.push_back(Activation(WA_ACTIVE));
                break;
            case ScriptOp::Deactivate:
                m_pending.push_back(Activation(WA_INACTIVE));
                break;
            case ScriptOp::Minimise:
                // The window loses the picture: the device is lost from now on.
                m_minimisedUnseen = true;
                m_minimised = true;
                m_pending.push_back(Activation(WA_INACTIVE));
                break;
            case ScriptOp::Restore:
                m_minimised = false;
                m_pending.push_back(Activation(WA_ACTIVE));
                m_pending.push_back(Input(InputKind::Paint));
                break;
            case ScriptOp::Close:
                m_pending.push_back(Input(InputKind::Close));
                break;
            case ScriptOp::Wait:
                m_passesLeft = command.number;
                break;
            case ScriptOp::Screenshot:
                m_screenshotPath = command.path;
                break;
            case ScriptOp::Rate:
                m_ticksPerPass = kVirtualFrequency / command.number;
                break;
            case ScriptOp::Resize:
                // The next GetClientRect sees the new size; the window is
                // painted again, as after a real resize.
                m_window.clientWidth = command.x;
                m_window.clientHeight = command.y;
                m_pending.push_back(Input(InputKind::Paint));
                break;
            case ScriptOp::Presented:
                if (m_presentedTotal < command.number) {
                    m_presentedTarget = command.number;
                }
                break;
            case ScriptOp::Quit: {
                InputEvent quit = Input(InputKind::Quit);
                quit.exitCode = static_cast<int>(command.number);
                m_pending.push_back(quit);
                break;
            }
        }
    }

    bool NextEvent(InputEvent* event) {
        while (m_pending.empty() && !Waiting() && m_next < m_script.commands.size()) {
            Execute(m_script.commands[m_next++]);
        }
        if (!m_pending.empty()) {
            *event = m_pending.front();
            m_pending.pop_front();
            return true;
        }
        if (Waiting() || m_next < m_script.commands.size()) {
            return false;
        }
        // At the end of the script the window is closed, as with its close box.
        if (m_closeSent || !m_open) {
            return false;
        }
        m_closeSent = true;
        *event = Input(InputKind::Close);
        return true;
    }

    std::mutex m_mutex;
    Script m_script;
    size_t m_next = 0;
    DWORD m_refusal = ERROR_SUCCESS;
    bool m_started = false;  // the program has asked for its first message
    std::deque<InputEvent> m_pending;
    int64_t m_passesLeft = 0;
    int64_t m_presentedTotal = 0;   // pictures presented since the start
    int64_t m_presentedTarget = 0;  // a presented command waits for this many
    std::string m_screenshotPath;
    bool m_closeSent = false;

    WindowPlacement m_window;
    bool m_open = false;
    bool m_minimised = false;
    std::atomic<bool> m_minimisedUnseen{false};
    POINT m_cursor = {0, 0};

    std::vector<uint32_t> m_frame;
    int m_frameWidth = 0;
    int m_frameHeight = 0;

    std::atomic<int64_t> m_counter{kCounterStart};
    int64_t m_ticksPerPass = kVirtualFrequency / kDefaultRate;
};

}  // namespace

std::unique_ptr<IBackend> MakeHeadlessBackend(Script script) {
    return std::make_unique<HeadlessBackend>(std::move(script), ERROR_SUCCESS);
}

std::unique_ptr<IBackend> MakeRefusedBackend(DWORD error) {
    return std::make_unique<HeadlessBackend>(Script{}, error);
}

}  // namespace platform::headless

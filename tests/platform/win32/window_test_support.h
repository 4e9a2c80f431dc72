// A headless window for the window layer's tests: a window procedure that
// records what it receives, and a message loop shaped like the program's.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/window_platform.h"
#include "platform/windows.h"
#include "tests/support/program_window.h"

struct RecordedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const RecordedMessage&) const = default;
};

inline std::vector<RecordedMessage>& Recorded() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

inline LRESULT CALLBACK RecordingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT && message != WM_NCDESTROY) {
        Recorded().push_back({message, wParam, lParam});
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class HeadlessWindowTest : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetWindowLayer(); }

    // Plays the script and opens a window as the program does: class
    // "BrelkSimul", a 1024 x 768 client area at (10, 10).
    HWND Open(const std::string& script) {
        std::string error;
        EXPECT_TRUE(platform::UseScriptedWindowLayer(script, &error)) << error;
        Recorded().clear();
        EXPECT_TRUE(test_window::RegisterProgramClass(RecordingWndProc));
        HWND window = test_window::OpenProgramWindow();
        EXPECT_NE(window, nullptr);
        m_window = window;
        return window;
    }

    // A picture of one colour, as the device would present it.
    HRESULT PresentColour(uint32_t colour) {
        m_pixels.assign(kFrameWidth * kFrameHeight, colour);
        platform::Frame frame{m_pixels.data(), kFrameWidth, kFrameHeight, kFrameWidth};
        return platform::GetPresentTarget()->PresentFrame(m_window, frame);
    }

    // The program's loop: poll, accelerators, translate and dispatch; an idle
    // pass presents (passes counted from 1, colour 0xFF000000 + pass) or,
    // while the device would be lost, sleeps. Returns the quit code.
    int RunLoop(HACCEL accelerators = nullptr) {
        MSG message = {};
        for (int pass = 1; pass <= kMaxPasses; ++pass) {
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    return static_cast<int>(message.wParam);
                }
                if (accelerators && TranslateAcceleratorA(m_window, accelerators, &message)) {
                    continue;
                }
                TranslateMessage(&message);
                DispatchMessageA(&message);
                continue;
            }
            platform::IPresentTarget* target = platform::GetPresentTarget();
            if (target && target->IsOccluded(m_window)) {
                Sleep(1);
            } else if (target) {
                ++m_presents;
                PresentColour(0xFF000000u + static_cast<uint32_t>(m_presents));
            }
        }
        ADD_FAILURE() << "the loop did not end";
        return -1;
    }

    static constexpr int kFrameWidth = 64;
    static constexpr int kFrameHeight = 48;
    static constexpr int kMaxPasses = 10000;

    HWND m_window = nullptr;
    int m_presents = 0;
    std::vector<uint32_t> m_pixels;
};

/*
 * Shows a progress screen while the world is being built. LoadWorld raises g_loading, starts
 * LoadingThread and builds the world on the calling thread; the other thread keeps turning
 * g_bytesLoaded and g_bytesExpected into a text and a bar until the flag falls. DrawProgressFrame
 * uses g_dx and its device unchecked, so both must exist before LoadWorld is called, whereas a
 * missing font, text buffer or line only leaves out its part of the picture. A single cLine, made
 * by CreateProgressLine, serves for the frame and the bar.
 */
#include "app/loading.h"

#include <cstdio>
#include <ostream>

#include "app/picture_place.h"
#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/line.h"
#include "simulation/simulation.h"
#include <d3d9.h>
#include <d3dx9.h>

namespace {

constexpr size_t kProgressTextSize = 30;
constexpr float kScreenWidth = static_cast<float>(kPictureWidth);
constexpr float kScreenHeight = static_cast<float>(kPictureHeight);
constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 1000.0f;
constexpr float kProgressLineWidth = 2.0f;
constexpr D3DCOLOR kProgressLineColor = 0xff000000;
constexpr DWORD kFramePauseMs = 100;

constexpr D3DCOLOR kBackgroundColor = 0xFF00A918;
constexpr D3DCOLOR kTextColor = 0xFFFF0000;
constexpr D3DCOLOR kFrameColor = 0xFF111133;
constexpr D3DCOLOR kBarColor = 0xFF2233EE;
constexpr float kTextX = 370.0f;
constexpr float kTextY = 300.0f;
constexpr float kFrameWidth = 2.0f;
constexpr float kBarWidth = 18.0f;
constexpr float kBarStartX = 301.0f;
constexpr float kBarY = 360.0f;
constexpr float kBarOriginX = 300.0f;
constexpr float kBarFullLength = 423.0f;

struct Stroke {
    float x1, y1, x2, y2;
};

// The frame around the bar: top, bottom, left, right.
constexpr Stroke kFrameStrokes[] = {
    {300.0f, 350.0f, 724.0f, 350.0f},
    {300.0f, 370.0f, 724.0f, 370.0f},
    {300.0f, 350.0f, 300.0f, 370.0f},
    {724.0f, 350.0f, 724.0f, 370.0f},
};

void SetLineColor(cLine* line, D3DCOLOR color) {
    line->m_StartColor = color;
    line->m_EndColor = color;
}

void DrawFrameStrokes(cLine* line) {
    // The line still has the width and colour of the last bar drawn, so both are set again before
    // the strokes.
    line->m_Width = kFrameWidth;
    line->Update();
    SetLineColor(line, kFrameColor);
    line->Update();
    for (const Stroke& stroke : kFrameStrokes) {
        line->m_Start = D3DXVECTOR2(stroke.x1, stroke.y1);
        line->m_End = D3DXVECTOR2(stroke.x2, stroke.y2);
        line->Update();
        line->Draw();
    }
}

void DrawBar(cLine* line, float percent) {
    line->m_Start = D3DXVECTOR2(kBarStartX, kBarY);
    line->m_End = D3DXVECTOR2(ProgressBarEnd(percent), kBarY);
    line->Update();
    line->m_Width = kBarWidth;
    line->Update();
    SetLineColor(line, kBarColor);
    line->Update();
    line->Draw();
}

}  // namespace

void CreateProgressLine(IDirect3DDevice9* device) {
    g_progressLine = new cLine(device, kProgressLineWidth, 300.0f, 350.0f, 724.0f, 350.0f, kProgressLineColor);
    D3DXMatrixOrthoLH(&g_progressLine->m_matProjection, kScreenWidth, kScreenHeight, kNearPlane, kFarPlane);
    g_progressLine->SetViewSize(static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight));
}

float ProgressPercent(int32_t bytesLoaded, int32_t bytesExpected) {
    // The factor 100.0 makes this a calculation in double, so large byte counts cannot overflow an
    // int32_t. bytesExpected must not be 0, and nothing caps the result at 100.
    return static_cast<float>(bytesLoaded * 100.0 / bytesExpected);
}

float ProgressBarEnd(float percent) {
    // 50 percent gives a length of 211.5 and so an end at x 511.5; 100 percent ends at 723, one
    // pixel short of the frame's right side at 724.
    const float length = static_cast<float>(percent / 100.0 * kBarFullLength);
    return static_cast<float>(length + static_cast<double>(kBarOriginX));
}

void FormatProgressText(float percent) {
    if (!g_progressText) {
        return;
    }
    // At 100 the text takes 26 characters and the closing null, within the 30 bytes that
    // g_progressText must hold.
    std::snprintf(g_progressText, kProgressTextSize, "Wird geladen: %.0f %% fertig", static_cast<double>(percent));
}

void DrawProgressFrame(float percent) {
    IDirect3DDevice9* device = g_dx->device;
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackgroundColor, 0.0f, 0);
    FormatProgressText(percent);
    if (g_font14B && g_progressText) {
        g_font14B->DrawString(kTextX, kTextY, kTextColor, g_progressText);
    }
    if (g_progressLine) {
        DrawFrameStrokes(g_progressLine);
        DrawBar(g_progressLine, percent);
    }
    device->EndScene();
    CheckHR(PresentPicture(device, g_dx->window), "Present");
}

DWORD WINAPI LoadingThread(LPVOID /*unused*/) {
    while (g_loading.load()) {
        DrawProgressFrame(ProgressPercent(g_bytesLoaded.load(), g_bytesExpected));
        Sleep(kFramePauseMs);
    }
    return 0;
}

void LoadWorld() {
    // The flag and the count are set before the thread starts: if it found g_loading false, it
    // would end without drawing a frame.
    g_loading = true;
    g_bytesLoaded = 0;
    // Without a thread the world is built all the same, only without the
    // progress screen.
    HANDLE thread = CreateThread(nullptr, 0, LoadingThread, nullptr, 0, nullptr);
    g_world = new cSimulation();
    g_log << "BYTES GESAMT: " << static_cast<int32_t>(g_bytesLoaded.load()) << std::endl;
    // Cleared before the wait, which would otherwise never end. The thread may still finish a
    // frame and its 100 ms pause before it sees the change.
    g_loading = false;
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

#include "app/device_reset.h"

#include <new>
#include <ostream>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/font.h"
#include <d3d9.h>

namespace {

// Ends the font's life in place: its texture and vertex buffer are released,
// the storage stays where every holder of the pointer expects it.
void ReleaseFont(cFont* font) {
    if (font) {
        font->~cFont();
    }
}

// Builds the font again in the same storage, so that the labels and the
// diagram keep drawing through the pointer they were given.
void ReloadFont(cFont* font, IDirect3DDevice9* device, const char* fileName) {
    if (font) {
        new (font) cFont(device, fileName);
    }
}

// The reset itself, without a log line.
HRESULT Reset() {
    // The creation's parameters: the reset keeps presenting into a rectangle
    // of the window, which needs the copy swap effect.
    D3DPRESENT_PARAMETERS parameters = PresentationParameters(g_dx->window, g_dx->windowed);
    return g_dx->device->Reset(&parameters);
}

// The reset's log line: its failure through CheckHR, or its success.
bool LogReset(HRESULT result) {
    if (!CheckHR(result, "Reset Device")) {
        return false;
    }
    g_log << "* Device reseted" << std::endl;
    return true;
}

}  // namespace

bool ResetDevice() {
    if (!g_dx || !g_dx->device) {
        return false;
    }
    const HRESULT result = Reset();
    g_dx->resetFailure = result;
    return LogReset(result);
}

bool CheckDevice() {
    // Without a device (its creation failed) nothing may be drawn at all.
    if (!g_dx || !g_dx->device) {
        return false;
    }
    IDirect3DDevice9* device = g_dx->device;
    const HRESULT state = device->TestCooperativeLevel();
    if (state == D3DERR_DEVICELOST) {
        return false;
    }
    if (state != D3DERR_DEVICENOTRESET) {
        return true;
    }

    ReleaseFont(g_font12);
    ReleaseFont(g_font14B);
    const HRESULT result = Reset();
    // A reset that fails as the one before did writes nothing: its lines are
    // in the log already, and a device that never resets would otherwise
    // add them at every retry. A success or another failure is logged.
    const bool repeated = result != D3D_OK && result == g_dx->resetFailure;
    g_dx->resetFailure = result;
    if (repeated) {
        SetFixedStates(device);
    } else {
        g_log << "* Device ready to reset" << std::endl;
        LogReset(result);
        g_dx->InitStates();
    }
    ReloadFont(g_font12, device, kFont12File);
    ReloadFont(g_font14B, device, kFont14BFile);
    // A failed reset leaves the device ready to be reset. Nothing may be
    // drawn on it: the loop pauses as for a lost device, and a later idle
    // pass tries again, with the fonts released and loaded once more.
    return result == D3D_OK;
}

// The frames the renderer benchmark draws, each one call that draws a whole
// frame on the software device as the program would: a clear of the target,
// one full-screen textured and blended quad, the info screen's opaque picture,
// a busy frame of sprites, lines and glyphs (also with 2, 4 and 8 times
// its sprites), and a typical scene of the
// program built from its drawables and picture set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/capture_device.h"

class cDirectX;

struct Workload {
    std::string name;
    std::function<void()> frame;
    double pixels = 0.0;  // pixels covered per frame, for time per pixel
};

class Workloads {
public:
    // Creates the device through the wrapper and every workload's resources;
    // drawables read their pictures from graphicsFolder.
    explicit Workloads(const std::string& graphicsFolder);
    ~Workloads();
    Workloads(const Workloads&) = delete;
    Workloads& operator=(const Workloads&) = delete;

    const std::vector<Workload>& All() const { return m_Workloads; }
    CaptureDevice& Capture() { return *m_Capture; }
    // The device wrapper, whose device is the capture device.
    cDirectX* Wrapper() const { return m_Dx; }
    // The back buffer after the last frame, 0xAARRGGBB.
    std::vector<uint32_t> Pixels();

private:
    struct Resources;

    void AddClear();
    void AddQuads();
    // The busy frame with spriteFactor times its sprites.
    void AddBusyFrame(int spriteFactor);
    void AddTypicalScene(const std::string& graphicsFolder);

    cDirectX* m_Dx = nullptr;
    IDirect3DDevice9* m_Inner = nullptr;
    std::unique_ptr<CaptureDevice> m_Capture;
    std::unique_ptr<Resources> m_Resources;
    std::vector<Workload> m_Workloads;
};

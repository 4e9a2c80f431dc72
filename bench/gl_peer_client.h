// The benchmark's side of the OpenGL peer (bench/gl_peer): starts it as a
// child process on a scene file, with llvmpipe's default threads or with
// LP_NUM_THREADS=0, and asks it for timed frames and pictures.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class GlPeer {
public:
    GlPeer() = default;
    ~GlPeer();
    GlPeer(const GlPeer&) = delete;
    GlPeer& operator=(const GlPeer&) = delete;

    // False with the reason in *error when the peer cannot start or finds no
    // OpenGL; *renderer names the renderer the peer got.
    bool Start(const std::string& program, const std::string& sceneFile, bool singleThread, std::string* renderer,
               std::string* error);
    // Seconds the peer took for the frames, or a negative value on failure;
    // *cpu the processor seconds of all the peer's threads meanwhile.
    double Frames(const std::string& workload, int frames, double* cpu);
    // One frame's pixels, 0xAARRGGBB rows from the top; empty on failure.
    std::vector<uint32_t> Picture(const std::string& workload, const std::string& path, size_t pixelCount);

private:
    bool Ask(const std::string& line, std::string* answer);

    pid_t m_Child = -1;
    std::FILE* m_ToChild = nullptr;
    std::FILE* m_FromChild = nullptr;
};

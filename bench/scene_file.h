// The frames the side-by-side benchmark hands to its OpenGL peer: every clear
// and draw call of each workload as the software device received it, with the
// vertices already in clip space and the textures' texels, written to one
// binary file that the peer reads at its start.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace scene {

// Clip-space position as Direct3D computes it (z from 0 to w), the diffuse
// colour as 0xAARRGGBB, and the texture coordinates.
struct Vertex {
    float x, y, z, w;
    uint32_t color;
    float u, v;
};

struct Texture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> texels;  // 0xAARRGGBB, rows from the top
};

enum Kind : uint32_t {
    kClear = 0,
    kDraw = 1
};

// Blend factors carry Direct3D 9's numbers (D3DBLEND_ZERO = 1 ... D3DBLEND_INVDESTCOLOR = 10).
struct Command {
    uint32_t kind = kDraw;
    uint32_t clearColor = 0;
    int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    int32_t texture = -1;  // index into the file's textures; -1 untextured
    uint32_t blend = 0;
    uint32_t srcBlend = 2;
    uint32_t destBlend = 1;
    uint32_t linear = 1;  // bilinear magnification and minification
    uint32_t wrap = 1;    // texture addressing: 1 wrap, 0 clamp
    uint32_t strip = 1;   // 1 triangle strip, 0 triangle list
    uint32_t first = 0;   // first vertex in the file's vertex array
    uint32_t count = 0;   // vertices
};

struct Workload {
    std::string name;
    std::vector<Command> commands;
};

struct File {
    int32_t width = 1024;
    int32_t height = 768;
    std::vector<Texture> textures;
    std::vector<Vertex> vertices;
    std::vector<Workload> workloads;
};

namespace detail {

template <typename T>
bool Put(std::FILE* f, const T* data, size_t count) {
    return std::fwrite(data, sizeof(T), count, f) == count;
}

template <typename T>
bool Get(std::FILE* f, T* data, size_t count) {
    return std::fread(data, sizeof(T), count, f) == count;
}

inline bool PutCount(std::FILE* f, size_t count) {
    const uint64_t value = count;
    return Put(f, &value, 1);
}

// Counts above this are a damaged file, not a scene.
inline constexpr uint64_t kMaxCount = uint64_t(1) << 28;

inline bool GetCount(std::FILE* f, uint64_t* count) {
    return Get(f, count, 1) && *count <= kMaxCount;
}

}  // namespace detail

inline bool Write(const std::string& path, const File& file) {
    using namespace detail;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = Put(f, &file.width, 1) && Put(f, &file.height, 1) && PutCount(f, file.textures.size());
    for (const Texture& texture : file.textures) {
        ok = ok && Put(f, &texture.width, 1) && Put(f, &texture.height, 1) && PutCount(f, texture.texels.size()) &&
             Put(f, texture.texels.data(), texture.texels.size());
    }
    ok = ok && PutCount(f, file.vertices.size()) && Put(f, file.vertices.data(), file.vertices.size());
    ok = ok && PutCount(f, file.workloads.size());
    for (const Workload& workload : file.workloads) {
        ok = ok && PutCount(f, workload.name.size()) && Put(f, workload.name.data(), workload.name.size()) &&
             PutCount(f, workload.commands.size()) && Put(f, workload.commands.data(), workload.commands.size());
    }
    return std::fclose(f) == 0 && ok;
}

inline bool Read(const std::string& path, File* file) {
    using namespace detail;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    uint64_t count = 0;
    bool ok = Get(f, &file->width, 1) && Get(f, &file->height, 1) && GetCount(f, &count);
    if (ok) {
        file->textures.resize(count);
    }
    for (size_t i = 0; ok && i < file->textures.size(); ++i) {
        Texture& texture = file->textures[i];
        ok = Get(f, &texture.width, 1) && Get(f, &texture.height, 1) && GetCount(f, &count) &&
             count == uint64_t(texture.width) * uint64_t(texture.height);
        if (ok) {
            texture.texels.resize(count);
            ok = Get(f, texture.texels.data(), count);
        }
    }
    ok = ok && GetCount(f, &count);
    if (ok) {
        file->vertices.resize(count);
        ok = Get(f, file->vertices.data(), count);
    }
    ok = ok && GetCount(f, &count);
    if (ok) {
        file->workloads.resize(count);
    }
    for (size_t i = 0; ok && i < file->workloads.size(); ++i) {
        Workload& workload = file->workloads[i];
        ok = GetCount(f, &count);
        if (ok) {
            workload.name.resize(count);
            ok = Get(f, workload.name.data(), count) && GetCount(f, &count);
        }
        if (ok) {
            workload.commands.resize(count);
            ok = Get(f, workload.commands.data(), count);
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace scene

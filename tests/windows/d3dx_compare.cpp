// d3dx_compare [folder]: loads every picture of the picture set (folder,
// .\Graphics by default) on the real Direct3D 9 twice, with our D3DX (linked
// in, as Brelk.exe has it) and with the system's d3dx9_43.dll (opened at run
// time, so that nothing here imports it), reads back level 0 of both
// textures and compares them.
//
// Each picture is loaded as the program loads it (the texture cache's
// D3DX_DEFAULT sizes and mip chain with the linear filter; a font's picture
// from memory) and once at its own size without a filter. Both textures must
// have the same size and number of levels. Their texels must be within
// kTolerance per channel wherever the picture keeps its size; where it is
// resized to a power of two the two libraries may filter differently (Wine's
// resizes with the nearest texel whatever filter is asked for), and the
// figures are only reported.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

namespace {

constexpr int kTolerance = 2;
// At most one texel in kJpegStrayShare of a JPEG picture may be off by up to
// kJpegStrayTolerance.
constexpr int kJpegStrayTolerance = 4;
constexpr size_t kJpegStrayShare = 10000;
constexpr const char* kClassName = "BrelkD3dxCompare";
constexpr const char* kSystemD3dx = "d3dx9_43.dll";
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

using CreateFromFileEx = decltype(&D3DXCreateTextureFromFileExA);
using CreateFromMemory = decltype(&D3DXCreateTextureFromFileInMemory);

// One D3DX: ours or the system's.
struct Loader {
    CreateFromFileEx fromFileEx = nullptr;
    CreateFromMemory fromMemory = nullptr;
};

// How a picture is loaded by each side.
struct Load {
    const char* name;
    bool ownSize;       // D3DX_DEFAULT_NONPOW2 and one level, else D3DX_DEFAULT
    DWORD ourFilter;    // the filter our D3DX is asked for
    DWORD theirFilter;  // the filter d3dx9_43 is asked for
    bool onlyResized;   // only for pictures that the load resizes
};

// As the texture cache loads (the figures of the resized pictures are
// reported, not checked); our nearest texel against the system's linear
// filter, which shows what that one does; and at the picture's own size.
constexpr Load kProgramLoad{"program", false, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, false};
constexpr Load kNearestLoad{"nearest", false, D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, true};
constexpr Load kOwnSizeLoad{"own size", true, D3DX_FILTER_NONE, D3DX_FILTER_NONE, false};

struct Picture {
    std::string name;
    std::string path;
    std::vector<uint8_t> embedded;  // a font's picture; empty for picture files
};

// Level 0 of a texture, 0xAARRGGBB, and its number of levels.
struct Readback {
    UINT width = 0;
    UINT height = 0;
    DWORD levels = 0;
    std::vector<uint32_t> texels;
};

struct Difference {
    int maxChannel = 0;
    double meanChannel = 0.0;
    size_t texelsOver = 0;
};

LRESULT CALLBACK CompareWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateHiddenWindow(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = CompareWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExA(&windowClass)) {
        return nullptr;
    }
    return CreateWindowExA(0, kClassName, "Brelk D3DX comparison", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                           instance, nullptr);
}

IDirect3DDevice9* CreateDevice(IDirect3D9* d3d, HWND window) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    parameters.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters,
                          &device) != D3D_OK) {
        return nullptr;
    }
    return device;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    bytes->clear();
    uint8_t buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + count);
    }
    std::fclose(file);
    return true;
}

// A font file ends with its picture: the PNG's length as a little-endian
// 32-bit value, then the PNG.
bool EmbeddedPicture(const std::vector<uint8_t>& font, std::vector<uint8_t>* picture) {
    for (size_t i = 4; i + sizeof kPngSignature <= font.size(); ++i) {
        if (std::memcmp(&font[i], kPngSignature, sizeof kPngSignature) != 0) {
            continue;
        }
        const uint32_t length = uint32_t(font[i - 4]) | uint32_t(font[i - 3]) << 8 | uint32_t(font[i - 2]) << 16 |
                                uint32_t(font[i - 1]) << 24;
        if (length > font.size() - i) {
            return false;
        }
        picture->assign(font.begin() + std::ptrdiff_t(i), font.begin() + std::ptrdiff_t(i + length));
        return true;
    }
    return false;
}

// The folder's pictures and fonts, in the order the file system lists them
// per pattern.
std::vector<Picture> ListPictures(const std::string& folder) {
    std::vector<Picture> pictures;
    for (const char* pattern : {"*.png", "*.jpg", "*.fnt"}) {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            continue;
        }
        do {
            Picture picture{found.cFileName, folder + "\\" + found.cFileName, {}};
            const bool font = std::strcmp(pattern, "*.fnt") == 0;
            std::vector<uint8_t> bytes;
            if (font && (!ReadFileBytes(picture.path, &bytes) || !EmbeddedPicture(bytes, &picture.embedded))) {
                std::printf("%s: no picture found in the font file\n", picture.name.c_str());
                picture.embedded.clear();
                picture.path.clear();
            }
            pictures.push_back(std::move(picture));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    return pictures;
}

HRESULT LoadTexture(const Loader& loader, IDirect3DDevice9* device, const Picture& picture, bool ownSize, DWORD filter,
                    IDirect3DTexture9** texture) {
    if (!picture.embedded.empty()) {
        return loader.fromMemory(device, picture.embedded.data(), UINT(picture.embedded.size()), texture);
    }
    const UINT side = ownSize ? D3DX_DEFAULT_NONPOW2 : D3DX_DEFAULT;
    const UINT levels = ownSize ? 1 : D3DX_DEFAULT;
    return loader.fromFileEx(device, picture.path.c_str(), side, side, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                             filter, filter, 0, nullptr, nullptr, texture);
}

bool ReadLevelZero(IDirect3DTexture9* texture, Readback* readback) {
    D3DSURFACE_DESC desc{};
    if (texture->GetLevelDesc(0, &desc) != D3D_OK || desc.Format != D3DFMT_A8R8G8B8) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) {
        return false;
    }
    readback->width = desc.Width;
    readback->height = desc.Height;
    readback->levels = texture->GetLevelCount();
    readback->texels.resize(size_t(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        std::memcpy(&readback->texels[size_t(y) * desc.Width],
                    static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch, size_t(desc.Width) * 4);
    }
    texture->UnlockRect(0);
    return true;
}

bool LoadAndRead(const Loader& loader, IDirect3DDevice9* device, const Picture& picture, bool ownSize, DWORD filter,
                 Readback* readback) {
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result = LoadTexture(loader, device, picture, ownSize, filter, &texture);
    if (result != D3D_OK || !texture) {
        std::printf("%s: loading failed (0x%08lx)\n", picture.name.c_str(), static_cast<unsigned long>(result));
        return false;
    }
    const bool read = ReadLevelZero(texture, readback);
    texture->Release();
    if (!read) {
        std::printf("%s: level 0 cannot be read\n", picture.name.c_str());
    }
    return read;
}

// Over all four channels of every texel; both of the same size.
Difference Compare(const Readback& ours, const Readback& system) {
    Difference difference;
    uint64_t sum = 0;
    for (size_t i = 0; i < ours.texels.size(); ++i) {
        int texelMax = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = int((ours.texels[i] >> shift) & 0xFF);
            const int b = int((system.texels[i] >> shift) & 0xFF);
            const int channel = std::abs(a - b);
            sum += uint64_t(channel);
            texelMax = std::max(texelMax, channel);
        }
        difference.maxChannel = std::max(difference.maxChannel, texelMax);
        difference.texelsOver += texelMax > kTolerance ? 1 : 0;
    }
    if (!ours.texels.empty()) {
        difference.meanChannel = double(sum) / double(ours.texels.size() * 4);
    }
    return difference;
}

// The picture file's header, read by our D3DX.
bool PictureInfo(const Picture& picture, D3DXIMAGE_INFO* info) {
    if (picture.embedded.empty()) {
        return D3DXGetImageInfoFromFileA(picture.path.c_str(), info) == D3D_OK;
    }
    return D3DXGetImageInfoFromFileInMemory(picture.embedded.data(), UINT(picture.embedded.size()), info) == D3D_OK;
}

bool IsPowerOfTwo(UINT value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Texels within kTolerance, or for a JPEG picture a few stray texels off by a
// little more: stb_image and libjpeg compute the inverse DCT with different
// rounding.
bool WithinTolerance(const Difference& difference, size_t texels, bool jpeg) {
    if (difference.maxChannel <= kTolerance) {
        return true;
    }
    return jpeg && difference.maxChannel <= kJpegStrayTolerance && difference.texelsOver * kJpegStrayShare <= texels;
}

// Compares one load of one picture and prints a line of figures. False when
// sizes or levels differ, or texels beyond the tolerance, apart from the
// program's loads of pictures that are resized to a power of two: there the
// two libraries filter differently (the nearest load shows how).
bool ComparePicture(IDirect3DDevice9* device, const Loader& ours, const Loader& system, const Picture& picture,
                    const D3DXIMAGE_INFO& info, const Load& load) {
    Readback mine;
    Readback theirs;
    if (!LoadAndRead(ours, device, picture, load.ownSize, load.ourFilter, &mine) ||
        !LoadAndRead(system, device, picture, load.ownSize, load.theirFilter, &theirs)) {
        return false;
    }
    if (mine.width != theirs.width || mine.height != theirs.height || mine.levels != theirs.levels) {
        std::printf("%-20s %-8s ours %u x %u, %lu levels; d3dx9_43 %u x %u, %lu levels: DIFFERENT\n",
                    picture.name.c_str(), load.name, mine.width, mine.height, static_cast<unsigned long>(mine.levels),
                    theirs.width, theirs.height, static_cast<unsigned long>(theirs.levels));
        return false;
    }
    const bool resized = info.Width != mine.width || info.Height != mine.height;
    const bool reportOnly = resized && &load == &kProgramLoad;
    const Difference difference = Compare(mine, theirs);
    const bool within = WithinTolerance(difference, mine.texels.size(), info.ImageFileFormat == D3DXIFF_JPG);
    const char* verdict = within ? "ok" : (reportOnly ? "resized: filters differ" : "DIFFERENT");
    std::printf("%-20s %-8s %4u x %-4u %2lu levels  max %3d  mean %6.3f  over %d: %6zu of %7zu  %s\n",
                picture.name.c_str(), load.name, mine.width, mine.height, static_cast<unsigned long>(mine.levels),
                difference.maxChannel, difference.meanChannel, kTolerance, difference.texelsOver, mine.texels.size(),
                verdict);
    return within || reportOnly;
}

int CompareAll(IDirect3DDevice9* device, const Loader& system, const std::string& folder) {
    const Loader ours{D3DXCreateTextureFromFileExA, D3DXCreateTextureFromFileInMemory};
    const std::vector<Picture> pictures = ListPictures(folder);
    if (pictures.empty()) {
        std::printf("d3dx_compare: no pictures in %s\n", folder.c_str());
        return 1;
    }
    int failures = 0;
    for (const Picture& picture : pictures) {
        D3DXIMAGE_INFO info{};
        if (picture.path.empty() || !PictureInfo(picture, &info)) {
            std::printf("%s: cannot be read\n", picture.name.c_str());
            ++failures;
            continue;
        }
        // A font's picture is loaded from memory with the defaults only.
        const bool font = !picture.embedded.empty();
        const bool resized = !IsPowerOfTwo(info.Width) || !IsPowerOfTwo(info.Height);
        for (const Load* load : {&kProgramLoad, &kNearestLoad, &kOwnSizeLoad}) {
            if ((font && load != &kProgramLoad) || (load->onlyResized && !resized)) {
                continue;
            }
            failures += ComparePicture(device, ours, system, picture, info, *load) ? 0 : 1;
        }
    }
    std::printf("d3dx_compare: %zu pictures, %d failed\n", pictures.size(), failures);
    return failures == 0 ? 0 : 1;
}

int CompareWithSystemD3dx(HWND window, const std::string& folder) {
    HMODULE library = LoadLibraryA(kSystemD3dx);
    if (!library) {
        std::printf("d3dx_compare: %s cannot be loaded (%lu)\n", kSystemD3dx,
                    static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    Loader system;
    system.fromFileEx = reinterpret_cast<CreateFromFileEx>(
        reinterpret_cast<void*>(GetProcAddress(library, "D3DXCreateTextureFromFileExA")));
    system.fromMemory = reinterpret_cast<CreateFromMemory>(
        reinterpret_cast<void*>(GetProcAddress(library, "D3DXCreateTextureFromFileInMemory")));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = d3d ? CreateDevice(d3d, window) : nullptr;
    int result = 1;
    if (!system.fromFileEx || !system.fromMemory) {
        std::printf("d3dx_compare: %s lacks the texture loaders\n", kSystemD3dx);
    } else if (!device) {
        std::printf("d3dx_compare: no Direct3D 9 device\n");
    } else {
        result = CompareAll(device, system, folder);
    }
    if (device) {
        device->Release();
    }
    if (d3d) {
        d3d->Release();
    }
    FreeLibrary(library);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".\\Graphics";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window = CreateHiddenWindow(instance);
    if (!window) {
        std::printf("d3dx_compare: the window cannot be created (%lu)\n", static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    const int result = CompareWithSystemD3dx(window, folder);
    DestroyWindow(window);
    UnregisterClassA(kClassName, instance);
    return result;
}

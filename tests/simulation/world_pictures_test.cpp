// The pictures the world's construction names ahead are the frame files it
// loads, in its order; files in the picture folder that it does not load,
// large or not, are never read, and the log is the same with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_lifetime.h"
#include "core/globals.h"
#include "drawables/sprite.h"
#include "platform/graphics/picture_prefetch.h"
#include "platform/graphics_platform.h"
#include "simulation/simulation.h"
#include "tests/support/program_resources.h"

namespace {

using platform::graphics::PicturePrefetch;

constexpr const char* kLoadedLine = "*Frame geladen: Datei ";

struct Construction {
    std::vector<std::string> log;
    std::vector<std::string> read;   // by the workers
    std::vector<std::string> named;  // the world's list of frame files
    size_t held = 0;                 // made ahead and not taken at the end
    int32_t bytes = 0;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Files in the picture folder that the world does not load: a picture of a
// name the world never asks for, a frame number after a gap, a 2048 x 2048
// picture and a 600 MB file (sparse: nothing is written), none of them read.
void AddExtraFiles() {
    std::vector<uint32_t> large(size_t(2048) * 2048, 0xFF336699u);
    std::string error;
    ASSERT_TRUE(platform::SavePixelsPNG(large.data(), 2048, 2048, "Graphics/Extra00.png", &error)) << error;
    ASSERT_TRUE(platform::SavePixelsPNG(large.data(), 64, 64, "Graphics/Kugel05.png", &error)) << error;
    std::ofstream("Graphics/Riesig00.jpg", std::ios::binary).put('\xFF');
    std::filesystem::resize_file("Graphics/Riesig00.jpg", uintmax_t(600) << 20);
}

Construction Construct(bool extraFiles) {
    WorkingFolder folder(WorkingFolder::Pictures::kCopied);
    if (extraFiles) {
        AddExtraFiles();
    }
    g_hWnd = reinterpret_cast<HWND>(0x1);
    CreateGlobalResources();
    g_bytesLoaded = 0;
    g_world = new cSimulation;
    Construction built;
    for (const SpritePictures& sprite : WorldPictures()) {
        for (const std::string& file : SpriteFrameFiles(sprite.name, sprite.fileKind)) {
            if (std::find(built.named.begin(), built.named.end(), file) == built.named.end()) {
                built.named.push_back(file);
            }
        }
    }
    built.read = PicturePrefetch::Shared().FilesRead();
    built.held = PicturePrefetch::Shared().Held();
    built.bytes = g_bytesLoaded;
    built.log = Lines(ReadWholeFile("Log.txt"));
    ReleaseGlobalResources();
    g_hWnd = nullptr;
    return built;
}

TEST(WorldPictures, AreTheFramesTheConstructionLoadsInItsOrderAndOnlyThoseAreReadAhead) {
    const Construction built = Construct(false);
    // Each file as the texture cache first asks for it.
    std::vector<std::string> loaded;
    for (const std::string& line : built.log) {
        if (line.rfind(kLoadedLine, 0) == 0) {
            const std::string file = line.substr(std::string(kLoadedLine).size());
            if (std::find(loaded.begin(), loaded.end(), file) == loaded.end()) {
                loaded.push_back(file);
            }
        }
    }
    const std::vector<std::string>& named = built.named;
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded, named);
    // The workers read files of the list only, each once, never the first
    // (the loader is on it when they start); nothing is left at the end.
    for (const std::string& file : built.read) {
        EXPECT_NE(named.end(), std::find(named.begin() + 1, named.end(), file)) << file;
        EXPECT_EQ(1, std::count(built.read.begin(), built.read.end(), file)) << file;
    }
    EXPECT_EQ(0u, built.held);
}

TEST(WorldPictures, ExtraAndHugeFilesInTheFolderAreNotReadAndChangeNothing) {
    const Construction plain = Construct(false);
    const Construction extra = Construct(true);
    EXPECT_EQ(plain.log, extra.log);
    EXPECT_EQ(plain.bytes, extra.bytes);
    for (const std::string& file : extra.read) {
        EXPECT_EQ(std::string::npos, file.find("Extra")) << file;
        EXPECT_EQ(std::string::npos, file.find("Riesig")) << file;
        EXPECT_EQ(std::string::npos, file.find("Kugel05")) << file;
    }
    EXPECT_EQ(0u, extra.held);
}

}  // namespace

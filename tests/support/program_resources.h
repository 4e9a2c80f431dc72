// What the tests of the program's start-up, loop, device handling and world
// set up the way the program has it: the working folder with the picture set
// and the log, the texture cache and the fonts, and their removal again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "core/globals.h"
#include "core/log.h"
#include "device/directx.h"
#include "drawables/font.h"
#include "drawables/texture_cache.h"
#include "simulation/simulation.h"
#include "tests/support/temp_dir.h"

// A scratch folder holding the committed picture set as .\Graphics, made the
// working folder for the life of the object with the log g_log open in it as
// Log.txt. The picture set is a link to the committed one, or a copy that a
// test may change. At the end the log is closed and the working folder
// before is back.
class WorkingFolder {
public:
    enum class Pictures { kLinked, kCopied };

    explicit WorkingFolder(Pictures pictures = Pictures::kLinked) : m_Previous(std::filesystem::current_path()) {
        const std::filesystem::path graphics = m_Dir.Path() / "Graphics";
        if (pictures == Pictures::kCopied) {
            std::filesystem::copy(BRELK_GRAPHICS_DIR, graphics, std::filesystem::copy_options::recursive);
        } else {
            std::filesystem::create_directory_symlink(BRELK_GRAPHICS_DIR, graphics);
        }
        std::filesystem::current_path(m_Dir.Path());
        g_log.Open("Log.txt");
    }
    ~WorkingFolder() {
        g_log.Close();
        std::error_code error;
        std::filesystem::current_path(m_Previous, error);
        EXPECT_FALSE(error) << "back to " << m_Previous << ": " << error.message();
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // The working folder before.
    const std::filesystem::path& Previous() const { return m_Previous; }

private:
    TempDir m_Dir;
    std::filesystem::path m_Previous;
};

// The two fonts on the device of g_dx, as start-up makes them.
inline void CreateFonts() {
    g_font12 = new cFont(g_dx->device, ".\\Graphics\\Arial12.FNT");
    g_font14B = new cFont(g_dx->device, ".\\Graphics\\Arial14B.FNT");
}

// The texture cache on the device of g_dx, then the fonts.
inline void CreateTextureCacheAndFonts() {
    g_textureCache = new cTextureCache(g_dx->device);
    CreateFonts();
}

// Tears down and deletes the world in g_world, if there is one, and clears
// the globals that point into it.
inline void DeleteWorld() {
    if (g_world) {
        g_world->Teardown();
        delete g_world;
    }
    g_world = nullptr;
    g_gui = nullptr;
    g_eventWorld = nullptr;
}

// Deletes the fonts, the texture cache and the device wrapper and clears
// their globals.
inline void DeleteDrawingResources() {
    delete g_font12;
    delete g_font14B;
    delete g_textureCache;
    delete g_dx;
    g_font12 = g_font14B = nullptr;
    g_textureCache = nullptr;
    g_dx = nullptr;
}

// The working folder the tests of the program's start-up, loop, device
// handling and world run in, as the program has it: the picture set and the
// log. The global resources themselves come from app/program_lifetime.h.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "core/log.h"
#include "tests/support/temp_dir.h"

// A scratch folder holding the committed picture set as .\Graphics, made the
// working folder for the life of the object with the log g_log open in it as
// Log.txt. The picture set is a link to the committed one, or a copy that a
// test may change. At the end the log is closed and the working folder
// before is back.
class WorkingFolder {
public:
    enum class Pictures {
        kLinked,
        kCopied
    };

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

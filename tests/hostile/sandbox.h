// A scratch installation for end-to-end runs of the program in a damaged
// install or a hostile environment: a root folder holding the working
// directory (with its own copy of the picture set as .\Graphics, to be
// damaged at will), a home and a temporary folder. The program runs headless
// on a script with HOME and TMPDIR inside the root, so that anything it
// writes outside its working directory shows up in the root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/reference_frames.h"
#include "tests/support/temp_dir.h"

struct SandboxRun {
    bool finished = false;  // ended by itself within the time limit
    int exitCode = -1;      // 0 to 255 when it exited, -1 otherwise
    std::string log;        // Log.txt, byte for byte (empty when there is none)
    std::string output;     // standard output and error
    double seconds = 0.0;   // how long the run took
};

class Sandbox {
public:
    Sandbox();

    const std::filesystem::path& Work() const { return m_Work; }
    std::filesystem::path Picture(const std::string& name) const { return m_Work / "Graphics" / name; }

    // Damage to the copy of the picture set.
    void RemoveGraphics() const;
    void RemoveFile(const std::string& name) const;
    void KeepFirstBytes(const std::string& name, size_t bytes) const;
    void WriteBytes(const std::string& name, const std::string& bytes) const;
    std::string ReadBytes(const std::string& name) const;

    // Installs a copy of the program in a folder of its own beside the
    // working directory, with the picture set moved beside it or (without
    // pictures) removed; the runs then start that copy in the emptied
    // working directory.
    void InstallProgramAside(bool withPictures);
    std::filesystem::path ProgramFolder() const { return m_Root.Path() / "program"; }

    // Plays the script and waits for the program to end (or kills it after
    // the time limit). What the root holds outside the working directory is
    // compared before and after.
    SandboxRun Run(const std::string& script, const std::vector<std::string>& arguments = {});
    // Files created, changed or removed outside the working directory by the
    // last run.
    const std::vector<std::string>& WrittenOutside() const { return m_WrittenOutside; }

    // A screenshot the script saved in the working directory.
    ::Picture Screenshot(const std::string& name) const;

private:
    std::vector<std::string> Snapshot() const;

    TempDir m_Root;
    TempDir m_Control;  // script and output, apart from the root
    std::filesystem::path m_Work;
    std::filesystem::path m_Program;  // empty: the build's brelk
    std::vector<std::string> m_WrittenOutside;
};

// How many lines of the log (split by LogLines) begin with the text.
int LinesStartingWith(const std::string& log, const std::string& text);

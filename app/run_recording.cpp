/*
 * Owns the run recorder and the file it writes to. StartRecording builds both from the command
 * line, RecordPass feeds the recorder after a rendered pass, and StopRecording finishes it and
 * lets the file go. The recorder is given a plain pointer to the file, so the file must outlive
 * its last write. Without a recorder the other calls do nothing, and Recorder returns null.
 */
#include "app/run_recording.h"

#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "core/globals.h"
#include "recording/record_file.h"
#include "recording/run_recorder.h"
#include "simulation/simulation.h"
#include <windows.h>

namespace {

constexpr const char* kProgramName = "Brelk";

std::unique_ptr<cRecordFile> g_recordFile;
std::unique_ptr<cRunRecorder> g_recorder;

// The Windows program has no console: its message goes to a message box.
void Tell(const std::string& problem) {
    const std::string line = std::string(kProgramName) + ": " + problem;
#ifdef _WIN32
    MessageBoxA(nullptr, line.c_str(), kProgramName, MB_OK | MB_ICONWARNING);
#else
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
#endif
}

}  // namespace

void StartRecording(const char* commandLine) {
    // The recorder goes first because it was given a pointer to the file.
    g_recorder.reset();
    g_recordFile.reset();
    const sProgramOptions options = ParseOptions(commandLine ? commandLine : "");
    for (const std::string& problem : options.problems) {
        Tell(problem);
    }
    if (options.recordFile) {
        auto file = std::make_unique<cRecordFile>();
        std::string reason;
        // The file is kept only once it is open. After a failure g_recordFile stays null, and
        // outside the web build no recorder is made.
        if (file->Open(*options.recordFile, &reason)) {
            g_recordFile = std::move(file);
        } else {
            Tell("the runs cannot be recorded to \"" + *options.recordFile + "\": " + reason);
        }
    }
#ifdef __EMSCRIPTEN__
    const bool keepInMemory = true;
#else
    const bool keepInMemory = false;
#endif
    if (g_recordFile || keepInMemory) {
        // In the web build the file pointer is null unless a file was opened, and the recorder is
        // made all the same.
        g_recorder = std::make_unique<cRunRecorder>(g_recordFile.get());
    }
}

void RecordPass() {
    if (g_recorder && g_world) {
        g_recorder->AfterPass(*g_world, g_frameRate);
    }
}

void StopRecording() {
    if (g_recorder) {
        // Has to run before the file is released, since it may still write to it. The recorder
        // itself stays, so Recorder still gives access to its tables.
        g_recorder->Finish();
    }
    g_recordFile.reset();
}

const cRunRecorder* Recorder() {
    return g_recorder.get();
}

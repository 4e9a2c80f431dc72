/*
 * Owns the record file and the recorder that writes to it, from StartRecording through a
 * RecordPass after each pass to StopRecording. The recorder is given a plain pointer to the file,
 * which decides the order in which the two are made and let go. A failed write shows as a file no
 * longer open, looked for after a pass and again at the end. The recorder itself is kept after
 * StopRecording, so that its tables can still be read.
 */
#include "app/run_recording.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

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
std::string g_recordPath;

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

void TellNotRecorded(const std::string& path, const std::string& reason) {
    Tell("the runs cannot be recorded to \"" + path + "\": " + reason);
}

// Whether two names reach the same file: the same file when both exist (links
// and other spellings of the name included), else the same absolute name.
bool SameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    // This gives no yes while either file is missing, so a no is not final and the names decide.
    if (std::filesystem::equivalent(first, second, error)) {
        return true;
    }
    const auto a = std::filesystem::weakly_canonical(first, error);
    if (error) {
        return false;
    }
    const auto b = std::filesystem::weakly_canonical(second, error);
    return !error && a == b;
}

std::unique_ptr<cRecordFile> OpenRecordFile(const std::string& path, const std::string& logFile) {
    // Tested before Open, so that a log named as the record file is not opened for recording.
    if (!logFile.empty() && SameFile(path, logFile)) {
        TellNotRecorded(path, "it is the program's log file");
        return nullptr;
    }
    auto file = std::make_unique<cRecordFile>();
    std::string reason;
    if (!file->Open(path, &reason)) {
        TellNotRecorded(path, reason);
        return nullptr;
    }
    return file;
}

}  // namespace

void StartRecording(const char* commandLine, const std::string& logFile) {
    g_recorder.reset();
    g_recordFile.reset();
    const sProgramOptions options = ParseOptions(commandLine ? commandLine : "");
    for (const std::string& problem : options.problems) {
        Tell(problem);
    }
    if (options.recordFile) {
        g_recordPath = *options.recordFile;
        g_recordFile = OpenRecordFile(g_recordPath, logFile);
    }
    sRecordOptions recordOptions;
    recordOptions.interval = options.recordInterval.value_or(kDefaultRowInterval);
#ifdef __EMSCRIPTEN__
    recordOptions.keepTables = true;
#endif
    // After a failed open the file is null: with keepTables the recorder runs without it,
    // otherwise none is made and RecordPass does nothing.
    if (g_recordFile || recordOptions.keepTables) {
        g_recorder = std::make_unique<cRunRecorder>(g_recordFile.get(), recordOptions);
    }
}

void RecordPass(double frameRate) {
    if (!g_recorder || !g_world) {
        return;
    }
    g_recorder->AfterPass(*g_world, frameRate);
    if (!g_recordFile || g_recordFile->IsOpen()) {
        return;
    }
    // The recorder must let go of the file before it is destroyed, and the reason is taken while
    // the file object still exists. With g_recordFile null, later passes return above, so the
    // failure is told once.
    g_recorder->DropFile();
    TellNotRecorded(g_recordPath, g_recordFile->TakeFailure());
    g_recordFile.reset();
}

void StopRecording() {
    if (g_recorder) {
        // Finish comes first because it may still write; a failure there is caught by the check
        // below.
        g_recorder->Finish();
    }
    if (g_recordFile && !g_recordFile->IsOpen()) {
        TellNotRecorded(g_recordPath, g_recordFile->TakeFailure());
    }
    g_recordFile.reset();
}

const cRunRecorder* Recorder() {
    return g_recorder.get();
}

// The runs' tables for the pupils: a recorder beside the world, fed after
// every rendered pass, that writes the runs to the file the command line
// names (--record FILE, rows every --record-interval SECONDS) and, in the web
// page, keeps the last run's table for the page's download link, its plots
// and the set-up's line under the picture.
#pragma once

#include <string>

class cRunRecorder;

// Reads the options; opens the record file, which may not be the program's
// log file (logFile). A problem with them is told once, one line each (on
// standard error, in a message box on Windows), and the program runs on
// without it. In the web page the recorder always runs, without a file.
void StartRecording(const char* commandLine, const std::string& logFile);
// After a rendered pass of g_world that ran at the given pass rate. A write
// to the file that fails is told once, like a file that cannot be opened, and
// the runs are not recorded from then on. Nothing without a recorder.
void RecordPass(double frameRate);
// Ends a run still open, writes what is left and closes the file; the tables
// stay readable.
void StopRecording();

// The recorder, or null when the runs are not recorded.
const cRunRecorder* Recorder();

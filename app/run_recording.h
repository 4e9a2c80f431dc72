// The runs' tables for the pupils: a recorder beside the world, fed after
// every rendered pass, that writes the runs to the file the command line
// names (--record FILE) and, in the web page, keeps the last run's table for
// the page's download link and the set-up's line under the picture.
#pragma once

#include <string>

class cRunRecorder;

// Reads the options; opens the record file. A problem with them is told
// once, one line each (on standard error, in a message box on Windows), and
// the program runs on without it. In the web page the recorder always runs,
// without a file.
void StartRecording(const char* commandLine);
// After a rendered pass of g_world at g_frameRate, before g_frameRate is
// measured anew. Nothing without a recorder.
void RecordPass();
// Writes what is left of the last run and closes the file; the tables stay
// readable.
void StopRecording();

// The recorder, or null when the runs are not recorded.
const cRunRecorder* Recorder();

// The runs' tables, kept from outside the world: after every rendered pass
// the recorder reads the world (and changes nothing in it). Each pass in which
// the physics advanced adds a row; a run begins with its first such pass and
// lasts until the world is reset. A run is written to the record file, if
// there is one, as it ends (the world halts: an end of the run, Stop, the
// end of a step) and when it is reset or the program ends.
#pragma once

#include <optional>
#include <string>

#include "recording/run_table.h"

class cSimulation;
class cRecordFile;

class cRunRecorder {
public:
    // Without a file the tables are only kept in memory.
    explicit cRunRecorder(cRecordFile* file);

    // After a pass that ran at the given pass rate (its time step is
    // 1 / frameRate seconds).
    void AfterPass(const cSimulation& world, double frameRate);
    // The program ends: whatever is not written yet goes to the file, and
    // nothing more after it.
    void Finish();

    // The run under way or halted, if it has rows.
    const cRunTable* CurrentRun() const;
    // The seconds since its Start: the sum of its passes' time steps.
    double RunTime() const { return m_Time; }
    // Whether there is a current or an earlier run.
    bool HasRunTable() const { return m_Current.has_value() || m_Last.has_value(); }
    // The table of the current run, or else of the one before it; empty
    // before the first run. A file of it begins with kUtf8Mark.
    std::string LastRunText() const;

private:
    void FinishRun();
    void WritePending();
    void AddRow(const cSimulation& world, double frameRate);

    cRecordFile* m_File;
    std::optional<cRunTable> m_Current;
    std::optional<cRunTable> m_Last;
    bool m_HeaderWritten = false;
    size_t m_RowsWritten = 0;
    double m_Time = 0.0;
    int m_SeenPhysicsPasses = 0;
    int m_SeenResets = 0;
};

// The set-up's values as the world holds them now: the sliders' values
// during the set-up, the run's own while it is on.
sRunSetUp SetUpOf(const cSimulation& world);

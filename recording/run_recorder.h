// The runs' tables, kept from outside the world: after every rendered pass
// the recorder reads the world (and changes nothing in it). A run begins with
// its first pass in which the physics advanced and lasts until the world is
// reset, or until it ends for good (the balls touched, ball B reached ball
// A's path or left the field). Its table gets a row of the set-up (time 0),
// then a row at the first pass at or after each multiple of the row interval,
// a row at the pass that launched ball B and one at the last pass before each
// halt; each row carries its own pass's time. When the run ends its last line
// says how.
//
// Rows go to the record file as they come (it buffers them and puts them on
// the disk at least once a second); a halt puts them there at once. Only the
// web page keeps a run's whole table in memory, for its download and plots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recording/run_table.h"
#include "recording/run_texts.h"

class cSimulation;
class cRecordFile;

// The default seconds of simulated time between two rows.
inline constexpr double kDefaultRowInterval = 0.05;

struct sRecordOptions {
    double interval = kDefaultRowInterval;  // 0: a row at every pass
    bool keepTables = false;                // keep the current or last run's whole table
};

// How the run under way or halted stands, until the next reset.
struct sRunStatus {
    sRunSetUp setUp;
    double time = 0.0;             // s since its Start
    std::optional<eRunEnd> ended;  // how it ended or halted, if it has
};

class cRunRecorder {
public:
    // Without a file the tables are only kept in memory, if asked.
    cRunRecorder(cRecordFile* file, const sRecordOptions& options);

    // After a pass that ran at the given pass rate (its time step is
    // 1 / frameRate seconds).
    void AfterPass(const cSimulation& world, double frameRate);
    // The program ends: a run still open ends here, whatever is not written
    // yet goes to the file, and nothing more after it.
    void Finish();
    // Writes no more to the file (its write failed); the tables go on.
    void DropFile() { m_File = nullptr; }

    std::optional<sRunStatus> Status() const;
    // Whether there is a current or an earlier table (kept tables only).
    bool HasRunTable() const { return m_Table.has_value(); }
    // The table of the current run, or else of the one before it; null
    // before the first run or when tables are not kept.
    const cRunTable* LastTable() const { return m_Table ? &*m_Table : nullptr; }
    // Its text (a file of it begins with kUtf8Mark); empty without one.
    std::string LastRunText() const;

    // Rows written (or kept) since construction, for tests and figures.
    int64_t RowCount() const { return m_RowCount; }

private:
    struct sRun {
        sRunSetUp setUp;
        sTableFormat format;
        double time = 0.0;
        double nextRowTime = 0.0;
        sRunRow lastRow;
        bool lastRowWritten = true;
        bool launched = false;
        std::optional<eRunEnd> halted;  // halted now, and why
        std::optional<eRunEnd> ended;   // ended for good, and how
    };

    void BeginRun(const cSimulation& world);
    void AdvanceRun(const cSimulation& world, double frameRate);
    void FollowHalt(const cSimulation& world);
    void WriteRow(const sRunRow& row);
    void WriteLastRow();
    // Ends the open run, if there is one, with the given ending unless it is
    // halted (then with the halt's).
    void EndRun(eRunEnd ending);

    cRecordFile* m_File;
    sRecordOptions m_Options;
    std::optional<sRun> m_Run;
    std::optional<cRunTable> m_Table;
    sRunRow m_SetUpRow;
    int64_t m_SeenPhysicsPasses = 0;
    int64_t m_SeenResets = 0;
    int64_t m_RowCount = 0;
};

// The set-up's values as the world holds them now: the sliders' values
// during the set-up, the run's own while it is on.
sRunSetUp SetUpOf(const cSimulation& world);
// Both balls as the world holds them now, at the given time.
sRunRow RowOf(const cSimulation& world, double time);

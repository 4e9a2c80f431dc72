// One run's table as comma-separated text: a block of the set-up's values
// (one name and value a line), then a row of column names and one row per
// recorded pass. Dot decimals and UTF-8 whatever the machine's settings;
// names are in the language the run began in.
#pragma once

#include <string>
#include <vector>

#include "simulation/world_ids.h"

// The set-up a run was started with.
struct sRunSetUp {
    int language = kGerman;
    int mode = 0;
    double mass = 0.0;
    double startSpeed = 0.0;     // px/s
    double springTension = 0.0;  // px the spring was pressed down
    double aimAngle = 0.0;       // radians from the vertical, positive to the right
};

// A ball's centre and velocity in the grid's coordinates: origin where the
// grid's axes meet, x to the right, y upwards.
struct sBallState {
    double x = 0.0;  // px
    double y = 0.0;
    double vx = 0.0;  // px/s
    double vy = 0.0;
};

struct sRunRow {
    double time = 0.0;  // s since Start
    sBallState ballA;
    sBallState ballB;
};

class cRunTable {
public:
    explicit cRunTable(const sRunSetUp& setUp);

    void AddRow(const sRunRow& row);
    const sRunSetUp& SetUp() const { return m_SetUp; }
    const std::vector<sRunRow>& Rows() const { return m_Rows; }

    // The set-up block and the column names.
    std::string HeaderText() const;
    // The rows from the given index on, each ended by CR LF.
    std::string RowsText(size_t first) const;
    // The whole table.
    std::string Text() const;

private:
    sRunSetUp m_SetUp;
    std::vector<sRunRow> m_Rows;
};

// A value with a fixed number of decimals and a dot, never "-0".
std::string FixedDecimals(double value, int decimals);
// A field as a spreadsheet reads it back: quoted, with doubled quotes, when
// it holds a comma, a quote or a line break.
std::string CsvField(std::string_view text);
// The byte order mark that tells a spreadsheet the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

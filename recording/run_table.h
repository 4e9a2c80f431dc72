// One run's table as text in the spreadsheet conventions of the run's
// language (German and Turkish: ';' between fields and ',' as the decimal
// sign; English: ',' and '.'), UTF-8 whatever the machine's settings: a block
// of the set-up's values (one name and value a line, only the values the
// run's mode uses), a row of column names, one row per recorded pass, and a
// last line that says how the run ended. Names are in the language the run
// began in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/run_texts.h"
#include "simulation/world_ids.h"

// The set-up a run was started with.
struct sRunSetUp {
    int language = kGerman;
    int mode = 0;
    double mass = 0.0;
    double startSpeed = 0.0;     // px/s
    double springTension = 0.0;  // px the spring was pressed down
    double aimAngle = 0.0;       // radians from the vertical, positive to the right
    double fanWidth = 0.0;       // px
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

// How a run ended and the time of its last pass.
struct sRunEndLine {
    eRunEnd end = eRunEnd::Reset;
    double time = 0.0;
};

// How a table writes its numbers: the language's separator and decimal sign,
// and decimals enough for the rows' interval.
struct sTableFormat {
    char separator = ';';
    char decimal = ',';
    int timeDecimals = 4;
    int valueDecimals = 2;
};

// The format of a language's tables with rows every interval seconds (0:
// every pass): the times resolve a hundredth of the interval, the places a
// hundredth of a pixel, both finer for short intervals.
sTableFormat TableFormat(int language, double interval);

// The set-up block and the column names.
std::string HeaderText(const sRunSetUp& setUp, const sTableFormat& format);
// A row, ended by CR LF.
std::string RowText(const sRunRow& row, const sTableFormat& format);
// The run's last line, ended by CR LF.
std::string EndText(const sRunEndLine& end, int language, const sTableFormat& format);

// A run's table kept whole in memory (the web page's download and plots).
// At most kMaxKeptRows rows are kept: beyond them a run's rows are dropped
// except its last, so that a run that never ends does not fill the memory.
class cRunTable {
public:
    static constexpr size_t kMaxKeptRows = 200000;

    cRunTable(const sRunSetUp& setUp, const sTableFormat& format);

    void AddRow(const sRunRow& row);
    void End(const sRunEndLine& end) { m_End = end; }
    const sRunSetUp& SetUp() const { return m_SetUp; }
    const std::vector<sRunRow>& Rows() const { return m_Rows; }
    const std::optional<sRunEndLine>& Ending() const { return m_End; }

    // The whole table, with its last line once the run has ended.
    std::string Text() const;

private:
    sRunSetUp m_SetUp;
    sTableFormat m_Format;
    std::vector<sRunRow> m_Rows;
    std::optional<sRunEndLine> m_End;
};

// A value with a fixed number of decimals and the given decimal sign, never
// "-0"; empty when it is not finite.
std::string FixedDecimals(double value, int decimals, char decimal = '.');
// A field as a spreadsheet reads it back: quoted, with doubled quotes, when
// it holds the separator, a quote or a line break.
std::string CsvField(std::string_view text, char separator);
// The byte order mark that tells a spreadsheet the file is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

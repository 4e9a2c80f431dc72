/*
 * Turns a run's numbers into delimited text: a set-up block, a row of column names, data rows and
 * a closing line. TableFormat fixes the separator, decimal sign and decimals from the language and
 * row interval, and that one sTableFormat must then serve the whole table so its parts agree.
 * Numbers pass through FixedDecimals and names through CsvField before lines are joined.
 * cRunRecorder calls the text functions piece by piece for its file, while cRunTable keeps the raw
 * rows and calls the same functions when its text is asked for.
 */
#include "recording/run_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kSetUpDecimals = 2;
constexpr int kRadianDecimals = 4;
// Must equal the length of sRunTexts::modeNames, since HeaderText indexes that array with any mode
// below this count.
constexpr int kModeCount = 4;
// Times resolve this part of the rows' interval; places resolve a hundredth
// of a pixel, finer by as much as the times are finer than four decimals.
constexpr double kTimeResolution = 100.0;
constexpr int kFewestTimeDecimals = 3;
constexpr int kMostTimeDecimals = 7;
constexpr int kPlaceDecimalsBelowTime = 2;
constexpr int kFewestPlaceDecimals = 2;
constexpr int kMostPlaceDecimals = 5;

// The value goes in unquoted, so the caller must pass it ready for the table: numbers from
// FixedDecimals are, as each language's decimal sign differs from its separator, and HeaderText
// quotes the mode name itself.
void AddLine(std::string& text, std::string_view name, const std::string& value, const sTableFormat& format) {
    text += CsvField(name, format.separator);
    text += format.separator;
    text += value;
    text += kLineEnd;
}

// Each name is preceded by a separator because the time column comes first. The order x, y, vx, vy
// must match AddBall, or values land under the wrong names.
void AddBallNames(std::string& text, std::string_view ball, char separator) {
    const std::string prefix(ball);
    for (const char* column : {" x (px)", " y (px)", " vx (px/s)", " vy (px/s)"}) {
        text += separator;
        text += CsvField(prefix + column, separator);
    }
}

void AddBall(std::string& text, const sBallState& ball, const sTableFormat& format) {
    for (double value : {ball.x, ball.y, ball.vx, ball.vy}) {
        text += format.separator;
        text += FixedDecimals(value, format.valueDecimals, format.decimal);
    }
}

}  // namespace

sTableFormat TableFormat(int language, double interval) {
    const sRunTexts& texts = RunTextsOf(language);
    sTableFormat format;
    format.separator = texts.separator;
    format.decimal = texts.decimal;
    format.timeDecimals = kMostTimeDecimals;
    if (interval > 0.0 && std::isfinite(interval)) {
        // With 0.05 s the resolution is 0.0005 s, whose negated logarithm 3.30 rounds up to 4
        // decimals, and places then get 4 - 2 = 2. With 0.01 s the logarithm is 4 exactly, and the
        // 1e-9 keeps a rounding error from lifting it to 5. An interval of 0 skips this and takes
        // 7 decimals for times and 5 for places.
        const int decimals = static_cast<int>(std::ceil(-std::log10(interval / kTimeResolution) - 1e-9));
        format.timeDecimals = std::clamp(decimals, kFewestTimeDecimals, kMostTimeDecimals);
    }
    format.valueDecimals =
        std::clamp(format.timeDecimals - kPlaceDecimalsBelowTime, kFewestPlaceDecimals, kMostPlaceDecimals);
    return format;
}

std::string FixedDecimals(double value, int decimals, char decimal) {
    if (!std::isfinite(value)) {
        // An empty field keeps the row's number of columns, so the later values stay under their
        // names.
        return "";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A small negative value rounds to "-0.00": the sign means nothing then.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        // With two decimals -0.004 gives "-0.00" and loses its sign, while "-0.01" holds a 1 and
        // keeps it. This has to come before the decimal sign is replaced, as the search looks for
        // the point.
        text.erase(0, 1);
    }
    // snprintf writes the C locale's point, whatever the machine's settings.
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

std::string CsvField(std::string_view text, char separator) {
    // Whether a comma needs quotes depends on the language: the Turkish ending "Top B, Top A'nın
    // yoluna ulaştı" stays bare because its separator is a semicolon.
    if (text.find_first_of("\"\r\n") == std::string_view::npos && text.find(separator) == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string HeaderText(const sRunSetUp& setUp, const sTableFormat& format) {
    const sRunTexts& texts = RunTextsOf(setUp.language);
    const bool knownMode = setUp.mode >= 0 && setUp.mode < kModeCount;
    // A mode outside the names' array is written as its number instead of being used as an index.
    const std::string mode =
        knownMode ? CsvField(texts.modeNames[setUp.mode], format.separator) : std::to_string(setUp.mode);
    const auto value = [&format](double number, int decimals) {
        return FixedDecimals(number, decimals, format.decimal);
    };
    std::string text;
    AddLine(text, texts.mode, mode, format);
    AddLine(text, texts.mass, value(setUp.mass, kSetUpDecimals), format);
    // Both balls start at rest in goal-from-rest mode; the fan has no spring
    // and Left and Right widen it instead of aiming.
    if (setUp.mode != kRestMode) {
        AddLine(text, texts.startSpeed, value(setUp.startSpeed, kSetUpDecimals), format);
    }
    if (setUp.mode == kVentilatorMode) {
        AddLine(text, texts.fanWidth, value(setUp.fanWidth, kSetUpDecimals), format);
    } else {
        AddLine(text, texts.springTension, value(setUp.springTension, kSetUpDecimals), format);
        AddLine(text, texts.angleRadians, value(setUp.aimAngle, kRadianDecimals), format);
        AddLine(text, texts.angleDegrees, value(setUp.aimAngle * 180.0 / std::numbers::pi, kSetUpDecimals), format);
    }
    // The time and four columns for each ball make nine fields, in the order RowText writes them.
    text += CsvField(texts.time, format.separator);
    AddBallNames(text, texts.ballA, format.separator);
    AddBallNames(text, texts.ballB, format.separator);
    text += kLineEnd;
    return text;
}

std::string RowText(const sRunRow& row, const sTableFormat& format) {
    std::string text = FixedDecimals(row.time, format.timeDecimals, format.decimal);
    AddBall(text, row.ballA, format);
    AddBall(text, row.ballB, format);
    text += kLineEnd;
    return text;
}

std::string EndText(const sRunEndLine& end, int language, const sTableFormat& format) {
    const sRunTexts& texts = RunTextsOf(language);
    const int index = static_cast<int>(end.end);
    // An ending outside the array leaves the text empty, but the line still has its three fields:
    // label, ending and time.
    const std::string_view what = index >= 0 && index < kRunEndCount ? texts.ends[index] : std::string_view();
    std::string text = CsvField(texts.end, format.separator);
    text += format.separator;
    text += CsvField(what, format.separator);
    text += format.separator;
    text += FixedDecimals(end.time, format.timeDecimals, format.decimal);
    text += kLineEnd;
    return text;
}

cRunTable::cRunTable(const sRunSetUp& setUp, const sTableFormat& format) : m_SetUp(setUp), m_Format(format) {}

void cRunTable::AddRow(const sRunRow& row) {
    if (m_Rows.size() < kMaxKeptRows) {
        m_Rows.push_back(row);
        return;
    }
    // Once full, the last slot is overwritten: the 200001st row replaces the 200000th, so the
    // first 199999 rows stay and the final one is the newest.
    m_Rows.back() = row;
}

std::string cRunTable::Text() const {
    std::string text = HeaderText(m_SetUp, m_Format);
    for (const sRunRow& row : m_Rows) {
        text += RowText(row, m_Format);
    }
    if (m_End) {
        text += EndText(*m_End, m_SetUp.language, m_Format);
    }
    return text;
}

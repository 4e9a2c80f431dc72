/*
 * Builds a run's CSV text from the stored rows on demand. HeaderText gives the set-up lines and
 * the column names, RowsText the rows from an index on, so a caller can append to a file piece by
 * piece; Text joins both. The column order in AddBallNames has to match the value order in
 * AddBall.
 */
#include "recording/run_table.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "recording/run_texts.h"

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kTimeDecimals = 4;
constexpr int kPlaceDecimals = 2;
constexpr int kSetUpDecimals = 2;
constexpr int kRadianDecimals = 4;
// Has to match the number of mode names in sRunTexts, since HeaderText uses it as the bound for
// the index.
constexpr int kModeCount = 4;

// The name is quoted here where needed, the value is not: a caller with text as the value passes
// it through CsvField first.
void AddLine(std::string& text, std::string_view name, const std::string& value) {
    text += CsvField(name);
    text += ',';
    text += value;
    text += kLineEnd;
}

void AddBallNames(std::string& text, std::string_view ball) {
    const std::string prefix(ball);
    for (const char* column : {" x (px)", " y (px)", " vx (px/s)", " vy (px/s)"}) {
        text += ',';
        text += CsvField(prefix + column);
    }
}

void AddBall(std::string& text, const sBallState& ball) {
    for (double value : {ball.x, ball.y, ball.vx, ball.vy}) {
        text += ',';
        text += FixedDecimals(value, kPlaceDecimals);
    }
}

}  // namespace

std::string FixedDecimals(double value, int decimals) {
    if (!std::isfinite(value)) {
        // An infinity or NaN becomes an empty cell, and the columns after it keep their place.
        return "";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A small negative value rounds to "-0.00": the sign means nothing then.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        // -0.004 with two decimals prints as "-0.00" and becomes "0.00"; "-0.01" holds a 1 and
        // keeps its sign.
        text.erase(0, 1);
    }
    return text;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') {
            // A quote inside the field is written twice, so that it does not end the field: a"b
            // becomes "a""b".
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

cRunTable::cRunTable(const sRunSetUp& setUp) : m_SetUp(setUp) {}

void cRunTable::AddRow(const sRunRow& row) {
    m_Rows.push_back(row);
}

std::string cRunTable::HeaderText() const {
    const sRunTexts& texts = RunTextsOf(m_SetUp.language);
    const bool knownMode = m_SetUp.mode >= 0 && m_SetUp.mode < kModeCount;
    const std::string mode = knownMode ? CsvField(texts.modeNames[m_SetUp.mode]) : std::to_string(m_SetUp.mode);
    std::string text;
    AddLine(text, texts.mode, mode);
    AddLine(text, texts.mass, FixedDecimals(m_SetUp.mass, kSetUpDecimals));
    AddLine(text, texts.startSpeed, FixedDecimals(m_SetUp.startSpeed, kSetUpDecimals));
    AddLine(text, texts.springTension, FixedDecimals(m_SetUp.springTension, kSetUpDecimals));
    AddLine(text, texts.angleRadians, FixedDecimals(m_SetUp.aimAngle, kRadianDecimals));
    AddLine(text, texts.angleDegrees, FixedDecimals(m_SetUp.aimAngle * 180.0 / std::numbers::pi, kSetUpDecimals));
    text += CsvField(texts.time);
    AddBallNames(text, texts.ballA);
    AddBallNames(text, texts.ballB);
    text += kLineEnd;
    return text;
}

std::string cRunTable::RowsText(size_t first) const {
    std::string text;
    // With first equal to the row count the loop does not run and the text is empty.
    for (size_t i = first; i < m_Rows.size(); ++i) {
        const sRunRow& row = m_Rows[i];
        text += FixedDecimals(row.time, kTimeDecimals);
        AddBall(text, row.ballA);
        AddBall(text, row.ballB);
        text += kLineEnd;
    }
    return text;
}

std::string cRunTable::Text() const {
    return HeaderText() + RowsText(0);
}

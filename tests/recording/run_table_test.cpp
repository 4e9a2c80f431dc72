// A run's table as text: numbers with the language's decimal sign and no
// negative zero, fields quoted as a spreadsheet reads them, decimals for the
// rows' interval, the set-up block with only the values the mode uses, the
// column names in the run's language, the rows and the line of its end.
#include <gtest/gtest.h>

#include <string>

#include "recording/run_table.h"
#include "simulation/world_ids.h"

namespace {

// One number to format and the exact text expected for it, decimal sign included.
struct DecimalsCase {
    double value;
    int decimals;
    char decimal;
    const char* text;
};

class FixedDecimalsCases : public ::testing::TestWithParam<DecimalsCase> {};

// The sign has to be settled after rounding. At two decimals -0.001 rounds to zero and must print
// as 0.00, while -0.006 rounds to -0,01 and keeps its minus. With 0 decimals the text ends at the
// last digit, with no decimal sign and no grouping: 1e6 gives 1000000.
TEST_P(FixedDecimalsCases, WritesTheValue) {
    EXPECT_EQ(FixedDecimals(GetParam().value, GetParam().decimals, GetParam().decimal), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FixedDecimalsCases,
                         ::testing::Values(DecimalsCase{0.0, 2, '.', "0.00"}, DecimalsCase{-0.0, 2, ',', "0,00"},
                                           DecimalsCase{-0.001, 2, '.', "0.00"}, DecimalsCase{-0.006, 2, ',', "-0,01"},
                                           DecimalsCase{72.0, 2, ',', "72,00"}, DecimalsCase{0.1, 4, '.', "0.1000"},
                                           DecimalsCase{-130.125, 1, ',', "-130,1"},
                                           DecimalsCase{1e6, 0, ',', "1000000"}));

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvField("Masse", ';'), "Masse");
    // The same text needs quotes or not depending on the separator in use: a comma splits an
    // English field but is plain text between semicolons, as the next check shows.
    EXPECT_EQ(CsvField("a,b", ','), "\"a,b\"");
    EXPECT_EQ(CsvField("a,b", ';'), "a,b");
    EXPECT_EQ(CsvField("a;b", ';'), "\"a;b\"");
    // A quotation mark inside is doubled and the whole field is then wrapped, so say "hi" comes
    // out as "say ""hi""".
    EXPECT_EQ(CsvField("say \"hi\"", ';'), "\"say \"\"hi\"\"\"");
    // A lone line feed is enough to need quotes, and it stays in the field unchanged.
    EXPECT_EQ(CsvField("two\nlines", ','), "\"two\nlines\"");
}

// The case with the bare language number 7 expects the semicolon and decimal comma that German and
// Turkish have, not the English pair.
struct FormatCase {
    int language;
    double interval;
    char separator;
    char decimal;
    // A hundredth of 0.05 s is 0.0005, which takes 4 decimals; 0.001 s takes 5. An interval of 1.0
    // would need only 2, yet 3 are expected, so 3 is the least among these cases.
    int timeDecimals;
    // In these cases the values have two decimals fewer than the times but at least 2: 7 gives 5,
    // 5 gives 3, and both 4 and 3 give 2.
    int valueDecimals;
};

class TableFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TableFormats, FollowTheLanguageAndTheInterval) {
    const FormatCase& c = GetParam();
    const sTableFormat format = TableFormat(c.language, c.interval);
    EXPECT_EQ(format.separator, c.separator);
    EXPECT_EQ(format.decimal, c.decimal);
    EXPECT_EQ(format.timeDecimals, c.timeDecimals);
    EXPECT_EQ(format.valueDecimals, c.valueDecimals);
}

// Times resolve a hundredth of the interval; every pass (0) gets the most.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableFormats,
    ::testing::Values(FormatCase{kGerman, 0.05, ';', ',', 4, 2}, FormatCase{kEnglish, 0.05, ',', '.', 4, 2},
                      FormatCase{kTurkish, 0.05, ';', ',', 4, 2}, FormatCase{kGerman, 0.1, ';', ',', 3, 2},
                      FormatCase{kGerman, 1.0, ';', ',', 3, 2}, FormatCase{kGerman, 0.01, ';', ',', 4, 2},
                      FormatCase{kGerman, 0.001, ';', ',', 5, 3}, FormatCase{kGerman, 0.0, ';', ',', 7, 5},
                      FormatCase{7, 0.05, ';', ',', 4, 2}));

// Fills in every value whatever the mode, so a name absent from the header was left out because of
// the mode and not because its value was unset.
sRunSetUp SetUpOfMode(int language, int mode) {
    sRunSetUp setUp;
    setUp.language = language;
    setUp.mode = mode;
    setUp.mass = 2.5;
    setUp.startSpeed = 130.0;
    setUp.springTension = 90.0;
    // One angle feeds two lines of the block: -0.2 rad times 180/pi is -11.459, printed as -11,46
    // degrees.
    setUp.aimAngle = -0.2f;
    setUp.fanWidth = 100.0;
    return setUp;
}

// The text is the whole table, compared character for character, so the order of the lines and the
// CR LF after each one count too.
struct LanguageCase {
    int language;
    const char* text;
};

class RunTableLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(RunTableLanguages, SetUpBlockColumnsRowsAndEnd) {
    const int language = GetParam().language;
    // Mode 3 uses the start speed, the spring and the aim, so it gives the longest block; the fan
    // width is set as well but must not appear.
    cRunTable table(SetUpOfMode(language, 3), TableFormat(language, 0.05));
    // The time comes first, then x, y, vx and vy of ball A and the same four of ball B. The -0.0
    // must print as 0,00, and 20.004 rounds to 20,00.
    table.AddRow({0.05, {45.0, 376.25, 0.0, -0.0}, {-1.5, 20.004, 130.0, 72.0}});
    table.AddRow({0.1, {45.0, 376.25, 0.0, 0.0}, {11.5, 27.204, 130.0, 72.0}});
    // The ending carries its own time, printed with the decimals of the time column: 0.1 becomes
    // 0,1000.
    table.End({eRunEnd::Hit, 0.1});
    EXPECT_EQ(table.Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RunTableLanguages,
    ::testing::Values(LanguageCase{kGerman,
                                   "Modus;Modus Zielbrelk aus Bewegung\r\n"
                                   "Masse;2,50\r\n"
                                   "Startgeschwindigkeit (px/s);130,00\r\n"
                                   "Federspannung (px);90,00\r\n"
                                   "Abschusswinkel (rad);-0,2000\r\n"
                                   "Abschusswinkel (°);-11,46\r\n"
                                   "Zeit (s);Kugel A x (px);Kugel A y (px);Kugel A vx (px/s);Kugel A vy (px/s);"
                                   "Kugel B x (px);Kugel B y (px);Kugel B vx (px/s);Kugel B vy (px/s)\r\n"
                                   "0,0500;45,00;376,25;0,00;0,00;-1,50;20,00;130,00;72,00\r\n"
                                   "0,1000;45,00;376,25;0,00;0,00;11,50;27,20;130,00;72,00\r\n"
                                   "Ende;Treffer: die Kugeln haben sich berührt;0,1000\r\n"},
                      LanguageCase{kEnglish,
                                   "Mode,goal stroke from movement\r\n"
                                   "Mass,2.50\r\n"
                                   "Start speed (px/s),130.00\r\n"
                                   "Spring tension (px),90.00\r\n"
                                   "Launch angle (rad),-0.2000\r\n"
                                   "Launch angle (°),-11.46\r\n"
                                   "Time (s),Ball A x (px),Ball A y (px),Ball A vx (px/s),Ball A vy (px/s),"
                                   "Ball B x (px),Ball B y (px),Ball B vx (px/s),Ball B vy (px/s)\r\n"
                                   "0.0500,45.00,376.25,0.00,0.00,-1.50,20.00,130.00,72.00\r\n"
                                   "0.1000,45.00,376.25,0.00,0.00,11.50,27.20,130.00,72.00\r\n"
                                   "End,Hit: the balls touched,0.1000\r\n"},
                      LanguageCase{kTurkish,
                                   "Seçenek;Üstteki Top Hareketsiz Seçeneği\r\n"
                                   "Kütle;2,50\r\n"
                                   "Başlangıç hızı (px/s);130,00\r\n"
                                   "Yay gerginliği (px);90,00\r\n"
                                   "Fırlatma açısı (rad);-0,2000\r\n"
                                   "Fırlatma açısı (°);-11,46\r\n"
                                   "Zaman (s);Top A x (px);Top A y (px);Top A vx (px/s);Top A vy (px/s);"
                                   "Top B x (px);Top B y (px);Top B vx (px/s);Top B vy (px/s)\r\n"
                                   "0,0500;45,00;376,25;0,00;0,00;-1,50;20,00;130,00;72,00\r\n"
                                   "0,1000;45,00;376,25;0,00;0,00;11,50;27,20;130,00;72,00\r\n"
                                   "Son;İsabet: toplar birbirine değdi;0,1000\r\n"}));

// The set-up block's names after the mode line, by mode: goal-from-rest has
// no start speed, the fan no spring and no aim but its width.
TEST(RunTableSetUp, LeavesOutWhatTheModeDoesNotUse) {
    // Returns the block's names in order, each followed by a bar, so one comparison checks which
    // names are there, their order and that none is extra.
    const auto names = [](int mode) {
        const std::string text = HeaderText(SetUpOfMode(kEnglish, mode), TableFormat(kEnglish, 0.05));
        std::string names;
        // Skips the mode line and its CR LF.
        size_t start = text.find("\r\n") + 2;
        // The column names line, which begins with Time in English, ends the loop. If that column
        // is renamed, this word must change with it.
        while (text.compare(start, 4, "Time") != 0) {
            // The first comma ends the name, which holds as long as no English name contains one
            // itself.
            names += text.substr(start, text.find(',', start) - start) + "|";
            start = text.find("\r\n", start) + 2;
        }
        return names;
    };
    // Modes 0 and 3 expect the same list; only the mode line, skipped above, tells their blocks
    // apart.
    EXPECT_EQ(names(0), "Mass|Start speed (px/s)|Spring tension (px)|Launch angle (rad)|Launch angle (°)|");
    EXPECT_EQ(names(1), "Mass|Start speed (px/s)|Fan width (px)|");
    EXPECT_EQ(names(2), "Mass|Spring tension (px)|Launch angle (rad)|Launch angle (°)|");
    EXPECT_EQ(names(3), "Mass|Start speed (px/s)|Spring tension (px)|Launch angle (rad)|Launch angle (°)|");
}

TEST(RunTableEnd, EveryEndingHasItsLineAndAnEnglishQuoteWhereItNeedsOne) {
    const sTableFormat english = TableFormat(kEnglish, 0.05);
    EXPECT_EQ(EndText({eRunEnd::Stop, 2.5}, kEnglish, english), "End,Halted with Stop,2.5000\r\n");
    // An apostrophe is no reason for quoting, so this field stands bare.
    EXPECT_EQ(EndText({eRunEnd::ReachedPath, 1.0}, kEnglish, english), "End,Ball B reached ball A's path,1.0000\r\n");
    const sTableFormat german = TableFormat(kGerman, 0.05);
    EXPECT_EQ(EndText({eRunEnd::StepEnd, 0.1}, kGerman, german), "Ende;Ende eines Schritts;0,1000\r\n");
    EXPECT_EQ(EndText({eRunEnd::Reset, 0.1}, kGerman, german), "Ende;Zurückgesetzt;0,1000\r\n");
    EXPECT_EQ(EndText({eRunEnd::ProgramEnd, 0.1}, kGerman, german), "Ende;Programm beendet;0,1000\r\n");
    // The words come from the language and the signs from the format, two separate arguments. The
    // German format serves here because Turkish has the same separator, decimal sign and decimals.
    EXPECT_EQ(EndText({eRunEnd::LeftField, 0.1}, kTurkish, german), "Son;Top B alanı terk etti;0,1000\r\n");
}

// A run that never ends keeps a bounded table: the last row replaces the
// one before once the table is full.
TEST(RunTableRows, KeepsAtMostTheirLimitAndTheLastRow) {
    cRunTable table(SetUpOfMode(kGerman, 2), TableFormat(kGerman, 0.05));
    for (size_t i = 0; i < cRunTable::kMaxKeptRows + 10; ++i) {
        // Each row's time is its index, so the checks below can tell which rows were kept.
        table.AddRow({static_cast<double>(i), {}, {}});
    }
    // Asserted, not just expected, because the lines below index into the rows.
    ASSERT_EQ(table.Rows().size(), cRunTable::kMaxKeptRows);
    // With a limit of N, the rows added have times 0 to N + 9, and the last of them must be the
    // one in the final place.
    EXPECT_EQ(table.Rows().back().time, static_cast<double>(cRunTable::kMaxKeptRows + 9));
    // Only the final place is overwritten: the row before it is still the one added as number N -
    // 2, so the times jump from N - 2 to N + 9.
    EXPECT_EQ(table.Rows()[cRunTable::kMaxKeptRows - 2].time, static_cast<double>(cRunTable::kMaxKeptRows - 2));
}

}  // namespace

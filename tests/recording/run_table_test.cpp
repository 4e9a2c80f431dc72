// A run's table as text: numbers with dot decimals and no negative zero,
// fields quoted as a spreadsheet reads them, the set-up block and the column
// names in the run's language, and the rows.
#include <gtest/gtest.h>

#include <string>

#include "recording/run_table.h"

namespace {

struct DecimalsCase {
    double value;
    int decimals;
    const char* text;
};

class FixedDecimalsCases : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(FixedDecimalsCases, WritesTheValue) {
    EXPECT_EQ(FixedDecimals(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FixedDecimalsCases,
                         ::testing::Values(DecimalsCase{0.0, 2, "0.00"}, DecimalsCase{-0.0, 2, "0.00"},
                                           DecimalsCase{-0.001, 2, "0.00"}, DecimalsCase{-0.006, 2, "-0.01"},
                                           DecimalsCase{72.0, 2, "72.00"}, DecimalsCase{0.1, 4, "0.1000"},
                                           DecimalsCase{-130.125, 1, "-130.1"}, DecimalsCase{1e6, 0, "1000000"}));

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvField("Masse"), "Masse");
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

struct LanguageCase {
    int language;
    const char* text;
};

class RunTableLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(RunTableLanguages, SetUpBlockColumnsAndRows) {
    sRunSetUp setUp;
    setUp.language = GetParam().language;
    setUp.mode = 3;
    setUp.mass = 2.5;
    setUp.startSpeed = 130.0;
    setUp.springTension = 90.0;
    setUp.aimAngle = -0.2f;
    cRunTable table(setUp);
    table.AddRow({0.1, {45.0, 376.25, 0.0, -0.0}, {-1.5, 20.004, 130.0, 72.0}});
    table.AddRow({0.2, {45.0, 376.25, 0.0, 0.0}, {11.5, 27.204, 130.0, 72.0}});
    EXPECT_EQ(table.Text(), GetParam().text);
    EXPECT_EQ(table.RowsText(1), "0.2000,45.00,376.25,0.00,0.00,11.50,27.20,130.00,72.00\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RunTableLanguages,
    ::testing::Values(LanguageCase{kGerman,
                                   "Modus,Zielschuss aus der Bewegung\r\n"
                                   "Masse,2.50\r\n"
                                   "Startgeschwindigkeit (px/s),130.00\r\n"
                                   "Federspannung (px),90.00\r\n"
                                   "Abschusswinkel (rad),-0.2000\r\n"
                                   "Abschusswinkel (°),-11.46\r\n"
                                   "Zeit (s),Kugel A x (px),Kugel A y (px),Kugel A vx (px/s),Kugel A vy (px/s),"
                                   "Kugel B x (px),Kugel B y (px),Kugel B vx (px/s),Kugel B vy (px/s)\r\n"
                                   "0.1000,45.00,376.25,0.00,0.00,-1.50,20.00,130.00,72.00\r\n"
                                   "0.2000,45.00,376.25,0.00,0.00,11.50,27.20,130.00,72.00\r\n"},
                      LanguageCase{kEnglish,
                                   "Mode,goal stroke from movement\r\n"
                                   "Mass,2.50\r\n"
                                   "Start speed (px/s),130.00\r\n"
                                   "Spring tension (px),90.00\r\n"
                                   "Launch angle (rad),-0.2000\r\n"
                                   "Launch angle (°),-11.46\r\n"
                                   "Time (s),Ball A x (px),Ball A y (px),Ball A vx (px/s),Ball A vy (px/s),"
                                   "Ball B x (px),Ball B y (px),Ball B vx (px/s),Ball B vy (px/s)\r\n"
                                   "0.1000,45.00,376.25,0.00,0.00,-1.50,20.00,130.00,72.00\r\n"
                                   "0.2000,45.00,376.25,0.00,0.00,11.50,27.20,130.00,72.00\r\n"},
                      LanguageCase{kTurkish,
                                   "Seçenek,Üstteki Top Hareketsiz\r\n"
                                   "Kütle,2.50\r\n"
                                   "Başlangıç hızı (px/s),130.00\r\n"
                                   "Yay gerginliği (px),90.00\r\n"
                                   "Fırlatma açısı (rad),-0.2000\r\n"
                                   "Fırlatma açısı (°),-11.46\r\n"
                                   "Zaman (s),Top A x (px),Top A y (px),Top A vx (px/s),Top A vy (px/s),"
                                   "Top B x (px),Top B y (px),Top B vx (px/s),Top B vy (px/s)\r\n"
                                   "0.1000,45.00,376.25,0.00,0.00,-1.50,20.00,130.00,72.00\r\n"
                                   "0.2000,45.00,376.25,0.00,0.00,11.50,27.20,130.00,72.00\r\n"}));

}  // namespace

// The constructed world: its containers, the language switch, the reset of
// each mode, the teardown and the picture of the set-up scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "drawables/arrow.h"
#include "drawables/line.h"
#include "drawables/sprite.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/slider.h"
#include "gui/viewport.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/vector_system.h"
#include "simulation/world_ids.h"
#include "tests/support/world_fixture.h"

namespace {

// Equals the number of rows in the widget table below, whose indices run from 0 to 30. A widget
// added to the world needs a new row there as well as a new count here.
constexpr size_t kWidgets = 31;
// The sum of the scene layer's blocks: 2 for title and info screen, 37 grid lines, 160 trail
// points, 30 ghosts, 4 for launcher, fan and balls, 6 spring lines. The fixed positions in the
// construction test depend on these block sizes.
constexpr size_t kSceneObjects = 239;

// An entry is a position in the language manager's list, not an index into a container, and the
// language picks the variant within it. Neither is range-checked here, so pass the world's own
// entry members and a language constant.
cObject* Variant(cSimulation* world, int entry, int language) {
    return world->m_LanguageManager->m_ObjectEntries[entry]->m_Variants[language];
}

// Compares addresses, so an object that serves two languages counts as contained for both of them.
// Widgets and scene objects are separate lists and both have to be searched.
bool InAnyContainer(cSimulation* world, cObject* object) {
    for (cObject* w : world->m_GUI->m_Widgets) {
        if (w == object) {
            return true;
        }
    }
    for (cObject* o : world->mainVP->m_Objects) {
        if (o == object) {
            return true;
        }
    }
    return false;
}

// Both balls' trail points and the stroboscope images are all hidden.
void ExpectTracesHidden(const cSimulation& w) {
    // The list holds pointers so that the three vectors are not copied. An empty trace would pass
    // without a check.
    for (const std::vector<cObject2D*>* trace : {&w.m_TrailA, &w.m_TrailB, &w.m_Ghosts}) {
        for (const cObject2D* point : *trace) {
            EXPECT_FALSE(point->m_Visible);
        }
    }
}

TEST_F(WorldTest, ConstructionFillsBothContainersInTheirOrder) {
    // The sizes are asserted, not just expected, because the lookups by position below would run
    // past the end of a shorter container.
    ASSERT_EQ(world->m_GUI->m_Widgets.size(), kWidgets);
    ASSERT_EQ(world->mainVP->m_Objects.size(), kSceneObjects);
    // The containers keep a count of their own beside the vector's size, and the two must agree.
    EXPECT_EQ(world->m_GUI->m_Count, 31);
    EXPECT_EQ(world->mainVP->m_Count, 239);
    EXPECT_EQ(world->m_TitleIndex, 0);
    EXPECT_EQ(world->m_InfoScreenIndex, 1);
    EXPECT_EQ(world->m_Mode, kNoMode);
    EXPECT_EQ(world->m_GUI->m_Callback, &EventCallback);
    EXPECT_EQ(g_eventWorld, world);

    // One expected widget: its place in the container, the index the world stored for it, its type
    // number, position and event. Sliders, labels and check boxes have -1 as event. The three
    // language radio buttons share event 16 and the four mode buttons share 18, so the event
    // number alone does not tell which one was clicked.
    struct WidgetRow {
        int index;
        int member;
        int kind;
        float x, y;
        int eventId;
    };
    const cSimulation& w = *world;
    const WidgetRow rows[] = {
        {0, w.m_StartButtonIndex, 0, 700, 600, 0},
        {1, w.m_StopButtonIndex, 0, 850, 600, 1},
        {2, w.m_StepButtonIndex, 0, 700, 650, 2},
        {3, w.m_EndButtonIndex, 0, 980, 730, 10},
        {4, w.m_SpeedSliderIndex, 1, 10, 624, -1},
        {5, w.m_SpeedLabelIndex, 2, 5, 600, -1},
        {6, w.m_InfoButtonIndex, 0, 950, 5, 17},
        {7, w.m_MassSliderIndex, 1, 10, 704, -1},
        {8, w.m_MassLabelIndex, 2, 5, 680, -1},
        {9, w.m_LeftButtonIndex, 0, 350, 600, 5},
        {10, w.m_RightButtonIndex, 0, 410, 600, 6},
        {11, w.m_ResetButtonIndex, 0, 850, 650, 11},
        {12, w.m_EnglishRadioIndex, 4, 700, 34, 16},
        {13, w.m_GermanRadioIndex, 4, 700, 2, 16},
        {14, w.m_TurkishRadioIndex, 4, 820, 2, 16},
        {15, w.m_EnglishLabelIndex, 5, 730, 34, -1},
        {16, w.m_GermanLabelIndex, 5, 730, 2, -1},
        {17, w.m_TurkishLabelIndex, 5, 850, 2, -1},
        {18, w.m_GridLabelIndex, 6, 745, 700, -1},
        {19, w.m_GridCheckIndex, 3, 710, 690, -1},
        {20, w.m_ArrowsLabelIndex, 6, 745, 740, -1},
        {21, w.m_ArrowsCheckIndex, 3, 710, 730, -1},
        {22, w.m_SpringModeRadioIndex, 4, 320, 660, 18},
        {23, w.m_SpringModeLabelIndex, 5, 350, 659, -1},
        {24, w.m_VentilatorModeRadioIndex, 4, 320, 741, 18},
        {25, w.m_VentilatorModeLabelIndex, 5, 350, 740, -1},
        {26, w.m_RestModeRadioIndex, 4, 320, 687, 18},
        {27, w.m_RestModeLabelIndex, 5, 350, 686, -1},
        {28, w.m_MovementModeRadioIndex, 4, 320, 714, 18},
        {29, w.m_MovementModeLabelIndex, 5, 350, 713, -1},
        {30, w.m_SpringSliderIndex, 8, 387, 491, -1},
    };
    for (const WidgetRow& row : rows) {
        SCOPED_TRACE("widget " + std::to_string(row.index));
        // The world finds its widgets again through these stored indices. Inserting a widget in
        // the middle shifts those after it, and this check then names the first row that no longer
        // fits.
        EXPECT_EQ(row.member, row.index);
        cButton* widget = Widget(row.index);
        EXPECT_EQ(widget->GetType(), row.kind);
        // Exact comparison works here because the coordinates are whole numbers that a float holds
        // without rounding.
        EXPECT_EQ(widget->m_Position.x, row.x);
        EXPECT_EQ(widget->m_Position.y, row.y);
        EXPECT_EQ(widget->m_EventId, row.eventId);
    }
    EXPECT_EQ(Widget(w.m_StartButtonIndex)->m_Scale.x, 0.6f);
    EXPECT_EQ(Widget(w.m_LeftButtonIndex)->m_Scale.x, 0.5f);
    EXPECT_EQ(Widget(w.m_LeftButtonIndex)->m_Scale.z, 0.0f);
    // A label's partner is the button that a click on the label acts on; the language test relies
    // on this when it clicks the English label.
    EXPECT_EQ(Widget(w.m_GridLabelIndex)->m_Partner, Widget(w.m_GridCheckIndex));
    EXPECT_EQ(Widget(w.m_TurkishLabelIndex)->m_Partner, Widget(w.m_TurkishRadioIndex));
    EXPECT_EQ(Widget(w.m_RestModeLabelIndex)->m_Partner, Widget(w.m_RestModeRadioIndex));
    // The sliders' start values, compared with a tolerance of a few float steps, unlike the
    // positions above.
    EXPECT_FLOAT_EQ(Widget(w.m_SpeedSliderIndex)->GetValue(), 130.0f);
    EXPECT_FLOAT_EQ(Widget(w.m_MassSliderIndex)->GetValue(), 2.5f);
    EXPECT_FLOAT_EQ(Widget(w.m_SpringSliderIndex)->GetValue(), 100.0f);

    // Checked radio buttons: German and spring mode; the rest unchecked.
    for (int index : {w.m_GermanRadioIndex, w.m_SpringModeRadioIndex}) {
        EXPECT_TRUE(Widget(index)->m_Checked);
        // Frame 1 is the picture of a checked button, so the flag and the picture are checked
        // together.
        EXPECT_EQ(Widget(index)->m_CurrentFrame, 1);
    }
    for (int index : {w.m_EnglishRadioIndex, w.m_TurkishRadioIndex, w.m_VentilatorModeRadioIndex,
                      w.m_RestModeRadioIndex, w.m_MovementModeRadioIndex, w.m_GridCheckIndex, w.m_ArrowsCheckIndex}) {
        EXPECT_FALSE(Widget(index)->m_Checked);
    }

    // The scene layer: title, info screen, grid, trail pairs, ghosts, launcher,
    // fan, ball A, ball B, spring lines.
    EXPECT_EQ(SceneObject(0), Variant(world, w.m_TitleEntry, 0));
    EXPECT_EQ(SceneObject(1), Variant(world, w.m_InfoScreenEntry, 0));
    ASSERT_EQ(w.m_GridLines.size(), 37u);
    for (size_t i = 0; i < 37; ++i) {
        EXPECT_EQ(SceneObject(2 + static_cast<int>(i)), w.m_GridLines[i]);
    }
    // The trails alternate, A before B. Point 0 lies at 39 and 40, point 79 at 197 and 198, which
    // is why the ghosts begin at 199.
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(SceneObject(39 + 2 * i), w.m_TrailA[i]);
        EXPECT_EQ(SceneObject(40 + 2 * i), w.m_TrailB[i]);
        // The trail points start out spread 40 apart: point 0 at x = 20, point 1 at 60, point 79
        // at 3180. They are hidden until a run uses them.
        EXPECT_EQ(w.m_TrailA[i]->m_Position.x, 20.0f + 40.0f * i);
    }
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(SceneObject(199 + i), w.m_Ghosts[i]);
    }
    EXPECT_EQ(SceneObject(229), w.m_Launcher);
    EXPECT_EQ(SceneObject(230), w.m_Fan);
    EXPECT_EQ(SceneObject(231), w.m_BallA);
    EXPECT_EQ(SceneObject(232), w.m_BallB);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(SceneObject(233 + i), w.m_SpringLines[i]);
    }
    EXPECT_EQ(w.m_Launcher->m_Position, D3DXVECTOR3(340.0f, 486.0f, 1.0f));
    // This is 100 more than the launcher sprite's own y of 486, so the two values cannot be
    // exchanged for one another.
    EXPECT_EQ(w.m_LauncherY, 586);
    EXPECT_EQ(w.m_Fan->m_AnimationRate, 24);
}

TEST_F(WorldTest, ConstructionHidesTracesGridAndInfoScreenAndKeepsVariantsOutside) {
    const cSimulation& w = *world;
    EXPECT_TRUE(SceneObject(w.m_TitleIndex)->m_Visible);
    EXPECT_FALSE(SceneObject(w.m_InfoScreenIndex)->m_Visible);
    for (cLine* line : w.m_GridLines) {
        EXPECT_FALSE(line->m_Visible);
    }
    ExpectTracesHidden(w);
    for (cObject* o :
         {static_cast<cObject*>(w.m_BallA), static_cast<cObject*>(w.m_BallB), static_cast<cObject*>(w.m_Launcher)}) {
        EXPECT_TRUE(o->m_Visible);
    }
    for (cLine* line : w.m_SpringLines) {
        EXPECT_TRUE(line->m_Visible);
    }

    struct VariantRow {
        int entry;
        int language;
        bool inContainer;
    };
    // Start, stop and reset have one object for German and English, so their English variant is in
    // a container from the beginning. The step button, the title and the info screen have a
    // separate English object, which waits outside like the Turkish ones.
    const VariantRow rows[] = {
        {w.m_StartButtonEntry, kTurkish, false}, {w.m_StopButtonEntry, kTurkish, false},
        {w.m_ResetButtonEntry, kTurkish, false}, {w.m_StepButtonEntry, kEnglish, false},
        {w.m_StepButtonEntry, kTurkish, false},  {w.m_TitleEntry, kEnglish, false},
        {w.m_TitleEntry, kTurkish, false},       {w.m_InfoScreenEntry, kEnglish, false},
        {w.m_InfoScreenEntry, kTurkish, false},  {w.m_StartButtonEntry, kEnglish, true},
        {w.m_StopButtonEntry, kEnglish, true},   {w.m_ResetButtonEntry, kEnglish, true},
    };
    for (const VariantRow& row : rows) {
        EXPECT_EQ(InAnyContainer(world, Variant(world, row.entry, row.language)), row.inContainer)
            << "entry " << row.entry << " language " << row.language;
    }
    // The shared object explains the rows marked true above: the English entry points at the
    // German button already in place.
    EXPECT_EQ(Variant(world, w.m_StartButtonEntry, kEnglish), Variant(world, w.m_StartButtonEntry, kGerman));
    // After construction the bytes counted while loading must equal the expected total exactly. A
    // change to the pictures that are loaded can therefore require a new total.
    EXPECT_EQ(g_bytesLoaded.load(), g_bytesExpected);
}

// The eight label texts of each language, in the order of the text entries;
// the rows in the order of the languages.
struct LanguageTexts {
    // Repeats the row's own index; ExpectLanguage asserts that they agree, so a reordered language
    // constant is noticed before wrong texts are compared.
    int language;
    // The order must match the label indices listed in ExpectLanguage, since text i is compared
    // with label i.
    const char* texts[8];
};

// Letters outside ASCII are written as single bytes in hex. The literals are split after such a
// byte because a hex escape takes in every hex digit that follows: without the split, the "e"
// after \xE7 would become part of the number.
const LanguageTexts kTexts[kLanguageCount] = {
    {kGerman,
     {"Geschwindigkeit", "Masse", "KOSY anzeigen", "Vektorpfeile anzeigen", "Modus Feder", "Modus Ventilator",
      "Modus Zielbrelk aus Ruhe", "Modus Zielbrelk aus Bewegung"}},
    {kEnglish,
     {"simulation speed", "mass", "show grid", "show vector-arrows", "spring mode", "ventilator mode",
      "goal stroke from tranquillity", "goal stroke from movement"}},
    {kTurkish,
     {"H\xEC"
      "z",
      "K\xFC"
      "tle",
      "Kare Y\xFC"
      "zey G\xF6"
      "sterimi",
      "Vekt\xF6"
      "rel G\xF6"
      "sterim",
      "Yay Se\xE7"
      "ene\xF2"
      "i",
      "Vantilat\xF6"
      "r Se\xE7"
      "ene\xF2"
      "i",
      "Her \xCC"
      "ki Top Hareketsiz Se\xE7"
      "ene\xF2"
      "i",
      "\xDC"
      "stteki Top Hareketsiz Se\xE7"
      "ene\xF2"
      "i"}},
};

// The parameter tells whether the info screen is open while the language changes.
class LanguageSwitch : public WorldTest, public ::testing::WithParamInterface<bool> {
protected:
    // Checks the whole visible state for one language: label texts, the buttons and pictures in
    // their slots, and what the info screen hides. A failed assertion leaves only this helper, and
    // the calling test goes on.
    void ExpectLanguage(int language, bool infoShown) {
        const cSimulation& w = *world;
        SCOPED_TRACE("language " + std::to_string(language));
        EXPECT_EQ(w.m_LanguageManager->m_Language, language);
        ASSERT_EQ(kTexts[language].language, language);
        const int labels[] = {w.m_SpeedLabelIndex,    w.m_MassLabelIndex,        w.m_GridLabelIndex,
                              w.m_ArrowsLabelIndex,   w.m_SpringModeLabelIndex,  w.m_VentilatorModeLabelIndex,
                              w.m_RestModeLabelIndex, w.m_MovementModeLabelIndex};
        for (int i = 0; i < 8; ++i) {
            EXPECT_STREQ(Widget(labels[i])->m_Text, kTexts[language].texts[i]);
        }
        // Each pair joins a button's entry in the language manager with its slot in the widget
        // container; the slot must hold the variant of the current language.
        const std::pair<int, int> buttons[] = {{w.m_StartButtonEntry, w.m_StartButtonIndex},
                                               {w.m_StopButtonEntry, w.m_StopButtonIndex},
                                               {w.m_StepButtonEntry, w.m_StepButtonIndex},
                                               {w.m_ResetButtonEntry, w.m_ResetButtonIndex}};
        for (const auto& [entry, index] : buttons) {
            EXPECT_EQ(Widget(index), Variant(world, entry, language));
            // The four buttons are hidden while the info screen is open, so a variant put in
            // during that time must take over the hidden state too.
            EXPECT_EQ(Widget(index)->m_Visible, !infoShown);
        }
        EXPECT_EQ(SceneObject(w.m_TitleIndex), Variant(world, w.m_TitleEntry, language));
        EXPECT_EQ(SceneObject(w.m_InfoScreenIndex), Variant(world, w.m_InfoScreenEntry, language));
        EXPECT_EQ(SceneObject(w.m_InfoScreenIndex)->m_Visible, infoShown);
        EXPECT_TRUE(SceneObject(w.m_TitleIndex)->m_Visible);
    }
};

TEST_P(LanguageSwitch, ClickingALanguageExchangesTextsAndPicturesInPlace) {
    const bool infoShown = GetParam();
    Pass();
    if (infoShown) {
        ClickWidget(world->m_InfoButtonIndex);
        ASSERT_TRUE(world->m_InfoShown);
    }
    // Kept to tell an exchanged object from an unchanged one: the step button has its own English
    // picture, whereas the start button serves both languages.
    cObject* germanStep = Widget(world->m_StepButtonIndex);
    cObject* germanStart = Widget(world->m_StartButtonIndex);
    const float speed = Widget(world->m_SpeedSliderIndex)->GetValue();

    ClickWidget(world->m_EnglishLabelIndex);  // the label checks its radio button
    Pass();
    ExpectLanguage(kEnglish, infoShown);
    EXPECT_NE(Widget(world->m_StepButtonIndex), germanStep);
    EXPECT_EQ(Widget(world->m_StartButtonIndex), germanStart);
    // The exchanged button must keep the place and event of the one it replaces, otherwise a click
    // there would no longer step the simulation.
    EXPECT_EQ(Widget(world->m_StepButtonIndex)->m_Position, D3DXVECTOR3(700.0f, 650.0f, 0.0f));
    EXPECT_EQ(Widget(world->m_StepButtonIndex)->m_EventId, 2);

    ClickWidget(world->m_TurkishRadioIndex);
    Pass();
    ExpectLanguage(kTurkish, infoShown);

    ClickWidget(world->m_GermanRadioIndex);
    Pass();
    ExpectLanguage(kGerman, infoShown);
    // Going back to German brings back the very same object, not a new one, and the slider value
    // has survived all three switches.
    EXPECT_EQ(Widget(world->m_StepButtonIndex), germanStep);
    EXPECT_EQ(Widget(world->m_SpeedSliderIndex)->GetValue(), speed);
    EXPECT_EQ(world->m_InfoShown, infoShown);
}

INSTANTIATE_TEST_SUITE_P(InfoScreen, LanguageSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Shown" : "Hidden"; });

// A mode and mass to reset with, and what the reset must then show. The last field covers both the
// spring slider and the spring lines.
struct ResetCase {
    int mode;
    float mass;
    float ballAX;  // after the reset
    float ballBX;
    bool launcher, fan, springParts;
};

class ModeReset : public WorldTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ModeReset, ShowsTheModesObjectsAndPlacesTheBalls) {
    const ResetCase& c = GetParam();
    // A run with traces and a launch, then the reset.
    Pass();
    // The run leaves traces, counters and moved balls behind, so that the reset has something to
    // undo.
    world->OnEvent(kStartEvent);
    Passes(30);
    // These are set by hand, so the reset has to clear them whatever the 30 passes reached. Mode
    // and mass are also written directly, without a click or slider move, so the result comes from
    // Reset alone.
    world->m_Launched = true;
    world->m_Halted = true;
    world->m_Mode = c.mode;
    world->m_Mass = c.mass;
    world->Reset();

    const cSimulation& w = *world;
    EXPECT_FALSE(w.m_Running || w.m_Stepping || w.m_InfoShown || w.m_Halted || w.m_Launched);
    EXPECT_EQ(w.m_GhostTimer, 0.0);
    // One sum stands for four counters; it is zero only when all of them are, as long as none is
    // negative.
    EXPECT_EQ(w.m_TrailANext + w.m_TrailBNext + w.m_GhostNext + w.m_StepFrames, 0);
    EXPECT_EQ(w.m_TrailALastX, 1000.0f);
    EXPECT_EQ(w.m_TrailBLastY, 1000.0f);
    ExpectTracesHidden(w);
    // A ball waiting at the launcher stands further left the heavier it is: the cases fit 378 - 10
    // * mass, so 0.5 gives 373, 2.5 gives 353 and 5 gives 328. A ball at the left edge starts at
    // 20. Goal from rest puts both at the launcher, goal from movement only ball A.
    EXPECT_EQ(w.m_BallA->m_Position.x, c.ballAX);
    EXPECT_EQ(w.m_BallA->m_Position.y, 70.0f);
    EXPECT_EQ(w.m_BallB->m_Position.x, c.ballBX);
    EXPECT_EQ(w.m_BallB->m_Position.y, 370.0f);
    EXPECT_EQ(w.m_BallA->m_Velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.m_BallB->m_Velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.m_Launcher->m_Visible, c.launcher);
    EXPECT_EQ(w.m_Fan->m_Visible, c.fan);
    EXPECT_EQ(Widget(w.m_SpringSliderIndex)->m_Visible, c.springParts);
    EXPECT_TRUE(Widget(w.m_LeftButtonIndex)->m_Visible);
    EXPECT_TRUE(Widget(w.m_RightButtonIndex)->m_Visible);
    for (cLine* line : w.m_SpringLines) {
        EXPECT_EQ(line->m_Visible, c.springParts);
    }
    EXPECT_EQ(w.m_VelocityArrowB->m_StartColor, w.m_ArrowColor);
    EXPECT_EQ(w.m_VelocityArrowB->m_EndColor, w.m_ArrowColor);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeReset,
                         ::testing::Values(ResetCase{kSpringMode, 2.5f, 20, 20, true, false, true},
                                           ResetCase{kVentilatorMode, 2.5f, 20, 20, false, true, false},
                                           ResetCase{kRestMode, 2.5f, 353, 353, true, false, true},
                                           ResetCase{kRestMode, 5.0f, 328, 328, true, false, true},
                                           ResetCase{kRestMode, 0.5f, 373, 373, true, false, true},
                                           ResetCase{kMovementMode, 2.5f, 353, 20, true, false, true}),
                         [](const auto& info) {
                             // Rest mode occurs three times, so the mass is needed to keep the
                             // names distinct. It is multiplied by ten because a test name may not
                             // contain a dot: 2.5 becomes Mass25 and 0.5 becomes Mass5.
                             return ModeName(info.param.mode) + "Mass" +
                                    std::to_string(static_cast<int>(info.param.mass * 10));
                         });

TEST_F(WorldTest, TeardownLogsEachStageInOrder) {
    world->Teardown();
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::string> expected = {"VS1 freigegeben...", "Vec1 freigegeben...", "LM freigegeben...",
                                               "GUI freigegeben...", "mainVP..."};
    // Asserted first because stepping back five lines from the end of a shorter log would be
    // undefined.
    ASSERT_GE(lines.size(), expected.size());
    // Only the last five lines are compared, since the construction has already written to the
    // same log.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), expected);
    // The pointers must be null afterwards, so that a later look at the world cannot reach freed
    // objects.
    EXPECT_EQ(world->m_VectorSystem, nullptr);
    EXPECT_EQ(world->m_GUI, nullptr);
    EXPECT_EQ(world->m_LanguageManager, nullptr);
    EXPECT_EQ(world->m_VelocityArrowA, nullptr);
}

TEST_F(WorldTest, TeardownWithoutDiagramOrArrowStillLogsEveryStage) {
    delete world->m_VectorSystem;
    // Cleared together with the delete, so that Teardown meets a null pointer and not the address
    // of a freed object.
    world->m_VectorSystem = nullptr;
    delete world->m_VelocityArrowA;
    world->m_VelocityArrowA = nullptr;
    world->Teardown();
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 5u);
    // The stage is logged even though there was nothing to free, so the five lines keep their
    // places counted from the end.
    EXPECT_EQ(lines[lines.size() - 5], "VS1 freigegeben...");
    EXPECT_EQ(lines[lines.size() - 4], "Vec1 freigegeben...");
}

TEST_F(WorldTest, SetUpSceneLooksAsBefore) {
    // No event is sent, so the passes leave the world in its set-up state in spring mode, and the
    // picture shows the scene before any run.
    Passes(2);
    ExpectFrameMatches("setup_spring_mode");
}

}  // namespace

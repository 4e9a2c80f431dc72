#include "app/start_language.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_loop.h"
#include "app/program_lifetime.h"
#include "core/globals.h"
#include "device/directx.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "platform/win32/window_platform.h"
#include "simulation/language_manager.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"
#include "tests/app/world_on_device.h"
#include "tests/support/program_resources.h"

namespace {

constexpr int64_t kFrequency = 1000;
constexpr int32_t kCursorX = 17;
constexpr int32_t kCursorY = 23;

// The world on a device without a window, with the cursor at a place of its own.
class StartLanguageTest : public WorldOnDeviceTest {
protected:
    void SetUp() override {
        WorldOnDeviceTest::SetUp();
        g_mouseX = kCursorX;
        g_mouseY = kCursorY;
    }

    bool Checked(int index) const { return static_cast<cButton*>(g_world->m_GUI->m_Widgets[index])->m_Checked; }
};

struct StartCase {
    int chosen;
    int shown;  // the language of the first pass
    const char* speedLabel;
};

// The first pass shows the chosen language; anything but the three
// languages starts in German. The click leaves the cursor and the input
// target as they were, and the radio group has exactly the chosen button on.
TEST_F(StartLanguageTest, FirstPassShowsTheChosenLanguage) {
    const StartCase cases[] = {
        {kEnglish, kEnglish, "simulation speed"},       {kTurkish, kTurkish, "H\xECz"},
        {kGerman, kGerman, "Geschwindigkeit"},          {kLanguageCount, kGerman, "Geschwindigkeit"},
        {kNoStartLanguage, kGerman, "Geschwindigkeit"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        ReleaseWorld();
        g_world = new cSimulation();
        g_mouseX = kCursorX;
        g_mouseY = kCursorY;
        ChooseStartLanguage(c.chosen);
        ClickStartLanguage(*g_world);
        EXPECT_EQ(g_gui, nullptr);
        EXPECT_EQ(g_mouseX, kCursorX);
        EXPECT_EQ(g_mouseY, kCursorY);
        EXPECT_EQ(Checked(g_world->m_GermanRadioIndex), c.shown == kGerman);
        EXPECT_EQ(Checked(g_world->m_EnglishRadioIndex), c.shown == kEnglish);
        EXPECT_EQ(Checked(g_world->m_TurkishRadioIndex), c.shown == kTurkish);

        RenderPass(kFrequency);
        EXPECT_EQ(g_world->m_LanguageManager->m_Language, c.shown);
        const auto* speedLabel = static_cast<cButton*>(g_world->m_GUI->m_Widgets[g_world->m_SpeedLabelIndex]);
        EXPECT_STREQ(speedLabel->m_Text, c.speedLabel);
        RememberShownLanguage(*g_world);
        EXPECT_EQ(ShownLanguage(), c.shown);
    }
}

// The language noted is the one the world shows at the time, whatever it
// started in.
TEST_F(StartLanguageTest, ShownLanguageFollowsTheWorld) {
    ChooseStartLanguage(kTurkish);
    ClickStartLanguage(*g_world);
    RenderPass(kFrequency);
    g_world->m_LanguageManager->m_Language = kEnglish;
    RememberShownLanguage(*g_world);
    EXPECT_EQ(ShownLanguage(), kEnglish);
}

}  // namespace

/*
 * Checks the JSON text that PageControls builds from the simulation world, by searching it for
 * exact fragments instead of parsing it. The fixture's base class makes the world on a device;
 * each test then changes widgets, language or run state and calls PageControls again, since the
 * returned string is a snapshot of that moment. ControlText cuts out one control's object, so that
 * a fragment found there belongs to that control and not to a neighbour.
 */
#include "app/page_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_lifetime.h"
#include "app/start_language.h"
#include "core/globals.h"
#include "device/directx.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "platform/win32/window_platform.h"
#include "simulation/simulation.h"
#include "simulation/world_ids.h"
#include "tests/app/world_on_device.h"
#include "tests/support/program_resources.h"

namespace {

// Passed to RenderPass as the counter frequency; no test here looks at the resulting rate.
constexpr int64_t kFrequency = 1000;

// The world on a device without a window, in a folder with the picture set.
class PageControlsTest : public WorldOnDeviceTest {
protected:
    // The cast is unchecked, so the index must belong to a cButton; the tests take it from the
    // world's own index fields.
    cButton* Widget(int index) const { return static_cast<cButton*>(g_world->m_GUI->m_Widgets[index]); }

    // The text of one control's object, from its key to the closing brace.
    static std::string ControlText(const std::string& json, const std::string& key) {
        // The closing quote is part of the search, so "spring" does not match "springMode". The
        // key has to be the object's first member.
        const size_t start = json.find("{\"key\":\"" + key + "\"");
        // Without this return, substr would throw on npos; an empty string makes the caller's own
        // expectation fail instead.
        if (start == std::string::npos) {
            return std::string();
        }
        // The cut ends at the first closing brace, so it holds only while a control has no nested
        // object and no brace in its texts.
        return json.substr(start, json.find('}', start) - start + 1);
    }
};

// The controls come in reading order, each with the rectangle the mouse
// handlers give its widget (truncated edges), its label's rectangle and text.
TEST_F(PageControlsTest, ControlsInReadingOrderWithTheirWidgetsRectangles) {
    const std::string json = PageControls(*g_world);
    const std::vector<std::string> order = {"german",   "turkish",      "english",        "info",   "spring",
                                            "speed",    "mass",         "left",           "right",  "springMode",
                                            "restMode", "movementMode", "ventilatorMode", "start",  "stop",
                                            "step",     "reset",        "grid",           "arrows", "end"};
    size_t at = 0;
    for (const std::string& key : order) {
        // Each search starts from the beginning, so a misplaced key is reported as out of order
        // and not as missing.
        const size_t found = json.find("\"key\":\"" + key + "\"");
        ASSERT_NE(found, std::string::npos) << key;
        EXPECT_GT(found, at) << key << " is out of order";
        at = found;
    }
    cButton* start = Widget(g_world->m_StartButtonIndex);
    // The right and bottom edges are added first and truncated afterwards. With x 10.6 and width
    // 20.6 that gives 31, while truncating each part first would give 30.
    const std::string startBox = "\"box\":[" + std::to_string(static_cast<int>(start->m_Position.x)) + ",600," +
                                 std::to_string(static_cast<int>(start->m_Position.x + start->GetWidth())) + "," +
                                 std::to_string(static_cast<int>(600.0 + start->GetHeight())) + "]";
    EXPECT_NE(ControlText(json, "start").find(startBox), std::string::npos) << ControlText(json, "start");
    const std::string ventilator = ControlText(json, "ventilatorMode");
    // One fragment spans several members, so their order is fixed along with their values.
    EXPECT_NE(ventilator.find("\"kind\":\"radio\",\"group\":\"mode\",\"visible\":true,\"checked\":false"),
              std::string::npos)
        << ventilator;
    EXPECT_NE(ventilator.find("\"labelText\":\"Modus Ventilator\""), std::string::npos) << ventilator;
    EXPECT_NE(ControlText(json, "springMode").find("\"checked\":true"), std::string::npos);
    EXPECT_NE(json.find("\"language\":0,\"info\":false,\"run\":\"setUp\",\"end\":\"none\",\"modeGroup\":\"Modus\""),
              std::string::npos)
        << json.substr(0, 200);
}

// Sliders give the knob's rectangle at its offset, the track and the value
// in the set-up line's words; the spring's value is how far it is pulled.
TEST_F(PageControlsTest, SlidersGiveTheirKnobAndValue) {
    std::string speed = ControlText(PageControls(*g_world), "speed");
    EXPECT_NE(speed.find("\"box\":[97,624,122,656],\"track\":[-2,624,222,656],\"vertical\":false"), std::string::npos)
        << speed;
    // The value lies as far along min to max as the offset does along the range: 60 + 100 / 200 *
    // (200 - 60) = 130.
    EXPECT_NE(speed.find("\"offset\":100,\"range\":200,\"name\":\"Startgeschwindigkeit\",\"value\":130,\"min\":60,"
                         "\"max\":200,\"valueText\":\"130 px/s\""),
              std::string::npos)
        << speed;
    // The slider's value runs against the pull shown: 100 - 55 = 45, so 100 means not pulled and
    // 10 means pulled by 90.
    const struct {
        float springValue;
        const char* text;
    } springs[] = {{100.0f, "\"value\":0,\"min\":0,\"max\":90,\"valueText\":\"0 px\""},
                   {55.0f, "\"value\":45,\"min\":0,\"max\":90,\"valueText\":\"45 px\""},
                   {10.0f, "\"value\":90,\"min\":0,\"max\":90,\"valueText\":\"90 px\""}};
    for (const auto& spring : springs) {
        Widget(g_world->m_SpringSliderIndex)->SetValue(spring.springValue);
        const std::string text = ControlText(PageControls(*g_world), "spring");
        EXPECT_NE(text.find(spring.text), std::string::npos) << text;
        EXPECT_NE(text.find("\"vertical\":true"), std::string::npos) << text;
    }
}

// The Turkish labels come as the letters the font draws, in UTF-8.
TEST_F(PageControlsTest, TurkishLabelsInTheFontsLetters) {
    ChooseStartLanguage(kTurkish);
    ClickStartLanguage(*g_world);
    // The pass has to come between the click and the reading, because the chosen language is shown
    // from the first pass on.
    RenderPass(kFrequency);
    const std::string json = PageControls(*g_world);
    EXPECT_NE(json.find("\"language\":2"), std::string::npos);
    // The literal is split after \xA7 because the e that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_NE(ControlText(json, "restMode")
                  .find("\"labelText\":\"Her \xC4\xB0ki Top Hareketsiz Se\xC3\xA7"
                        "ene\xC4\x9Fi\""),
              std::string::npos)
        << ControlText(json, "restMode");
    EXPECT_NE(ControlText(json, "speed").find("\"labelText\":\"H\xC4\xB1z\""), std::string::npos);
}

// The run's state and how it ended: Start, Stop, Reset.
TEST_F(PageControlsTest, RunStateAndEnd) {
    // The steps build on each other in one world: stopping needs the run started before it, and
    // the reset clears the end that the stop left.
    const struct {
        int event;
        const char* state;
    } steps[] = {{0, "\"run\":\"running\",\"end\":\"none\""},
                 {1, "\"run\":\"halted\",\"end\":\"stopped\""},
                 {11, "\"run\":\"setUp\",\"end\":\"none\""}};
    for (const auto& step : steps) {
        g_world->OnEvent(step.event);
        EXPECT_NE(PageControls(*g_world).find(step.state), std::string::npos) << step.event;
    }
    // The contact ending is set by hand on the world just reset, which avoids flying a whole run
    // to reach it.
    g_world->m_HaltReason = eHaltReason::Hit;
    g_world->m_Halted = true;
    EXPECT_NE(PageControls(*g_world).find("\"end\":\"contact\""), std::string::npos);
}

}  // namespace

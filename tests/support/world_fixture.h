// The whole world on the software device, built from the committed picture
// set in a scratch folder, with helpers to run passes, click widgets at their
// screen positions and compare frames with committed reference pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulation/simulation.h"
#include "tests/support/program_resources.h"

class cButton;
class cObject;

// The mode's name for test and reference-frame names: "spring", "ventilator",
// "rest" or "movement" (the mode numbers of simulation/world_ids.h).
std::string ModeName(int mode);

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One rendered pass at a fixed pass rate, as the main loop runs it: the
    // frame update steps the world by 1 / rate.
    void Pass(double rate = 100.0);
    void Passes(int count, double rate = 100.0);
    // Runs passes until the run is no longer on; false if it lasts longer
    // than the limit.
    bool RunUntilHalted(int limit, double rate = 100.0);
    // A press and a release of the left button at a pixel of the screen.
    void Click(int x, int y);
    // Clicks the middle of a widget.
    void ClickWidget(int index);

    cButton* Widget(int index) const;
    cObject* SceneObject(int index) const;
    std::vector<std::string> LogLines() const;
    // The back buffer as drawn, 0xAARRGGBB.
    std::vector<uint32_t> Frame() const;
    // Compares the back buffer with tests/simulation/reference/<name>.png;
    // with BRELK_UPDATE_REFERENCES=1 in the environment it writes it instead.
    void ExpectFrameMatches(const std::string& name) const;

    // Ball centres.
    float CentreX(cObject* ball) const;
    float CentreY(cObject* ball) const;

    cSimulation* world = nullptr;

private:
    std::unique_ptr<WorkingFolder> m_Folder;
};

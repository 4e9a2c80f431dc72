// The world's controls as the web page's keyboard and screen-reader layer
// needs them: for each control of the screen, in reading order, a plain key,
// its kind, where its widget lies in the 1024 x 768 picture (and its label's
// text and place), whether it is shown and checked, and a slider's knob and
// value; with the language shown, whether the info screen is up and how the
// run stands. One JSON text, UTF-8.
#pragma once

#include <string>

class cSimulation;

// "{}" when the world has no widget container.
std::string PageControls(const cSimulation& world);

// The line under the web page's picture: the set-up's values as they are set
// (start speed, mass, spring tension, launch angle in degrees) and, during a
// run, its time, in the language the program shows, with its decimal sign;
// once the run has halted or ended, how.
#pragma once

#include <string>

class cSimulation;
class cRunRecorder;

// While the experiment is being set up, the values the world read from the
// sliders in its last pass; once a run has begun, that run's values, its
// time since Start and how it halted or ended, until the next reset.
std::string SetUpLine(const cSimulation& world, const cRunRecorder& recorder);

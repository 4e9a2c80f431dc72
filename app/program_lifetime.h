// The program's global resources in the one order start-up makes them and
// shutdown releases them, with the shutdown's log lines. WinMain, the tests
// and the benchmarks all go through these.
#pragma once

// The progress text, the device wrapper g_dx and, when it got a device, the
// progress line, the texture cache and the two fonts. Without a device (its
// creation failed and posted the quit message) nothing drawn is made.
void CreateGlobalResources();

// Tears the world in g_world down and deletes it, if there is one; g_world,
// g_gui and g_eventWorld are cleared.
void ReleaseWorld();

// The shutdown after the loop: the world, then the drawing resources, then
// the device wrapper, each group followed by its log line. Safe when start-up
// stopped half-way: what was never made is skipped.
void ReleaseGlobalResources();

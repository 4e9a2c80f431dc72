// The handling of a lost device, asked once in every idle pass of the main
// loop: whether the loop may render now, and the reset of a device that has
// become ready for it, with its render states and the two fonts restored.
#pragma once

// True when the loop may render in this pass, false while the device is lost
// or its reset has just failed. A device ready to be reset is reset here,
// gets its render states again and has g_font12 and g_font14B reloaded as
// the same two objects.
bool CheckDevice();

// Resets g_dx's device for the windowed 1024 x 768 back buffer. True on
// success; a failure is named in the log.
bool ResetDevice();

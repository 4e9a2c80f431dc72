// The mouse handlers: they turn the left button and the mouse movement into
// widget state changes and widget events on the widgets of g_gui, at the
// cursor position (g_mouseX, g_mouseY) of the last mouse move. They keep no
// state of their own; the widgets' fields are the only memory between calls.
#pragma once

// A dragged slider knob follows the cursor along its track.
void OnMouseMove();
// A press on visible widgets: pressed frames, drags begin, press tracking.
void OnMouseDown();
// A release: drags end, push buttons and sliders show frame 0 again, visible
// sliders under the cursor and visible push buttons under the cursor that the
// press began on raise their events, check boxes, radio buttons and their
// labels change their checked states.
void OnMouseUp();

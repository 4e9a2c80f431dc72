// Whether the program has its pictures before it starts: without a single
// picture it would show an empty green field that nobody can end. It then
// says where it looked, in its start language, and does not start.
#pragma once

#include <string>

// True when the picture folder (platform::PictureFolder) holds at least one
// PNG or JPEG picture that decodes.
bool PictureSetFound();

// The message for a missing picture set in a language (simulation/world_ids.h;
// anything else gives German), naming the folders looked in.
std::string PictureSetMissingText(int language);

// Shows that message in the start language (a message box, or a line on
// standard error without a display) and returns once it is dismissed.
void TellPictureSetMissing();

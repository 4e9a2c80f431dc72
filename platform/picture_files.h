// The picture files the program is about to load as textures, named ahead in
// the order it will ask for them, so that the picture loaders can decode them
// on worker threads meanwhile. Nothing else is read ahead; loading gives the
// same textures, log lines and counts with and without the list.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Replaces the list of picture files expected next.
void ExpectPictureFiles(std::vector<std::string> fileNames);
// Loading is over: pictures made ahead and not asked for are dropped, and the
// workers end.
void EndPictureFiles();

}  // namespace platform

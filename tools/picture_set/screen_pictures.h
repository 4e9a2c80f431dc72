// The title band and the info screen, one of each per language.
#pragma once

#include "picture_list.h"

namespace picture_set {

void AddScreenPictures(PictureList* list);

}  // namespace picture_set

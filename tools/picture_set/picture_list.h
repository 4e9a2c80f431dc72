// The generated pictures before they are written: base name, frame number,
// file kind and the drawn canvas.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"

namespace picture_set {

enum class FileKind {
    Png,
    Jpeg
};

struct Picture {
    std::string baseName;
    int frame = 0;
    FileKind kind = FileKind::Png;
    Canvas canvas;

    // Base name, two-digit frame number, extension: "Kugel00.png".
    std::string FileName() const {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", frame);
        return baseName + number + (kind == FileKind::Jpeg ? ".jpg" : ".png");
    }
};

using PictureList = std::vector<Picture>;

inline void AddPicture(PictureList* list, const std::string& baseName, int frame, FileKind kind, Canvas canvas) {
    list->push_back(Picture{baseName, frame, kind, std::move(canvas)});
}

}  // namespace picture_set

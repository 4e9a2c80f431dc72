// Standard file access under the program's Windows-style names: ".\Graphics\Kugel00.png"
// names the file ./Graphics/Kugel00.png here.
//
// The program's pictures and fonts (names under ".\Graphics\") are read from
// the picture folder: Graphics in the working folder when there is one, else
// Graphics beside the program file, so that the program finds them wherever
// it is started from. Every other name (Log.txt, a record file) stays
// relative to the working folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

// The native path for a Windows-style name ('\' becomes '/'), relative to
// the working folder as given.
std::string NativePath(const std::string& name);

// The file a name opens: NativePath, except that a name under ".\Graphics\"
// lies in PictureFolder().
std::filesystem::path NativeFilePath(const std::string& name);

// fopen of NativeFilePath.
FILE* OpenFile(const std::string& name, const char* mode);

// The folder that holds the running program's file; empty when it cannot be
// told (the browser build has none).
std::filesystem::path ProgramFolder();

// The folder the program's pictures are read from: "Graphics" (relative)
// when the working folder holds that folder, else Graphics beside the
// program file when that is a folder, else "Graphics" again (which is then
// missing). Asked anew at every call: the working folder may change.
std::filesystem::path PictureFolder();

// Whether PictureFolder() is a folder.
bool PictureFolderExists();

}  // namespace platform

// picture_set: draws the program's whole picture set and both bitmap fonts.
//
//   picture_set <assets folder> [--preview <folder>]
//
// writes <assets>/Graphics/<base><frame>.png|.jpg, the two .FNT fonts and
// brelk_icon.png, <assets>/contact_sheet.png and the Windows program's icon
// <assets>/brelk.ico (the same picture in 256 colours). The output depends only on
// this code, the libraries and the Liberation fonts: two runs give the same bytes.
// --preview also writes mock-ups of the start screen and the info screen.
//
//   picture_set --icons <folder>
//
// draws only the program's icon, in the sizes of the hicolor icon theme, as
// <folder>/<size>x<size>/apps/brelk.png (the Debian package's icons).
//
//   picture_set --web-icons <folder>
//
// draws only the program's icon in the sizes of the web page's manifest, as
// <folder>/icon-<size>.png (scripts/make-pictures writes them to platform/web).
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "font_atlas.h"
#include "icon_file.h"
#include "image_files.h"
#include "picture_list.h"
#include "preview.h"
#include "scene_pictures.h"
#include "screen_pictures.h"
#include "widget_pictures.h"

namespace fs = std::filesystem;
using namespace picture_set;

namespace {

constexpr int kJpegQuality = 90;
constexpr int kIconSize = 96;
// The hicolor theme's usual application icon sizes.
constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};
// The sizes a web app manifest's icons need for installing and a splash screen.
constexpr int kWebIconSizes[] = {192, 512};

// Turns one canvas into a file; a canvas that failed to draw stops here, before its pixels are
// read. On false, error holds the message of the step that failed.
bool WriteCanvas(const Canvas& canvas, FileKind kind, const fs::path& path, std::string* error) {
    if (!canvas.Ok()) {
        *error = "drawing failed for " + path.string();
        return false;
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> rgba = canvas.StraightRgba();
    // Changes the local copy of the pixels; the canvas stays as drawn for the contact sheet, the
    // previews and the .ico.
    ExtendColourIntoClearRing(canvas.Width(), canvas.Height(), &rgba);
    const bool encoded = kind == FileKind::Jpeg
                             ? EncodeJpeg(canvas.Width(), canvas.Height(), rgba, kJpegQuality, &bytes, error)
                             : EncodePng(canvas.Width(), canvas.Height(), rgba, &bytes, error);
    // A failed encode skips the write, so an existing file is not truncated.
    return encoded && WriteFileBytes(path.string(), bytes, error);
}

// Files in the folder that this run did not write: left over from an older set.
void ReportStrayFiles(const fs::path& folder, const std::set<std::string>& written) {
    // With ec, a folder that cannot be opened gives an empty loop instead of an exception. The
    // check reports names to stderr, deletes nothing and leaves the exit code alone.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && written.count(name) == 0) {
            std::fprintf(stderr, "picture_set: %s is not part of the set any more; remove it\n", name.c_str());
        }
    }
}

int WriteThemeIcons(const fs::path& folder) {
    std::string error;
    for (int size : kThemeIconSizes) {
        const fs::path apps = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(apps, ec);
        if (ec || !WriteCanvas(DrawIcon(size), FileKind::Png, apps / "brelk.png", &error)) {
            std::fprintf(stderr, "picture_set: %s\n", ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    std::printf("picture_set: wrote the icon in %zu sizes to %s\n", std::size(kThemeIconSizes),
                folder.string().c_str());
    return 0;
}

int WriteWebIcons(const fs::path& folder) {
    std::string error;
    for (int size : kWebIconSizes) {
        if (!WriteCanvas(DrawIcon(size), FileKind::Png, folder / ("icon-" + std::to_string(size) + ".png"), &error)) {
            std::fprintf(stderr, "picture_set: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("picture_set: wrote the web page's icons to %s\n", folder.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        return WriteThemeIcons(argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == "--web-icons") {
        return WriteWebIcons(argv[2]);
    }
    const bool preview = argc == 4 && std::string(argv[2]) == "--preview";
    if (argc != 2 && !preview) {
        std::fprintf(
            stderr,
            "usage: picture_set <assets folder> [--preview <folder>] | --icons <folder> | --web-icons <folder>\n");
        return 2;
    }
    const fs::path assets = argv[1];
    const fs::path graphics = assets / "Graphics";
    std::error_code ec;
    fs::create_directories(graphics, ec);
    if (ec) {
        std::fprintf(stderr, "picture_set: cannot create %s: %s\n", graphics.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::string found;
    if (!CheckTextFonts(&found)) {
        std::fprintf(stderr, "picture_set: text fonts resolve to %s, not Liberation Sans; install fonts-liberation2\n",
                     found.c_str());
        return 1;
    }

    PictureList pictures;
    AddScreenPictures(&pictures);
    AddWidgetPictures(&pictures);
    AddScenePictures(&pictures);

    std::string error;
    std::set<std::string> written;
    for (const Picture& picture : pictures) {
        if (!WriteCanvas(picture.canvas, picture.kind, graphics / picture.FileName(), &error)) {
            std::fprintf(stderr, "picture_set: %s\n", error.c_str());
            return 1;
        }
        written.insert(picture.FileName());
    }

    const std::vector<FontRecipe> recipes{{"Arial12.FNT", "Liberation Sans", 12.0, 2},
                                          {"Arial14B.FNT", "Liberation Sans:bold", 14.0, 2}};
    std::vector<BuiltFont> fonts(recipes.size());
    for (size_t i = 0; i < recipes.size(); ++i) {
        if (!BuildFont(recipes[i], &fonts[i], &error) ||
            !WriteFileBytes((graphics / recipes[i].fileName).string(), fonts[i].fileBytes, &error)) {
            std::fprintf(stderr, "picture_set: %s\n", error.c_str());
            return 1;
        }
        written.insert(recipes[i].fileName);
    }

    const Canvas icon = DrawIcon(kIconSize);
    std::vector<uint8_t> iconFile;
    if (!WriteCanvas(icon, FileKind::Png, graphics / "brelk_icon.png", &error) ||
        !EncodeIcon256(kIconSize, icon.StraightRgba(), &iconFile, &error) ||
        !WriteFileBytes((assets / "brelk.ico").string(), iconFile, &error)) {
        std::fprintf(stderr, "picture_set: %s\n", error.c_str());
        return 1;
    }
    written.insert("brelk_icon.png");

    std::vector<const BuiltFont*> fontList;
    for (const BuiltFont& font : fonts) {
        fontList.push_back(&font);
    }
    if (!WriteCanvas(DrawContactSheet(pictures, fontList), FileKind::Png, assets / "contact_sheet.png", &error)) {
        std::fprintf(stderr, "picture_set: %s\n", error.c_str());
        return 1;
    }
    if (preview) {
        const fs::path folder = argv[3];
        const bool ok = WriteCanvas(DrawScreenPreview(pictures, fonts[0], false), FileKind::Png,
                                    folder / "preview_start.png", &error) &&
                        WriteCanvas(DrawScreenPreview(pictures, fonts[0], true), FileKind::Png,
                                    folder / "preview_info.png", &error);
        if (!ok) {
            std::fprintf(stderr, "picture_set: %s\n", error.c_str());
            return 1;
        }
    }
    ReportStrayFiles(graphics, written);
    std::printf("picture_set: wrote %zu pictures, 2 fonts, the icon and the contact sheet to %s\n", pictures.size(),
                assets.string().c_str());
    return 0;
}

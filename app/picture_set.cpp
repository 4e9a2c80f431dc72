/*
 * Searches the picture folder for one usable picture and, separately, words the message for when
 * there is none. The search goes from the cheap tests of an entry to reading and decoding it, and
 * stops at the first success. The message works out its folders anew, so it does not depend on a
 * search having run.
 */
#include "app/picture_set.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/start_language.h"
#include "platform/codec/image_codec.h"
#include "platform/file.h"
#include "platform/start_message.h"
#include "simulation/world_ids.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgramName = "Brelk";
constexpr const char* kPictureFolderName = "Graphics";

bool IsPictureFile(const fs::path& path) {
    // The comparison is exact: a name ending in .PNG or .jpeg does not count.
    const fs::path extension = path.extension();
    return extension == ".png" || extension == ".jpg";
}

bool Decodes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's state alone, so this catches a
    // file that did not open.
    if (!in.good() && !in.eof()) {
        return false;
    }
    platform::codec::DecodedImage image;
    return !bytes.empty() && platform::codec::DecodeImage(bytes.data(), bytes.size(), false, &image) == D3D_OK;
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The folders looked in, one a line: the working folder's Graphics, and the
// one beside the program file where that is another.
std::string FoldersLookedIn() {
    std::error_code error;
    const fs::path here = fs::absolute(kPictureFolderName, error);
    std::string folders = "    " + Utf8(error ? fs::path(kPictureFolderName) : here);
    const fs::path program = platform::ProgramFolder();
    // Started from its own folder, the program finds both paths equal and lists one. When the
    // working folder's path could not be made absolute there is nothing to compare, and the second
    // is listed anyway.
    if (!program.empty() && (error || program / kPictureFolderName != here)) {
        folders += "\n    " + Utf8(program / kPictureFolderName);
    }
    return folders;
}

}  // namespace

bool PictureSetFound() {
    std::error_code error;
    // A folder that is missing or cannot be opened sets error instead of throwing, and the loop is
    // never entered; a failed increment ends it the same way.
    for (fs::directory_iterator it(platform::PictureFolder(), error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, so that an entry whose type cannot be read is skipped without
        // ending the search.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsPictureFile(it->path()) && Decodes(it->path())) {
            return true;
        }
    }
    return false;
}

std::string PictureSetMissingText(int language) {
    const std::string folders = FoldersLookedIn();
    switch (language) {
        case kEnglish:
            return "Brelk cannot find its pictures.\n\nIt looked for the folder \"Graphics\" here:\n" + folders +
                   "\n\nPlease unpack Brelk completely and start it from the unpacked folder, which holds the "
                   "folder \"Graphics\" beside the program.";
        case kTurkish:
            return "Brelk resimlerini bulam\u0131yor.\n\n\"Graphics\" klas\u00f6r\u00fc burada arand\u0131:\n" +
                   folders +
                   "\n\nL\u00fctfen Brelk'i tamamen a\u00e7\u0131n ve program\u0131n yan\u0131nda \"Graphics\" "
                   "klas\u00f6r\u00fcn\u00fcn de bulundu\u011fu a\u00e7\u0131lm\u0131\u015f klas\u00f6rden "
                   "ba\u015flat\u0131n.";
        default:
            return "Brelk findet seine Bilder nicht.\n\nGesucht wurde der Ordner \u201eGraphics\u201c hier:\n" +
                   folders +
                   "\n\nBitte entpacken Sie Brelk vollst\u00e4ndig und starten Sie es aus dem entpackten Ordner, in "
                   "dem der Ordner \u201eGraphics\u201c neben dem Programm liegt.";
    }
}

void TellPictureSetMissing() {
    // Without a choice this passes kNoStartLanguage, which falls to the German text.
    platform::ShowStartMessage(kProgramName, PictureSetMissingText(ChosenStartLanguage()));
}

/*
 * Cuts one photograph's text out of the descriptions file. ReadImageDescription loads the whole
 * file, and DescriptionFromText makes one pass over its bytes, keeping nothing between calls. A
 * missing start marker gives an empty string, while a missing file gives a message in place of the
 * text.
 */
#include "main/Descriptions.h"

#include "main/ImageCatalog.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/Paths.h"

namespace {
constexpr size_t PieceLength = 253;
}

std::string DescriptionFromText(std::string_view text, int n) {
    if (size_t z = text.find('\x1a'); z != std::string_view::npos) text = text.substr(0, z);
    const std::string start = "No:" + std::to_string(n);
    const std::string stop = "No:" + std::to_string(n + 1);
    std::string out;
    bool inside = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && end - pos < PieceLength && text[end] != '\r' && text[end] != '\n') ++end;
        std::string piece(text.substr(pos, end - pos));
        pos = end;
        if (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n')) {
            // The line end: CR LF, or a lone CR or LF from another editor.
            if (text[pos] == '\r') ++pos;
            if (pos < text.size() && text[pos] == '\n') ++pos;
            piece += "\r\n";
        }
        // The stop test runs before the start test below, so neither marker line reaches the
        // result: for n = 7 the text begins after the "No:7" line and ends before "No:8", or at
        // the end of the data when no such marker follows.
        if (inside) {
            if (piece.find(stop) != std::string::npos) break;
            out += piece;
        }
        if (piece.find(start) != std::string::npos) inside = true;
    }
    if (out.size() > MaxDescriptionLength) out.resize(MaxDescriptionLength);
    return out;
}

std::string ReadImageDescription(int n) {
    std::string path = tk::FindCaseBlind(PhotoDir(), "zelta.txt");
    if (!tk::FileExists(path)) return MissingDescriptionsText;
    std::vector<uint8_t> bytes = tk::ReadWholeFile(path);
    return DescriptionFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), n);
}

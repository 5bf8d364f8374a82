// Writes the fuzz targets' first inputs, made the way the program makes its
// files: user files saved by the user file writer (with cut, played and dragged
// puzzles from the puzzle engine), puzzle blocks, small pictures of every depth
// from the bitmap writer, calendars and address books from the exporters, and
// pieces of the settings and descriptions files the installation tool writes. Also writes the damaged files that once loaded as
// wrong data or crashed, as regression inputs.
//   fuzz_seeds OUT  ->  OUT/seeds/<target>/..., OUT/regression/<target>/...
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Extras.h"
#include "Settings.h"
#include "storage/Identities.h"
#include "storage/UserFile.h"
#include "interchange/Interchange.h"
#include "BoardHost.h"
#include "puzzle/Puzzle.h"
#include "puzzle/PuzzleRandom.h"
#include "toolkit/ui/Bitmap.h"

namespace {

std::string Out;

void Put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(Out) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", p.c_str());
        std::exit(1);
    }
}

void Put(const std::string& rel, const std::string& text) { Put(rel, std::vector<uint8_t>(text.begin(), text.end())); }


// A user with a few records of each kind, one to-do item with subitems.
void Fill(TUserData& d, int n) {
    SetNewUserDefaults(d);
    for (int i = 1; i <= n; ++i) {
        TAddressRec a{};
        a.FirstName = "First" + std::to_string(i);
        a.LastName = "Last";
        a.PostalAddress = "1 Main St\r\nTown";
        d.Addresses.InsertCopy(static_cast<size_t>(i), a);
        TToDoRec t{};
        t.ItemNo = static_cast<uint16_t>(i == 3 ? 2 : i);
        t.SubNo = i == 3 ? 1 : 0;
        t.Text = "todo " + std::to_string(i);
        t.Done = static_cast<uint8_t>(i % 3);
        d.ToDos.InsertCopy(static_cast<size_t>(i), t);
        TEventRec e{};
        e.DateTime = 739263 + i * 1.25;
        e.EventType = static_cast<uint8_t>(i * 5 % 24);
        e.Descript = "event " + std::to_string(i);
        e.Recurrence = static_cast<uint8_t>(i % 7);
        e.IconNo = 27;
        d.Events.InsertCopy(static_cast<size_t>(i), e);
    }
    d.AddrCount = d.ToDoCount = d.EventCount = static_cast<uint16_t>(n);
}

std::vector<uint8_t> BlockOf(const GPuzzle& p) {
    tk::ByteWriter w;
    p.Save(w);
    return w.Bytes();
}

void UserFiles() {
    InstallPuzzleEngine();
    struct Kind {
        const char* name;
        int records, cols, rows;
        uint8_t state;
        bool dragging;
    } kinds[] = {{"new-user", 0, 0, 0, pzNone, false},     {"records", 3, 0, 0, pzNone, false},
                 {"cut-2x2", 1, 2, 2, pzCut, false},        {"playing-3x3", 2, 3, 3, pzPlaying, false},
                 {"dragging-3x2", 1, 3, 2, pzPlaying, true}};
    for (const Kind& k : kinds) {
        TUserData d;
        Fill(d, k.records);
        d.UserPuzzle = NewUserPuzzle();
        GPuzzle& p = *PuzzleOf(d);
        if (k.state != pzNone) {
            ResetRandomSeed();
            p.CutGrid(k.cols, k.rows);
            p.PuzzleOpen = 1;
            p.State = k.state;
            if (k.state == pzPlaying) {
                p.MixPieces(true);
                p.LayoutTray();
            }
        }
        std::vector<uint8_t> block = BlockOf(p);
        std::vector<uint8_t> file = UserFileBytes(d);
        if (k.dragging) {
            // A save while a piece is in the hand holds one record fewer.
            file.resize(file.size() - PieceRecordSize);
            block.resize(block.size() - PieceRecordSize);
        }
        Put(std::string("seeds/user_file/") + k.name, file);
        // The identity file such a save writes, naming the stamp the fuzz target gives.
        tk::TFileStamp named;
        named.Known = true;
        named.MtimeNs = 1;
        Put(std::string("seeds/identities/") + k.name, IdentityFileBytes(SnapshotIdentities(d), named));
        if (k.records > 0) {
            Put(std::string("seeds/import/") + k.name + ".ics", ExportICalendar(d));
            Put(std::string("seeds/import/") + k.name + ".vcf", ExportVCards(d));
        }
        Put(std::string("seeds/puzzle_block/") + k.name, block);
        FreeUserData(d);
    }
}

// The files of this kind: each once loaded as wrong data or crashed.
void UserFileRegressions() {
    TUserData d;
    SetNewUserDefaults(d);
    d.UserPuzzle = NewUserPuzzle();
    // 200 addresses with empty first names: with the count's bit 7 flipped (72),
    // the rest of the file read as empty to-do and event tables and no puzzle.
    for (int i = 1; i <= 200; ++i) {
        TAddressRec a{};
        a.LastName = "Last" + std::to_string(i);
        d.Addresses.InsertCopy(static_cast<size_t>(i), a);
    }
    d.AddrCount = 200;
    std::vector<uint8_t> file = UserFileBytes(d);
    file[277] ^= 0x80;
    Put("regression/user_file/address-count-flipped", file);
    // One byte after the puzzle block.
    d.Addresses.Clear();
    d.AddrCount = 0;
    file = UserFileBytes(d);
    file.push_back(0);
    Put("regression/user_file/byte-after-the-puzzle", file);
    // Exactly 65535 events: the count's loop wrapped and the file did not load.
    for (size_t i = 1; i <= 65535; ++i) {
        TEventRec e{};
        e.DateTime = 739263 + static_cast<double>(i);
        d.Events.InsertCopy(i, e);
    }
    d.EventCount = 65535;
    Put("regression/user_file/events-65535", UserFileBytes(d));
    FreeUserData(d);
}

void Bitmaps() {
    const std::pair<const char*, tk::TPixelFormat> depths[] = {
        {"1bit", tk::pf1bit}, {"4bit", tk::pf4bit}, {"8bit", tk::pf8bit}, {"24bit", tk::pf24bit}};
    for (auto& [name, format] : depths) {
        // 7 x 3: every row is padded.
        tk::Bitmap b(7, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                const auto& pal = b.Palette();
                tk::TColor c = pal.empty() ? tk::TColor((x * 40) | (y * 80) << 8 | (x * y * 20) << 16)
                                           : tk::TColor(pal[size_t(x + 7 * y) % pal.size()]);
                b.SetPixel(x, y, c);
            }
        Put(std::string("seeds/bitmap/") + name, b.SaveToBytes());
    }
}

// Bitmap headers built by hand: a 40-byte header then the palette and rows.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, uint16_t bits, uint32_t clrUsed, uint32_t hdr,
                         const std::vector<uint32_t>& pal, size_t pixelBytes) {
    std::vector<uint8_t> b = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t off = uint32_t(54 + 4 * pal.size());
    put32(uint32_t(off + pixelBytes));
    put32(0);
    put32(off);
    put32(hdr);
    put32(uint32_t(w));
    put32(uint32_t(h));
    b.push_back(1), b.push_back(0), b.push_back(uint8_t(bits)), b.push_back(uint8_t(bits >> 8));
    for (uint32_t v : {0u, uint32_t(pixelBytes), 3780u, 3780u, clrUsed, 0u}) put32(v);
    for (uint32_t e : pal) put32(e);
    b.resize(b.size() + pixelBytes, 0x5A);
    return b;
}

void BitmapRegressions() {
    // 32767 x 32767: the allocation failed and the reader wrote through a null picture.
    Put("regression/bitmap/32767-square", Bmp(32767, 32767, 1, 0, 40, {0, 0xFFFFFF}, 4096));
    // A header size that wrapped the palette's offset to the start of the file.
    Put("regression/bitmap/header-size-wraps", Bmp(1, 1, 8, 2, 0xFFFFFFF2u, {0xFF, 0xFF00}, 4));
    // 4 bits with 17 colours: the save replaced the palette and the pixels with it.
    Put("regression/bitmap/palette-too-large", Bmp(2, 1, 4, 17, 40, std::vector<uint32_t>(17, 0x102030), 4));
    // 8 bits with 2 colours and an index past them.
    Put("regression/bitmap/palette-short", Bmp(3, 1, 8, 2, 40, {0xFF, 0xFF00}, 4));
}

void ImportRegressions() {
    // A start at hour 36: the time conversion raised an error nobody caught.
    Put("regression/import/hour-36.ics", std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\n"
                                                     "DTSTART:20201105T360000\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                                                     "END:VCALENDAR\r\n"));
    // A UID of UTF-8 continuation bytes only: the export's line folding found no
    // place to cut and never ended.
    // A value holding the word QUOTED-PRINTABLE and ending in '=' was taken for a
    // quoted-printable soft break: the next line joined it, so the second round
    // trip lost the address and the third the card.
    Put("regression/import/qp-word-in-a-value.vcf",
        std::string("BEGIN:VCARD\rFN:;;HauptsVCA=QUOTED-PRINTABLE:M=C\nADR:1\nEND:VCARD"));
    Put("regression/import/uid-without-boundary.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nUID:x" + std::string(100, '\x98') + "\r\nEND:VCARD\r\n");
}

// The start of a camera's JPEG: an EXIF block in either byte order with an
// orientation and the date taken, as the photo import reads them.
void ExifSeeds() {
    for (bool big : {true, false}) {
        std::vector<uint8_t> t;
        auto u16 = [&](unsigned v) {
            if (big) t.insert(t.end(), {uint8_t(v >> 8), uint8_t(v)});
            else t.insert(t.end(), {uint8_t(v), uint8_t(v >> 8)});
        };
        auto u32 = [&](uint32_t v) {
            if (big) { u16(v >> 16); u16(v & 0xFFFF); }
            else { u16(v & 0xFFFF); u16(v >> 16); }
        };
        t.insert(t.end(), big ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
        u16(42);
        u32(8);
        u16(2);                              // IFD0 at 8: two entries
        u16(0x0112), u16(3), u32(1), u16(6), u16(0); // orientation 6
        u16(0x8769), u16(4), u32(1), u32(38);        // the EXIF IFD
        u32(0);
        u16(1);                                      // EXIF IFD at 38
        u16(0x9003), u16(2), u32(20), u32(56);       // date taken at 56
        u32(0);
        const std::string date = "2024:07:14 10:30:00";
        t.insert(t.end(), date.begin(), date.end());
        t.push_back(0);
        std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE1};
        const size_t len = 2 + 6 + t.size();
        jpeg.push_back(uint8_t(len >> 8));
        jpeg.push_back(uint8_t(len));
        for (char c : std::string("Exif\0\0", 6)) jpeg.push_back(uint8_t(c));
        jpeg.insert(jpeg.end(), t.begin(), t.end());
        jpeg.insert(jpeg.end(), {0xFF, 0xD9});
        Put(std::string("seeds/exif/") + (big ? "camera-mm.jpg" : "camera-ii.jpg"), jpeg);
    }
}

// Pieces of a big text, each starting at a line that holds `marker`, at most `most` bytes.
void Pieces(const std::string& dir, const std::string& text, const std::string& marker, size_t most) {
    size_t at = 0;
    int n = 0;
    while (at < text.size() && n < 12) {
        size_t next = text.find(marker, at + 1);
        size_t end = std::min({next == std::string::npos ? text.size() : next, at + most, text.size()});
        Put(dir + std::to_string(++n), text.substr(at, end - at));
        if (next == std::string::npos) break;
        at = next;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
        return 2;
    }
    Out = argv[1];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    fuzz::BoardHost host;
    SetPuzzleHost(&host);
    UserFiles();
    UserFileRegressions();
    Bitmaps();
    BitmapRegressions();
    ImportRegressions();
    ExifSeeds();
    Pieces("seeds/settings/", mk::SettingsText("img01.BMP"), "\r\n[", 3000);
    Pieces("seeds/descriptions/", mk::DescriptionsText(), "\r\nNo:", 3000);
    return 0;
}

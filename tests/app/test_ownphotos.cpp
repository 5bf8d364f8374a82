// The user's own photographs: a folder of pictures becomes the weekly set in the
// user's data folder, read by every part that shows a photograph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest/QTest>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "../support/PictureFolder.h"
#include "Fixture.h"
#include "data/Settings.h"
#include "data/UserData.h"
#include "dates/Dates.h"
#include "main/Descriptions.h"
#include "main/ImageCatalog.h"
#include "main/ImageSheet.h"
#include "main/MainWindow.h"
#include "main/OwnPhotos.h"
#include "main/SelectImageDialog.h"
#include "main/Wallpaper.h"
#include "storage/UserFile.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/FileDialogs.h"
#include "toolkit/core/FileIO.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/ScriptedUi.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp creates the folder and overwrites the six X's in place, so the pattern has to be a
// writable string, not a literal. The folder exists on return, and the caller has to remove it.
std::string MakeTemp(const char* what) {
    std::string pattern = (fs::temp_directory_path() / (std::string("zelta_") + what + "_XXXXXX")).string();
    return mkdtemp(pattern.data());
}

// Maps each regular file's path, relative to dir, to its whole contents. Comparing two snapshots
// with == therefore shows a file added, removed, renamed or changed by a single byte. Empty
// folders leave no trace in it, and a folder that cannot be opened gives an empty map, because the
// error code ends the loop.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) {
            std::vector<uint8_t> b = tk::ReadWholeFile(it->path().string());
            files[fs::relative(it->path(), dir).string()] = std::string(b.begin(), b.end());
        }
    return files;
}

std::string Bytes(const std::string& path) {
    std::vector<uint8_t> b = tk::ReadWholeFile(path);
    return std::string(b.begin(), b.end());
}

// n counts from 1, as the file names do. It reads from OwnPhotosDir() and not from PhotoDir(), so
// it shows the user's set whichever set is in use.
QImage Slot(int n) {
    tk::Bitmap b;
    b.LoadFromFile(tk::FindCaseBlind(OwnPhotosDir(), PhotoFileName(n)));
    return b.Image();
}

std::vector<std::string> Names(const std::vector<TPictureFile>& files) {
    std::vector<std::string> n;
    for (const TPictureFile& f : files) n.push_back(f.Name);
    return n;
}

// A build in progress is a folder named "photos.new-" plus a suffix, directly under zelta in the
// data folder. Finding none after a run, finished or cancelled, means that it cleared up behind
// itself. If the zelta folder does not exist, the loop has nothing to visit and the answer is
// true.
bool NoBuildsLeft(const std::string& data) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data + "/zelta", ec))
        if (e.path().filename().string().rfind("photos.new-", 0) == 0) return false;
    return true;
}

} // namespace

// Gives each test a program folder, a data home and a folder of pictures of its own. The user's
// data folder is moved by changing XDG_DATA_HOME for the whole process, so a test can turn into
// another user by setting the variable again.
class OwnPhotos : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTestInstallation(dir, 53, 2);
        WriteImageSheet(dir.Dir);
        std::string text;
        for (int n = 1; n <= 53; ++n) text += "No:" + std::to_string(n) + "\r\nProgram photograph " + std::to_string(n) + "\r\n";
        dir.Write("zelta.txt", text);
        // Starts on the second photograph, so that the img01.bmp expected after a set is made from
        // the main window is a visible change and not the value it began with.
        Settings().WriteString("DESKTOP", "ImageFile", "img02.bmp");
        // The old value has to be read before setenv below replaces it. The string is copied
        // because the pointer from getenv need not survive that call.
        if (const char* x = std::getenv("XDG_DATA_HOME")) OldData = x;
        Data = MakeTemp("data");
        setenv("XDG_DATA_HOME", Data.c_str(), 1);
        Pics = MakeTemp("pics");
        WritePictures(Pics);
    }
    // Removes whatever folder Data names at this point. A test that points Data at another folder
    // has to remove the first one itself, as ASecondUserKeepsTheProgramsSet does.
    void TearDown() override {
        setenv("XDG_DATA_HOME", OldData.c_str(), 1);
        std::error_code ec;
        fs::remove_all(Data, ec);
        fs::remove_all(Pics, ec);
    }
    // Two dated JPEGs out of name order, a portrait held sideways with its
    // orientation in EXIF, an undated tall PNG and a damaged file.
    static void WritePictures(const std::string& d) {
        pics::WriteFile(d + "/Beach.jpg", pics::JpegWithExif(pics::RedAcross(900, 400), 0, "2024:07:14 10:00:00"));
        pics::WriteFile(d + "/Alps.jpg", pics::JpegWithExif(pics::GreenDown(600, 400), 1, "2023:01:05 08:30:00"));
        // EXIF orientation 6 means that the stored left edge is the top of the upright picture.
        // The stored 600 x 400 becomes 400 x 600, with red above and green below.
        pics::WriteFile(d + "/Portrait.jpg", pics::JpegWithExif(pics::RedLeftGreenRight(600, 400), 6, "2024:08:01 12:00:00"));
        pics::GreenDown(400, 800).save(QString::fromStdString(d + "/garden.png"));
        // The JPEG start bytes make the file look like a picture from its name and its head, while
        // the rest cannot be decoded. The filler comes from a formula, so it is the same on each
        // run.
        std::string junk = "\xFF\xD8\xFF\xE0";
        for (int i = 0; i < 3000; ++i) junk += char((i * 7919) & 255);
        pics::WriteFile(d + "/zz damaged.jpg", junk);
    }
    TempProgramDir dir;
    std::string OldData, Data, Pics;
};

TEST_F(OwnPhotos, FolderBecomesFiftyThreeSlotsInTheOrderTaken) {
    // Taken before anything is made, for the comparison near the end of the test that shows the
    // installation was only read.
    const auto program = Snapshot(dir.Dir);
    // What a run that ended in the middle of a build left behind goes with the next one.
    fs::create_directories(Data + "/zelta/photos.new-Ab12Cd");
    pics::WriteFile(Data + "/zelta/photos.new-Ab12Cd/img01.bmp", "half");
    TPhotoSetResult r = MakeOwnPhotoSet(Pics);
    ASSERT_FALSE(r.Cancelled);
    EXPECT_EQ(Names(r.Used), (std::vector<std::string>{"Alps", "Beach", "Portrait", "garden"}))
        << "dated ones in the order taken, then the rest by name";
    // Found counts the damaged file as well: four used and one skipped.
    EXPECT_EQ(r.Found, 5);
    ASSERT_EQ(r.Skipped.size(), 1u);
    // rfind with position 0 tests for a prefix. Only the file name and the colon are fixed here;
    // the reason after them may be worded freely.
    EXPECT_EQ(r.Skipped[0].rfind("zz damaged.jpg: ", 0), 0u) << r.Skipped[0];

    ASSERT_TRUE(OwnPhotosChosen());
    EXPECT_EQ(PhotoDir(), OwnPhotosDir());
    EXPECT_EQ(OwnPhotosDir().rfind(Data, 0), 0u) << "in the user's data folder";
    for (int n = 1; n <= PhotoCount; ++n) ASSERT_TRUE(tk::FileExists(OwnPhotosDir() + PhotoFileName(n))) << n;
    // Slot n holds picture (n - 1) % 4 + 1. Slot 5 gives 4 % 4 = 0, so picture 1; slot 52 gives 51
    // % 4 = 3, so picture 4; slot 53 starts over with picture 1.
    EXPECT_EQ(Bytes(OwnPhotosDir() + "img05.bmp"), Bytes(OwnPhotosDir() + "img01.bmp")) << "repeated in order";
    EXPECT_EQ(Bytes(OwnPhotosDir() + "img52.bmp"), Bytes(OwnPhotosDir() + "img04.bmp"));
    EXPECT_EQ(Bytes(OwnPhotosDir() + "img53.bmp"), Bytes(OwnPhotosDir() + "img01.bmp"));

    // Each at the program's photographs' size, 8-bit with a palette of its own.
    for (int n = 1; n <= 4; ++n) {
        tk::Bitmap b;
        b.LoadFromFile(OwnPhotosDir() + PhotoFileName(n));
        EXPECT_EQ(b.Width(), 300);
        EXPECT_EQ(b.Height(), 200);
        EXPECT_EQ(b.PixelFormat(), tk::pf8bit);
    }
    // The tolerance of 12 in 255 leaves room for JPEG loss, scaling and the reduction to a
    // 256-colour palette, yet is narrow enough to notice a wrong cut.
    auto near = [](int got, int want) { return std::abs(got - want) <= 12; };
    // Alps: exactly 3:2, nothing cut; green from top to bottom.
    QImage alps = Slot(1);
    // The ramp runs from 0 to 255 over the 200 rows: row 4 gives 4 * 255 / 200, about 5, row 100
    // about 128 and row 195 about 249.
    EXPECT_TRUE(near(qGreen(pics::MeanAt(alps, 150, 4)), 5)) << qGreen(pics::MeanAt(alps, 150, 4));
    EXPECT_TRUE(near(qGreen(pics::MeanAt(alps, 150, 100)), 128)) << qGreen(pics::MeanAt(alps, 150, 100));
    EXPECT_TRUE(near(qGreen(pics::MeanAt(alps, 150, 195)), 250)) << qGreen(pics::MeanAt(alps, 150, 195));
    // Beach: 900 x 400 cut to its middle 600 columns.
    QImage beach = Slot(2);
    // The cut starts at column (900 - 600) / 2 = 150, and each column of the slot covers two of
    // the source. Column 4 is thus source column 158, and 158 * 255 / 900 is about 45. Column 150
    // is source column 450, giving 128, and column 295 is 740, giving 210. A picture squeezed
    // instead of cut would give about 3 and 251 at the ends.
    for (auto [x, want] : {std::pair{4, 45}, {150, 128}, {295, 210}})
        EXPECT_TRUE(near(qRed(pics::MeanAt(beach, x, 100)), want)) << x << ": " << qRed(pics::MeanAt(beach, x, 100));
    // Portrait: stored sideways (red left, green right) and turned upright by its
    // orientation, so red is on top; then cut to its middle.
    QImage portrait = Slot(3);
    // Upright, the picture is 400 x 600, and its middle 267 rows are kept. The border between the
    // colours, at row 300, lands on row 100 of the slot, so rows 50 and 150 lie well inside red
    // and green.
    QRgb top = pics::MeanAt(portrait, 150, 50), bottom = pics::MeanAt(portrait, 150, 150);
    EXPECT_TRUE(qRed(top) > 170 && qGreen(top) < 80) << std::hex << top;
    EXPECT_TRUE(qGreen(bottom) > 150 && qRed(bottom) < 80) << std::hex << bottom;
    // garden: 400 x 800 cut to rows 266..532.
    QImage garden = Slot(4);
    // Each row of the slot covers 4/3 source rows. Row 4 is source row 272, and 272 * 255 / 800 is
    // about 86; row 195 is source row 527, giving about 168.
    EXPECT_TRUE(near(qGreen(pics::MeanAt(garden, 150, 4)), 86)) << qGreen(pics::MeanAt(garden, 150, 4));
    EXPECT_TRUE(near(qGreen(pics::MeanAt(garden, 150, 195)), 168)) << qGreen(pics::MeanAt(garden, 150, 195));

    // Descriptions: the file name and the date taken.
    EXPECT_EQ(ReadImageDescription(2), "Beach\r\nTaken on 14 July 2024\r\n\r\n");
    // An undated picture has no "Taken on" line at all. Slot 5 below shows that a repeated picture
    // brings its description along.
    EXPECT_EQ(ReadImageDescription(4), "garden\r\n\r\n");
    EXPECT_EQ(ReadImageDescription(5), "Alps\r\nTaken on 5 January 2023\r\n\r\n");

    // The thumbnail sheet of the new set.
    ASSERT_EQ(PhotoSheetFile(), tk::FindCaseBlind(OwnPhotosDir(), "images.BMP"));
    tk::Bitmap sheet;
    sheet.LoadFromFile(PhotoSheetFile());
    // Cell 3 is the portrait, red over green, so this also shows that the sheet is drawn from the
    // upright pictures. The samples are taken 10 pixels inside the thumbnail to keep clear of its
    // edges.
    TRect t = SheetCellThumb(3);
    QRgb thumbTop = pics::MeanAt(sheet.Image(), (t.Left + t.Right) / 2, t.Top + 10, 2);
    QRgb thumbBottom = pics::MeanAt(sheet.Image(), (t.Left + t.Right) / 2, t.Bottom - 10, 2);
    EXPECT_TRUE(qRed(thumbTop) > 150 && qGreen(thumbBottom) > 150) << std::hex << thumbTop << " " << thumbBottom;

    EXPECT_EQ(WorkingImageFile(), tk::FindCaseBlind(OwnPhotosDir(), "zelta.bmp"));
    // A new set starts with its first photograph as the working image. The lines below delete that
    // copy and expect img01.bmp itself to be named in its place.
    EXPECT_EQ(Bytes(WorkingImageFile()), Bytes(OwnPhotosDir() + "img01.bmp"));
    EXPECT_EQ(Snapshot(dir.Dir), program) << "nothing of the installation changes";
    std::remove(WorkingImageFile().c_str());
    EXPECT_EQ(WorkingImageFile(), OwnPhotosDir() + "img01.bmp") << "a lost working image: the set still starts";
    EXPECT_TRUE(NoBuildsLeft(Data));
}

TEST_F(OwnPhotos, CancelHalfWayChangesNothing) {
    // Without a set of one's own: still the program's.
    int calls = 0;
    // The callback's return value decides whether the work goes on. It is true while done is 0 or
    // 1, so the run stops at the first report of 2 or more, with some slots already built.
    TPhotoSetResult r = MakeOwnPhotoSet(Pics, [&](int done, int, const std::string&) { return ++calls, done < 2; });
    EXPECT_TRUE(r.Cancelled);
    EXPECT_FALSE(OwnPhotosChosen());
    EXPECT_EQ(PhotoDir(), tk::ProgramDir());
    EXPECT_TRUE(NoBuildsLeft(Data));

    // With one: a second folder cancelled half-way leaves the first set byte for byte.
    ASSERT_FALSE(MakeOwnPhotoSet(Pics).Used.empty());
    const auto first = Snapshot(OwnPhotosDir());
    const std::string other = MakeTemp("pics2");
    // Eight pictures from 300 to 510 pixels wide, unlike those of the first set, so that any slot
    // taken over from this folder would show in the snapshot.
    for (int i = 0; i < 8; ++i) pics::RedAcross(300 + 30 * i, 200).save(QString::fromStdString(other + "/p" + std::to_string(i) + ".png"));
    int seen = 0;
    r = MakeOwnPhotoSet(other, [&](int done, int total, const std::string&) {
        // Keeps the total of the last report, to show that the run had got as far as counting all
        // eight pictures before it was stopped.
        seen = total;
        return done < 4;
    });
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(seen, 8);
    // Stopped while the dates are read (a large folder takes a while).
    r = MakeOwnPhotoSet(other, [](int, int, const std::string& what) { return what.rfind("Reading the dates", 0) != 0; });
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(Snapshot(OwnPhotosDir()), first);
    EXPECT_TRUE(NoBuildsLeft(Data));

    // The progress window's Cancel button, clicked for real while the work runs.
    tk::ScriptedUi ui;
    bool changed = false, clicked = false;
    // The timer has to be started before the command, which does not return until the work has
    // ended. It fires when the command lets Qt handle events, and by then the progress window has
    // to be on screen. If it is not found, clicked stays false and the test fails instead of
    // passing without a click.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<TPhotoProgressWin*>(w); p && p->isVisible()) {
                QTest::mouseClick(p->CancelBtn, Qt::LeftButton);
                clicked = true;
            }
    });
    MyPhotographsCommand([&] { changed = true; }, other);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(changed);
    EXPECT_EQ(Snapshot(OwnPhotosDir()), first);
    EXPECT_TRUE(ui.Messages.Calls.empty()) << "a cancel asks nothing";
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    fs::remove_all(other);
}

TEST_F(OwnPhotos, BadFoldersLeaveTheSetInUse) {
    ASSERT_FALSE(MakeOwnPhotoSet(Pics).Used.empty());
    const auto first = Snapshot(OwnPhotosDir());
    const std::string bad = MakeTemp("bad");
    // One bad folder: how to fill it, how the summary has to begin, and how many files count as
    // skipped. A file that is not a picture at all, such as notes.txt, is not counted; a picture
    // that cannot be used is.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> fill;
        const char* summary;
        size_t skipped;
    } cases[] = {
        {"empty", [](const std::string&) {}, "The folder holds no pictures.", 0},
        {"no pictures, only text", [](const std::string& d) { pics::WriteFile(d + "/notes.txt", "hello"); },
         "The folder holds no pictures.", 0},
        {"damaged, truncated and one pixel",
         [](const std::string& d) {
             pics::WriteFile(d + "/bad.jpg", "\xFF\xD8\xFF\xE0 not really");
             std::string png;
             {
                 QByteArray b;
                 QBuffer buf(&b);
                 buf.open(QIODevice::WriteOnly);
                 pics::GreenDown(200, 200).save(&buf, "PNG");
                 png = b.toStdString();
             }
             // A PNG's signature and header chunk take 33 bytes, so the first 60 still announce a
             // 200 x 200 picture but hold no complete image data. The size can be read, the
             // picture cannot.
             pics::WriteFile(d + "/cut.png", png.substr(0, 60));
             // A perfectly valid picture, turned down only for its size.
             QImage dot(1, 1, QImage::Format_RGB32);
             dot.fill(Qt::red);
             dot.save(QString::fromStdString(d + "/dot.png"));
         },
         "None of the pictures in the folder could be read.", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case so that no file of the one before is counted. The last case's
        // files stay in place, and the command further down relies on them.
        fs::remove_all(bad);
        fs::create_directories(bad);
        c.fill(bad);
        TPhotoSetResult r = MakeOwnPhotoSet(bad);
        EXPECT_TRUE(r.Used.empty());
        EXPECT_EQ(r.Skipped.size(), c.skipped);
        EXPECT_EQ(PhotoSetSummary(r).rfind(c.summary, 0), 0u) << PhotoSetSummary(r);
        // The set made at the start has to survive each failed attempt byte for byte, so the old
        // one may be replaced only once a new one is complete.
        EXPECT_EQ(Snapshot(OwnPhotosDir()), first);
        EXPECT_TRUE(NoBuildsLeft(Data));
    }
    // Through the command: a clear message, nothing changed; a path that is no folder too.
    tk::ScriptedUi ui;
    bool changed = false;
    // Each answer has to be queued before the command that shows the message, since the message
    // waits for it.
    ui.Messages.Answer(tk::mrOk);
    MyPhotographsCommand([&] { changed = true; }, bad);
    ui.Messages.Answer(tk::mrOk);
    // dot.png is left over from the last case: a path that exists but is a file.
    MyPhotographsCommand([&] { changed = true; }, bad + "/dot.png");
    EXPECT_FALSE(changed);
    ASSERT_EQ(ui.Messages.Calls.size(), 2u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtWarning);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("3 files skipped:\r  bad.jpg: "), std::string::npos) << ui.Messages.Calls[0].Text;
    EXPECT_NE(ui.Messages.Calls[0].Text.find("dot.png: too small (1 x 1)"), std::string::npos);
    EXPECT_NE(ui.Messages.Calls[0].Text.find("left as they were"), std::string::npos);
    EXPECT_EQ(ui.Messages.Calls[1].Text, "'" + bad + "/dot.png' is not a folder.");
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    fs::remove_all(bad);
}

// A 20,000 x 20,000 picture must neither take gigabytes nor crash: the JPEG is
// decoded scaled down, the PNG (which cannot be) is refused. A big real one is read scaled.
TEST_F(OwnPhotos, HugePicturesAreReadScaledDownOrRefused) {
    const std::string d = MakeTemp("huge");
    // Writes 20000 twice as two bytes, high byte first: 20000 is 78 * 256 + 32, so 78 and 32. The
    // bytes are passed by value, which leaves the caller's string as it was.
    auto patched = [](std::string bytes, size_t at) {
        bytes[at] = char(20000 >> 8), bytes[at + 1] = char(20000 & 255);
        bytes[at + 2] = char(20000 >> 8), bytes[at + 3] = char(20000 & 255);
        return bytes;
    };
    std::string jpeg = pics::JpegBytes(pics::RedAcross(64, 64));
    // FF C0 marks the frame header of a baseline JPEG. After the two marker bytes come two of
    // length and one of precision, so the height starts at offset 5 and the width at 7.
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    pics::WriteFile(d + "/a huge.jpg", patched(jpeg, sof + 5)); // height, width
    QImage png(20000, 20000, QImage::Format_Mono);             // 50 MB in memory, small on disk
    png.fill(1);
    ASSERT_TRUE(png.save(QString::fromStdString(d + "/b huge.png")));
    // Frees the 50 MB before the measured run; the same is done with the large grey picture below.
    png = QImage();
    QImage big(6000, 4000, QImage::Format_Grayscale8);
    for (int y = 0; y < 4000; ++y) {
        uchar* row = big.scanLine(y);
        // A ramp from 0 at the left to exactly 255 at column 5999, which makes the grey at any
        // column of the result easy to work out.
        for (int x = 0; x < 6000; ++x) row[x] = static_cast<uchar>(x * 255 / 5999);
    }
    ASSERT_TRUE(big.save(QString::fromStdString(d + "/c big.jpg"), "JPEG", 90));
    big = QImage();

    rusage before{}, after{};
    // ru_maxrss is the highest memory use of the process so far and does not fall when memory is
    // freed. The difference between the two readings is therefore how far the run pushed the peak
    // beyond what building the pictures had already reached. Linux counts it in kilobytes, so the
    // limit below is 600 MB.
    getrusage(RUSAGE_SELF, &before);
    const auto t0 = std::chrono::steady_clock::now();
    TPhotoSetResult r = MakeOwnPhotoSet(d);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    getrusage(RUSAGE_SELF, &after);
    std::printf("huge pictures: %.2f s, peak memory %+ld MB; used:", secs, (after.ru_maxrss - before.ru_maxrss) / 1024);
    for (auto& u : r.Used) std::printf(" %s", u.Name.c_str());
    for (auto& s : r.Skipped) std::printf("; skipped %s", s.c_str());
    std::printf("\n");
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 600 * 1024) << "kilobytes more at the peak";
    // Each of the three files has to turn up once, either as used or as skipped with a reason.
    ASSERT_EQ(r.Used.size() + r.Skipped.size(), 3u);
    const std::vector<std::string> used = Names(r.Used);
    EXPECT_NE(std::find(used.begin(), used.end(), "c big"), used.end());
    // Whole, it would pass the decoder's 256 MB limit; at 1/8 it is read (its
    // picture data is cut off, so it comes out grey, but it comes out).
    EXPECT_NE(std::find(used.begin(), used.end(), "a huge"), used.end()) << "the JPEG is decoded scaled down";
    bool pngRefused = false;
    for (auto& s : r.Skipped) pngRefused |= s.rfind("b huge.png: too large to read (20000 x 20000)", 0) == 0;
    EXPECT_TRUE(pngRefused);
    // The big one, 3:2 already: its grey ramp runs across the whole photograph.
    int slot = 0;
    // The slot is looked up by name because it depends on how many pictures before it were
    // accepted. Entry i of Used is slot i + 1.
    for (size_t i = 0; i < r.Used.size(); ++i)
        if (r.Used[i].Name == "c big") slot = static_cast<int>(i) + 1;
    QImage b = Slot(slot);
    // Each column of the slot covers 20 source columns: column 150 is source column 3000, grey
    // 127, and column 280 is 5600, grey 238.
    EXPECT_NEAR(qGreen(pics::MeanAt(b, 150, 100)), 128, 12);
    EXPECT_NEAR(qGreen(pics::MeanAt(b, 280, 100)), 238, 12);
    fs::remove_all(d);
}

TEST_F(OwnPhotos, FiveThousandPicturesTakeTheFirstFiftyThree) {
    const std::string d = MakeTemp("many");
    const std::string jpeg = pics::JpegBytes(pics::RedAcross(60, 40));
    for (int i = 0; i < 5000; ++i) {
        char name[32];
        // The zero-padded numbers make the order by name the same as the order by number. The
        // pictures carry no date, so the name alone decides, and p0052 is the 53rd.
        std::snprintf(name, sizeof name, "/p%04d.jpg", i);
        pics::WriteFile(d + name, jpeg);
    }
    int steps = 0;
    const auto t0 = std::chrono::steady_clock::now();
    TPhotoSetResult r = MakeOwnPhotoSet(d, [&](int, int total, const std::string&) {
        // The total is the number of pictures needed, not the number found, so the progress bar
        // does not stretch to 5000.
        EXPECT_LE(total, PhotoCount);
        return ++steps, true;
    });
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("5000 pictures: %.2f s\n", secs);
    EXPECT_EQ(r.Found, 5000);
    ASSERT_EQ(r.Used.size(), 53u);
    EXPECT_EQ(r.Used.front().Name, "p0000");
    EXPECT_EQ(r.Used.back().Name, "p0052");
    // 5000 found less the 53 used.
    EXPECT_NE(PhotoSetSummary(r).find("4947 further pictures of the folder were not needed."), std::string::npos)
        << PhotoSetSummary(r);
    EXPECT_LT(secs, 60);
    fs::remove_all(d);
}

TEST_F(OwnPhotos, ASecondUserKeepsTheProgramsSet) {
    const std::string programWorking = Bytes(dir.Path("zelta.bmp"));
    ASSERT_FALSE(MakeOwnPhotoSet(Pics).Used.empty());
    const std::string mine = Data;
    // A new, empty data home makes a second user in the same process. This works only if the
    // folder is looked up at each call and not remembered. Data now names the second folder, which
    // TearDown removes; the first is kept in mine and removed at the end.
    Data = MakeTemp("data2");
    setenv("XDG_DATA_HOME", Data.c_str(), 1);
    EXPECT_FALSE(OwnPhotosChosen());
    EXPECT_EQ(PhotoDir(), tk::ProgramDir());
    // The program's working image is compared with its bytes from before the first user's set was
    // made, so neither user sees a trace of the other.
    EXPECT_EQ(Bytes(WorkingImageFile()), programWorking);
    EXPECT_EQ(ReadImageDescription(2), "Program photograph 2\r\n");
    EXPECT_EQ(PhotoSheetFile(), tk::UserOrProgramFile("images.BMP"));
    setenv("XDG_DATA_HOME", mine.c_str(), 1);
    EXPECT_TRUE(OwnPhotosChosen());
    EXPECT_EQ(ReadImageDescription(2), "Beach\r\nTaken on 14 July 2024\r\n\r\n");
    fs::remove_all(mine);
}

// Through the main window: the menu items, the folder dialog's start, and then
// Select Image, Next, the weekly change and the wallpaper on the user's set; the
// way back to the program's photographs.
TEST_F(OwnPhotos, TheMainWindowShowsAndChangesTheUsersSet) {
    // Read before the window opens, to show later that changing the photograph leaves the
    // installation's copy alone.
    const std::string programWorking = Bytes(dir.Path("zelta.bmp"));
    tk::ScriptedUi ui;
    tk::ScriptedFiles files;
    TMainWin w;
    w.Show();
    w.SetClientSize(600, 400);
    w.FormResize();
    tk::MenuItem* image = w.Item("Image2");
    ASSERT_NE(w.Item("MyPhotographs1"), nullptr);
    EXPECT_EQ(image->Items(1)->Name(), "MyPhotographs1") << "right after Select Image";
    EXPECT_EQ(w.Item("MyPhotographs1")->Caption(), "&My Photographs...");
    EXPECT_EQ(w.Item("ProgramPhotographs1")->Caption(), "&Use the Program's Photographs");
    // The Image menu is clicked before each check of Enabled, here and below, as a user would open
    // it before seeing the item.
    image->Click();
    EXPECT_FALSE(w.Item("ProgramPhotographs1")->Enabled()) << "the program's set is in use";

    // A cancelled folder dialog does nothing.
    files.Answer("");
    w.Item("MyPhotographs1")->Click();
    EXPECT_FALSE(OwnPhotosChosen());

    // Both the folder and the reply to the closing message have to be waiting before the click,
    // which runs the whole command.
    files.Answer(Pics);
    ui.Messages.Answer(tk::mrOk);
    w.Item("MyPhotographs1")->Click();
    // The cancelled dialog counts as the first request, so the one looked at here is the second.
    ASSERT_EQ(files.Requests.size(), 2u);
    EXPECT_TRUE(files.Requests[1].ChooseFolder);
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The dialog opens in the user's pictures folder, or in the home folder where no such folder
    // exists.
    EXPECT_EQ(files.Requests[1].Folder, QDir(pictures).exists() ? pictures.toStdString() : QDir::homePath().toStdString());
    ASSERT_EQ(ui.Messages.Calls.size(), 1u);
    EXPECT_EQ(ui.Messages.Calls[0].Type, tk::mtInformation);
    EXPECT_EQ(ui.Messages.Calls[0].Text.rfind("53 weekly photographs made from 4 pictures (repeated in order).\r1 file skipped:", 0), 0u)
        << ui.Messages.Calls[0].Text;
    ASSERT_TRUE(OwnPhotosChosen());
    EXPECT_EQ(CurrentImageFile(), "img01.bmp");
    EXPECT_EQ(w.Catalog().size(), 53u);
    // On screen: the first picture (Alps, dark at the top, bright green at the bottom).
    const QImage& shown = w.Image->Picture().Image();
    // The client area is 400 pixels high, so the ramp gives about 4 at row 6 and about 250 at row
    // 393. The program's own photograph left on screen would be unlikely to match both.
    EXPECT_LT(qGreen(pics::MeanAt(shown, 300, 6)), 30);
    EXPECT_GT(qGreen(pics::MeanAt(shown, 300, 393)), 225);
    image->Click();
    EXPECT_TRUE(w.Item("ProgramPhotographs1")->Enabled());

    w.NextImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img02.bmp");
    EXPECT_EQ(Bytes(WorkingImageFile()), Bytes(OwnPhotosDir() + "img02.bmp"));
    EXPECT_EQ(Bytes(dir.Path("zelta.bmp")), programWorking) << "the installation's working image is not touched";

    // The handler has to be registered before ChangeImage1Click, which does not return until the
    // dialog is closed. It runs while the dialog is open and hands back its result.
    ui.ExpectModal([&](tk::Form& f) {
        auto& d = static_cast<TSelImgDlg&>(f);
        EXPECT_EQ(d.LoadFlag, 0);
        tk::Bitmap own;
        own.LoadFromFile(PhotoSheetFile());
        // Both are brought to the same pixel format first, so that only the colours count and not
        // how each is stored.
        EXPECT_EQ(d.Image->Picture().Image().convertToFormat(QImage::Format_RGB32),
                  own.Image().convertToFormat(QImage::Format_RGB32)) << "the user's sheet";
        d.ImageMouseDown(tk::mbLeft, SheetCellFrame(3).Left + 10, SheetCellFrame(3).Top + 10);
        d.OKBtn->Click();
        return d.ModalResult();
    });
    w.ChangeImage1Click();
    EXPECT_EQ(CurrentImageFile(), "img03.bmp");
    EXPECT_EQ(Bytes(WorkingImageFile()), Bytes(OwnPhotosDir() + "img03.bmp"));

    // The weekly change: week 10 is the user's slot 10 (Beach again).
    SetNewUserDefaults(UserData);
    // The photograph is recorded as that of week 1 while the clock is fixed in week 10, so a
    // change is due when the timer runs. UserData is shared by the whole process, which is why
    // DataValid is cleared again afterwards, and the clock is released as soon as the timer call
    // returns.
    UserData.Prefs.WeekStart = 2;
    UserData.Prefs.ImageWeek = 1;
    UserData.DataValid = true;
    tk::FixClock({2026, 3, 10, 9, 0, 0, 0});
    ui.Messages.Answer(tk::mrYes);
    w.TimerTimer();
    tk::ReleaseClock();
    UserData.DataValid = false;
    EXPECT_EQ(CurrentImageFile(), "img10.bmp");
    // Slot 10 holds picture (10 - 1) % 4 + 1 = 2, the same bytes as slot 2.
    EXPECT_EQ(Bytes(WorkingImageFile()), Bytes(OwnPhotosDir() + "img02.bmp"));

    // The wallpaper is a copy of the user's working image.
    SetDeskWallpaperCall([](const std::string& p) { tk::WinIni().WriteString("Desktop", "WallPaper", p); });
    // The call that sets the desktop's wallpaper has been replaced by one that only notes the path
    // in WinIni, so the test leaves the real desktop alone. The replacement is taken out again
    // once the wallpaper has been removed.
    w.SetWallPaperClick();
    EXPECT_EQ(Bytes(tk::UserDirFile("zelwallp.bmp")), Bytes(OwnPhotosDir() + "img10.bmp"));
    w.RemoveWallpaper1Click();
    SetDeskWallpaperCall({});
    // The puzzle is cut from the photograph on screen.
    ASSERT_NE(w.BoardPicture(), nullptr);
    // Compares addresses, not pixels: the puzzle has to use the very picture on screen, not a copy
    // that could fall behind it.
    EXPECT_EQ(w.BoardPicture(), &w.Image->Picture());

    // Back to the program's photographs: asked first; a No keeps the set.
    ui.Messages.Answer(tk::mrNo);
    w.Item("ProgramPhotographs1")->Click();
    EXPECT_TRUE(OwnPhotosChosen());
    ui.Messages.Answer(tk::mrYes);
    w.Item("ProgramPhotographs1")->Click();
    EXPECT_FALSE(OwnPhotosChosen());
    // A Yes deletes the user's set from the disk, which is why the question comes first.
    EXPECT_FALSE(fs::exists(OwnPhotosDir()));
    EXPECT_EQ(ui.Messages.Calls.back().Text, UseProgramPhotosQuestion);
    // The file name stays the same while the folder behind it changes, so the user remains on the
    // same week's photograph.
    EXPECT_EQ(CurrentImageFile(), "img10.bmp");
    EXPECT_EQ(Bytes(WorkingImageFile()), Bytes(dir.Path("img10.bmp"))) << "the program's photograph of the same week";
    EXPECT_EQ(w.Catalog().size(), 53u);
    image->Click();
    EXPECT_FALSE(w.Item("ProgramPhotographs1")->Enabled());
    EXPECT_TRUE(ui.Clean()) << ui.Problems();
    EXPECT_TRUE(files.Unexpected.empty());
}

// The progress window while it works, grabbed to look at.
TEST_F(OwnPhotos, ProgressWindowLooksRight) {
    // No work runs here. The test calls Step itself, as the work would after each picture, and
    // reads from its result whether to go on.
    TPhotoProgressWin win;
    win.NameLabel->SetCaption("Beach");
    win.ProgressBar->SetMaxValue(4);
    win.ProgressBar->SetProgress(2);
    win.Show();
    // Lets the window be laid out and painted before it is grabbed.
    QApplication::processEvents();
    EXPECT_EQ(win.Caption(), "My Photographs");
    EXPECT_EQ(win.CancelBtn->Caption(), "Cancel");
    EXPECT_TRUE(win.Step(2, 4, "Beach"));
    tk::GrabToPng(&win, "app_photo_progress");
    QTest::keyClick(&win, Qt::Key_Return);
    EXPECT_TRUE(win.Step(3, 4, "Portrait")) << "Return does not stop the work";
    // The key only leaves a mark in the window; the next call of Step reports it by returning
    // false.
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_FALSE(win.Step(3, 4, "Portrait")) << "Escape does";
}

// The real program on Xvfb, driven by keys: Image > My Photographs... on the
// folder, and the photograph on screen is the first picture.
TEST(OwnPhotosOnScreen, MyPhotographsShowsTheFirstPicture) {
#if !defined(ZELTA_EXE) || !defined(MKDATA_EXE)
    GTEST_SKIP() << "the program or the installation tool is not built";
#else
    const std::string script = fs::path(__FILE__).parent_path() / "own_photos_xvfb.sh";
    // The local pics hides the namespace of that name for ordinary use, but a name before :: is
    // looked up among namespaces and types only, so pics::WriteFile still finds the helper.
    const std::string work = MakeTemp("xvfb"), pics = MakeTemp("xvfb_pics");
    pics::WriteFile(pics + "/Alps.jpg", pics::JpegWithExif(pics::GreenDown(600, 400), 1, "2023:01:05 08:30:00"));
    pics::WriteFile(pics + "/Beach.jpg", pics::JpegWithExif(pics::RedAcross(900, 400), 0, "2024:07:14 10:00:00"));
    // The script's error output is joined to its normal output, so that a failure or a skip below
    // can show both.
    std::string cmd = script + " " + ZELTA_EXE + " " + MKDATA_EXE + " " + pics + " " + work + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // The output is read to its end before this, so the script cannot be held up by a full pipe.
    // pclose gives a wait status, not an exit code; a script ended by a signal becomes -1, which
    // counts neither as success nor as a skip.
    const int rc = pclose(p);
    const int code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // The script's exit code 77 stands for a skip. The folders are removed first because
    // GTEST_SKIP returns from the test at once.
    if (code == 77) {
        fs::remove_all(work), fs::remove_all(pics);
        GTEST_SKIP() << out;
    }
    ASSERT_EQ(code, 0) << out;
    QImage shot(QString::fromStdString(work + "/shot.png"));
    ASSERT_FALSE(shot.isNull());
    // The Alps ramp: dark green at the top, bright green at the bottom (the toolbar sits top right).
    const QRgb top = pics::MeanAt(shot, 60, 40, 8), bottom = pics::MeanAt(shot, shot.width() / 2, shot.height() - 40, 8);
    // The limits are wide because this is a grab of the whole screen, where the photograph's exact
    // position and scale are not known. The low red rules out a white or grey area.
    EXPECT_LT(qGreen(top), 60) << std::hex << top;
    EXPECT_GT(qGreen(bottom), 200) << std::hex << bottom;
    EXPECT_LT(qRed(bottom), 100) << std::hex << bottom;
    fs::remove_all(work);
    fs::remove_all(pics);
#endif
}

// Whatever Qt's image plugins read is a picture: the formats installed here all
// give the same photograph of the same picture.
TEST_F(OwnPhotos, EveryFormatTheImagePluginsRead) {
    const std::string d = MakeTemp("formats");
    std::vector<std::string> formats;
    // A format has to be both written and read by the installed plugins, since the test makes its
    // own files. PNG, BMP and PPM are built into Qt, so at least three remain.
    for (const char* f : {"png", "bmp", "webp", "tiff", "tga", "ppm"})
        if (QImageReader::supportedImageFormats().contains(f) && QImageWriter::supportedImageFormats().contains(f))
            formats.push_back(f);
    ASSERT_GE(formats.size(), 3u);
    std::printf("formats:");
    for (size_t i = 0; i < formats.size(); ++i) {
        std::printf(" %s", formats[i].c_str());
        // The files are named a, b, c and so on in the order of the list. They have no dates, so
        // they are taken by name, and format i ends up in slot i + 1. WebP is saved at quality 100
        // to keep its loss small; -1 asks for the format's default.
        ASSERT_TRUE(pics::RedAcross(600, 400).save(QString::fromStdString(d + "/" + char('a' + i) + "." + formats[i]),
                                                   formats[i].c_str(), formats[i] == "webp" ? 100 : -1));
    }
    std::printf("\n");
    TPhotoSetResult r = MakeOwnPhotoSet(d);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.Skipped.empty()) << r.Skipped.front();
    ASSERT_EQ(r.Used.size(), formats.size());
    for (size_t i = 0; i < formats.size(); ++i) {
        QImage s = Slot(static_cast<int>(i) + 1);
        // Red rises to 255 over the 300 columns: about 128 at column 150 and 247 at column 290. A
        // picture mirrored or with red and blue exchanged would miss the second value.
        EXPECT_NEAR(qRed(pics::MeanAt(s, 150, 100)), 128, 12) << formats[i];
        EXPECT_NEAR(qRed(pics::MeanAt(s, 290, 100)), 247, 12) << formats[i];
    }
    fs::remove_all(d);
}

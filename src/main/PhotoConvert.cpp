/*
 * Selects, converts and writes the weekly photographs, and words the outcome for the user.
 * WritePhotoSet leads: FindPictureFiles lists and orders the candidates, ConvertPicture turns one
 * at a time into a palettised bitmap, and slots left over are filled with file copies.
 * TPhotoSetResult gathers the outcome on the way, and PhotoSetSummary later reads its counts. A
 * picture that cannot be used is noted with a reason and passed over, while a failed write removes
 * the files recorded so far and raises.
 */
#include "main/PhotoConvert.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "toolkit/core/Ansi.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/Exif.h"
#include "toolkit/core/FormatSettings.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Quantize.h"

namespace fs = std::filesystem;

namespace {

// What a picture may take while it is decoded; larger ones are read scaled down
// where the format allows it, and refused otherwise.
constexpr int DecodeLimitMb = 256;

const std::set<std::string>& PictureExtensions() {
    static const std::set<std::string> exts = [] {
        std::set<std::string> s;
        for (const QByteArray& f : QImageReader::supportedImageFormats()) s.insert(tk::AsciiLower(f.toStdString()));
        // Our own BMPs and the icon formats are pictures too, but "svg" has no size of its own.
        s.erase("svg");
        s.erase("svgz");
        return s;
    }();
    return exts;
}

std::string ExifDateOf(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    std::vector<uint8_t> head(tk::ExifHeadBytes);
    // A file shorter than the buffer still works: gcount gives the bytes really read, and just
    // those are passed on.
    f.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return tk::ReadExifFacts(head.data(), static_cast<size_t>(f.gcount())).DateTaken;
}

// Descriptions are lines of a file whose markers are "No:n" and whose About
// section reads "key=value": a name must not look like either.
std::string SafeLine(std::string s) {
    // Blanks the colon, so "No:12 Oslo" becomes "No 12 Oslo". A pass destroys the match it found,
    // which is what ends the loop.
    for (size_t p; (p = s.find("No:")) != std::string::npos;) s[p + 2] = ' ';
    std::replace(s.begin(), s.end(), '=', '-');
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\x1a', ' ');
    if (!s.empty() && s[0] == '[') s[0] = '(';
    return s;
}

} // namespace

std::vector<TPictureFile> FindPictureFiles(const std::string& dir, bool* tooMany,
                                           const std::function<bool(int, int)>& reading) {
    if (tooMany) *tooMany = false;
    std::vector<TPictureFile> files;
    std::error_code ec;
    // A folder that cannot be read ends the loop without throwing and leaves what was gathered,
    // possibly nothing. Subfolders are not entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        std::string ext = p.extension().string();
        // ".JPG" is looked up as "jpg"; a missing extension or a lone dot has fewer than two
        // characters and is passed over.
        if (ext.size() < 2 || !PictureExtensions().count(tk::AsciiLower(ext.substr(1)))) continue;
        files.push_back({p.string(), p.stem().string(), {}});
    }
    auto byName = [](const TPictureFile& a, const TPictureFile& b) {
        int c = QString::localeAwareCompare(QString::fromStdString(a.Name), QString::fromStdString(b.Name));
        // "a.jpg" and "a.png" share a Name; the path then settles the order, so it does not depend
        // on how the directory was listed.
        return c != 0 ? c < 0 : a.Path < b.Path;
    };
    std::sort(files.begin(), files.end(), byName);
    // Cut before the dates are read, because that opens the files one by one. So names, not dates,
    // decide which files stay.
    if (files.size() > static_cast<size_t>(MaxPictureFiles)) {
        files.resize(MaxPictureFiles);
        if (tooMany) *tooMany = true;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (reading && i % 50 == 0 && !reading(static_cast<int>(i), static_cast<int>(files.size()))) return {};
        files[i].DateTaken = ExifDateOf(files[i].Path);
    }
    // Stable, so undated pictures and those with equal dates keep the name order from above.
    std::stable_sort(files.begin(), files.end(), [](const TPictureFile& a, const TPictureFile& b) {
        if (a.DateTaken.empty() != b.DateTaken.empty()) return !a.DateTaken.empty();
        return a.DateTaken < b.DateTaken; // the EXIF form sorts as text
    });
    return files;
}

bool ConvertPicture(const std::string& path, int w, int h, tk::Bitmap& out, std::string& why) {
    // The limit is static in Qt, so it holds for readers elsewhere in the process too.
    QImageReader::setAllocationLimit(DecodeLimitMb);
    QImageReader reader(QString::fromStdString(path));
    // Goes by the bytes, so a PNG named .jpg is still read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!reader.canRead() || !stored.isValid()) {
        why = "not a picture this program can read";
        return false;
    }
    if (stored.width() < MinPictureSide || stored.height() < MinPictureSide) {
        why = "too small (" + std::to_string(stored.width()) + " x " + std::to_string(stored.height()) + ")";
        return false;
    }
    // The part kept: the largest 3:2 landscape rectangle around the centre of
    // the upright picture.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // size() gives the sides as stored, before the turn, so they are swapped here: 6000 x 4000
    // with a quarter turn stands upright as 4000 x 6000, and keptW is min(4000, 9000) = 4000.
    const double uw = turned ? stored.height() : stored.width(), uh = turned ? stored.width() : stored.height();
    const double keptW = std::min(uw, uh * 3 / 2);
    // Twice the photograph's size is plenty for a smooth reduction. A JPEG decodes
    // at 1/2, 1/4 or 1/8 of its size for a fraction of the time and memory; other
    // sizes would be decoded whole and scaled once more, so only those are asked
    // for. One scale for both sides, so the turn does not matter.
    const double wanted = 2.0 * w / keptW;
    // For w = 1536 a 12000 x 8000 picture gives wanted = 3072 / 12000 = 0.256. 0.256 x 2 is within
    // 1, so denom becomes 2; 0.256 x 4 = 1.024 is not, so the picture is read at 6000 x 4000.
    int denom = 1;
    while (denom < 8 && wanted * denom * 2 <= 1.0) denom *= 2;
    if (denom > 1)
        reader.setScaledSize(QSize((stored.width() + denom - 1) / denom, (stored.height() + denom - 1) / denom));
    QImage img = reader.read();
    if (img.isNull()) {
        // Chooses the likelier reason after a failed read, at four bytes a pixel: 10000 x 8000
        // needs 320 million bytes against a limit of about 268 million. Computed in 64 bits, since
        // large sides would overflow an int.
        const qint64 pixels = static_cast<qint64>(stored.width()) * stored.height();
        why = pixels * 4 > static_cast<qint64>(DecodeLimitMb) * 1024 * 1024
                  ? "too large to read (" + std::to_string(stored.width()) + " x " + std::to_string(stored.height()) + ")"
                  : "damaged or unreadable (" + reader.errorString().toStdString() + ")";
        return false;
    }
    if (img.colorSpace().isValid() && img.colorSpace() != QColorSpace(QColorSpace::SRgb))
        img.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    img = img.convertToFormat(QImage::Format_RGB32);
    const int iw = img.width(), ih = img.height();
    // Full width first, full height when that is too tall: 4000 x 6000 keeps 4000 x 2667 from y =
    // 1666, while 1600 x 900 would need 1067 rows and so keeps 1350 x 900 from x = 125.
    int cw = iw, ch = static_cast<int>(std::lround(iw * 2.0 / 3));
    if (ch > ih) {
        ch = ih;
        cw = std::min(iw, static_cast<int>(std::lround(ih * 1.5)));
    }
    cw = std::max(1, cw), ch = std::max(1, ch);
    QImage kept = img.copy((iw - cw) / 2, (ih - ch) / 2, cw, ch);
    // kept has its own pixels, so the large picture can be freed before the scaling needs memory.
    img = QImage();
    // The ratio is ignored so that the result is exactly w x h, as the loops below expect; the cut
    // has already given it the 3:2 shape.
    QImage photo = kept.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (photo.isNull()) {
        why = "out of memory";
        return false;
    }
    std::vector<std::array<float, 3>> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = {static_cast<float>(qRed(row[x])), static_cast<float>(qGreen(row[x])),
                                                  static_cast<float>(qBlue(row[x]))};
    }
    out = tk::IndexedBitmap(tk::Quantize(px, w, h));
    return true;
}

std::string TakenOnText(const std::string& d) {
    // The fields sit at fixed places: "2024:07:14" has the month at 5 and the day at 8. atoi drops
    // a leading zero, and a month that is no number becomes 0 and gives an empty result.
    if (d.size() < 10) return {};
    int month = std::atoi(d.substr(5, 2).c_str()), day = std::atoi(d.substr(8, 2).c_str());
    if (month < 1 || month > 12) return {};
    return std::to_string(day) + " " + tk::FormatSettings().LongMonthNames[month - 1] + " " + d.substr(0, 4);
}

std::string PhotoSetDescriptions(const std::vector<TPictureFile>& weeks) {
    std::string t;
    for (size_t i = 0; i < weeks.size(); ++i) {
        t += "No:" + std::to_string(i + 1) + "\r\n";
        t += tk::Utf8ToAnsi(SafeLine(weeks[i].Name)) + "\r\n";
        if (std::string on = TakenOnText(weeks[i].DateTaken); !on.empty()) t += "Taken on " + on + "\r\n";
        t += "\r\n";
    }
    return t;
}

TPhotoSetResult WritePhotoSet(const std::string& from, const std::string& to, int w, int h,
                              const TPhotoProgress& progress) {
    TPhotoSetResult r;
    std::vector<TPictureFile> files = FindPictureFiles(from, &r.TooMany, [&](int done, int total) {
        // Without a callback the left side is false, so the work counts as not cancelled. The
        // gauge rests at 0 while the dates are read.
        r.Cancelled = progress && !progress(0, PhotoCount, "Reading the dates: " + std::to_string(done) + " of " +
                                                               std::to_string(total));
        return !r.Cancelled;
    });
    if (r.Cancelled) return r;
    r.Found = static_cast<int>(files.size());
    std::vector<std::string> written;
    auto removeWritten = [&] {
        for (const std::string& p : written) std::remove(p.c_str());
    };
    for (size_t i = 0; i < files.size() && static_cast<int>(r.Used.size()) < PhotoCount; ++i) {
        // The gauge counts the photographs still possible, so skipped files do not stall it.
        const int total = std::min<int>(PhotoCount, static_cast<int>(r.Used.size() + files.size() - i));
        // Of 10 files with two used and two skipped so far, the total is 2 + 10 - 4 = 8.
        if (progress && !progress(static_cast<int>(r.Used.size()), std::max(total, 1), files[i].Name)) {
            r.Cancelled = true;
            removeWritten();
            r.Used.clear();
            return r;
        }
        tk::Bitmap bmp;
        std::string why;
        if (!ConvertPicture(files[i].Path, w, h, bmp, why)) {
            r.Skipped.push_back(QFileInfo(QString::fromStdString(files[i].Path)).fileName().toStdString() + ": " + why);
            continue;
        }
        // Numbered by the pictures used, not the files seen, so a skipped file leaves no gap.
        const std::string path = (fs::path(to) / PhotoFileName(static_cast<int>(r.Used.size()) + 1)).string();
        try {
            bmp.SaveToFile(path);
        } catch (...) {
            removeWritten();
            throw;
        }
        written.push_back(path);
        r.Used.push_back(files[i]);
    }
    if (r.Used.empty()) return r;
    std::vector<TPictureFile> weeks;
    for (int n = 1; n <= PhotoCount; ++n) {
        // Goes round: with 12 pictures, slot 13 gives k = 12 % 12 = 0, the first one again.
        // written[k] is its converted file, because the first Used.size() entries of written are
        // the originals in slot order.
        const size_t k = static_cast<size_t>(n - 1) % r.Used.size();
        weeks.push_back(r.Used[k]);
        if (n <= static_cast<int>(r.Used.size())) continue;
        const std::string path = (fs::path(to) / PhotoFileName(n)).string();
        std::error_code ec;
        fs::copy_file(written[k], path, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            removeWritten();
            throw tk::EInOutError(path, ec.message());
        }
        written.push_back(path);
    }
    // Fills the gauge. The answer is ignored, as the files are complete by now.
    if (progress) progress(static_cast<int>(r.Used.size()), static_cast<int>(r.Used.size()), {});
    r.Descriptions = PhotoSetDescriptions(weeks);
    return r;
}

std::string PhotoSetSummary(const TPhotoSetResult& r) {
    std::string s;
    if (r.Used.empty()) {
        s = r.Found == 0 ? "The folder holds no pictures." : "None of the pictures in the folder could be read.";
    } else {
        const int n = static_cast<int>(r.Used.size());
        s = std::to_string(PhotoCount) + " weekly photographs made from " + std::to_string(n) +
            (n == 1 ? " picture" : " pictures");
        if (n < PhotoCount) s += " (repeated in order)";
        s += ".";
        // Counts the files left over once the slots were full: 100 found, 53 used and 2 skipped
        // leave 45.
        if (r.Found > n + static_cast<int>(r.Skipped.size()))
            s += "\r" + std::to_string(r.Found - n - static_cast<int>(r.Skipped.size())) +
                 " further pictures of the folder were not needed.";
    }
    if (!r.Skipped.empty()) {
        s += "\r" + std::to_string(r.Skipped.size()) + (r.Skipped.size() == 1 ? " file" : " files") + " skipped:";
        for (size_t i = 0; i < r.Skipped.size() && i < 5; ++i) s += "\r  " + r.Skipped[i];
        if (r.Skipped.size() > 5) s += "\r  ...";
    }
    if (r.TooMany) s += "\rOnly the first " + std::to_string(MaxPictureFiles) + " picture files were looked at.";
    return s;
}

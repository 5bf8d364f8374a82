// The public pictures: each is drawn once, kept, and handed out as a copy.
#include "art/Art.h"
#include "art/ArtPaint.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace art {

namespace detail {
// The functions below reach these through Cached(), directly or by way of OnPage(), so a picture
// costs its drawing time once per key.
QImage DrawEventIcon(int n);
QImage DrawDailyPage(bool printFace);
QImage DrawWeeklySpread(bool printFace, bool redWeekend);
QImage DrawWeeklyTitle(bool printFace);
QImage DrawMonthlyFrame(bool printFace);
QImage DrawMonthlyBottom(bool printFace);
QImage DrawToDoPage();
QImage DrawAddressBook();
QImage DrawAddressTabs(int tab, const QImage& book);
QImage DrawToolbar();
QImage DrawCheckMark(int kind, const QColor& paper);
void DrawCheckBox(QPainter& p, bool checked);
QImage DrawPuzzleGlyph(int glyph, const QColor& face);
QImage DisabledLook(const QImage& enabled, const QColor& face);
QImage DrawPrinterGlyph(const QColor& face);
} // namespace detail

namespace {

using namespace detail;

// Drawing one picture may ask for another (a close icon needs its page), hence
// the recursive lock.
std::recursive_mutex& CacheLock() {
    static std::recursive_mutex m;
    return m;
}

// The key must carry whatever changes the picture, because a hit returns the stored image without
// calling make. The lock is held while make runs, and make may come back in here: with an empty
// cache, AddressTabs(3) misses on "tabs.3", its drawing asks Book() for "address", and that entry
// is stored before "tabs.3" is. Entries are not removed or replaced and a std::map keeps its nodes
// in place, so the returned reference stays good after later insertions.
const QImage& Cached(const std::string& key, const std::function<QImage()>& make) {
    std::lock_guard<std::recursive_mutex> lock(CacheLock());
    static std::map<std::string, QImage> cache;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

tk::Bitmap ToBitmap(const QImage& img) {
    tk::Bitmap b;
    b.SetImage(img);
    return b;
}

QColor ToQColor(tk::TColor c) {
    uint32_t v = tk::ColorToRGB(c); // 0xBBGGRR
    // Red is the lowest byte, the reverse of the usual RGB order: 0x0000FF becomes QColor(255, 0,
    // 0).
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

const QImage& Daily(bool pf) { return Cached(pf ? "daily.print" : "daily", [pf] { return DrawDailyPage(pf); }); }
// The two flags give four separate entries, from "weekly" to "weekly.print.red". The red one
// serves WeekendMark(), which cuts the marks out of it.
const QImage& Weekly(bool pf, bool red = false) {
    return Cached(std::string("weekly") + (pf ? ".print" : "") + (red ? ".red" : ""),
                  [pf, red] { return DrawWeeklySpread(pf, red); });
}
const QImage& Monthly(bool pf) { return Cached(pf ? "monthly.print" : "monthly", [pf] { return DrawMonthlyFrame(pf); }); }
const QImage& ToDo() { return Cached("todo", [] { return DrawToDoPage(); }); }
const QImage& Book() { return Cached("address", [] { return DrawAddressBook(); }); }

// A small picture drawn onto its own page at the place the window puts it.
using Painter = std::function<void(QPainter&, const QRectF&)>;
// Cuts the place out of the page and draws over it, so the picture's background matches the page
// around it. The painter works in the cut-out's own coordinates, starting at 0, 0. Capturing page
// and draw by reference is fine because Cached() calls make before it returns or not at all. Two
// pictures with different places or drawings need different keys.
const QImage& OnPage(const std::string& key, const QImage& page, const QRect& place, const Painter& draw) {
    return Cached(key, [&page, place, &draw] {
        QImage img = Crop(page, place);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p, QRectF(0, 0, place.width(), place.height()));
        return img;
    });
}

// Window places of the pictures, per view.
QRect ClosePlace(View v) {
    switch (v) {
    case View::Daily: return QRect(213, 4, 59, 32);
    case View::Weekly: return QRect(400, 5, 61, 32);
    case View::Monthly: return QRect(473, 10, 58, 32);
    case View::Address: return QRect(376, 3 + 1, 46, 28); // the book is shown one row up
    }
    return {};
}
QRect ArrowPlace(View v, bool next) {
    switch (v) {
    case View::Daily: return next ? QRect(249, 413, 26, 21) : QRect(9, 413, 26, 21);
    case View::Weekly: return next ? QRect(436, 302, 26, 21) : QRect(7, 303, 26, 21);
    // The monthly view lines both arrows up on row 365 (or on the bottom strip's top,
    // which is the frame's row 365) whenever it shows a month.
    case View::Monthly: return next ? QRect(515, 365, 30, 25) : QRect(11, 365, 30, 25);
    // The + 1 makes up for the book being shown one row up, as in ClosePlace(): window row 273 is
    // row 274 of the picture.
    case View::Address: return next ? QRect(181, 273 + 1, 22, 19) : QRect(12, 273 + 1, 22, 19);
    }
    return {};
}
const QImage& PageOf(View v) {
    switch (v) {
    case View::Daily: return Daily(false);
    case View::Weekly: return Weekly(false);
    case View::Monthly: return Monthly(false);
    case View::Address: return Book();
    }
    return Daily(false);
}
const char* ViewKey(View v) {
    switch (v) {
    case View::Daily: return "daily";
    case View::Weekly: return "weekly";
    case View::Monthly: return "monthly";
    case View::Address: return "address";
    }
    return "";
}

tk::Bitmap TurnArrowOf(View v, bool next) {
    // The view is part of the key because the page behind the arrow is part of the picture, giving
    // for example "arrow.daily.next".
    return ToBitmap(OnPage(std::string("arrow.") + ViewKey(v) + (next ? ".next" : ".prev"), PageOf(v), ArrowPlace(v, next),
                           [next](QPainter& p, const QRectF& r) {
                               TurnArrow(p, r, next ? Dir::Right : Dir::Left, ColourLook());
                           }));
}

} // namespace

// The icon is laid over a square of the asked colour. That mix is made anew at each call, since
// the colour can differ; the icon itself comes from the cache. A number outside 0 to IconCount - 1
// gives the plain square.
tk::Bitmap EventIcon(int n, tk::TColor background) {
    QImage img = NewImage(IconSize, IconSize);
    img.fill(ToQColor(background));
    if (n >= 0 && n < IconCount) {
        QPainter p(&img);
        p.drawImage(0, 0, EventIconImage(n));
    }
    return ToBitmap(img);
}

QImage EventIconImage(int n) {
    // Answered before the cache is touched, so stray numbers leave no entries behind.
    if (n < 0 || n >= IconCount) return NewImage(IconSize, IconSize, true);
    return Cached("icon." + std::to_string(n), [n] { return DrawEventIcon(n); });
}

tk::Bitmap Toolbar() { return ToBitmap(Cached("toolbar", [] { return DrawToolbar(); })); }

tk::Bitmap DailyPage(bool printFace) { return ToBitmap(Daily(printFace)); }
tk::Bitmap WeeklySpread(bool printFace) { return ToBitmap(Weekly(printFace)); }
tk::Bitmap WeeklyTitle(bool printFace) {
    return ToBitmap(Cached(printFace ? "weekly.title.print" : "weekly.title", [printFace] { return DrawWeeklyTitle(printFace); }));
}
tk::Bitmap MonthlyFrame(bool printFace) { return ToBitmap(Monthly(printFace)); }
tk::Bitmap MonthlyBottom(bool printFace) {
    return ToBitmap(Cached(printFace ? "monthly.bottom.print" : "monthly.bottom", [printFace] { return DrawMonthlyBottom(printFace); }));
}

tk::Bitmap CloseIcon(View v) {
    int kind = v == View::Daily ? 0 : v == View::Weekly ? 1 : v == View::Monthly ? 2 : 3;
    QRect place = ClosePlace(v);
    return ToBitmap(OnPage(std::string("close.") + ViewKey(v), PageOf(v), place, [kind](QPainter& p, const QRectF& r) {
        // The views get a plaque with their own picture; the book, like the notebook, a medallion.
        if (kind == 3)
            CloseMedallion(p, QRectF(r.center().x() - 13, r.center().y() - 13, 26, 26), ColourLook());
        else
            ClosePlaque(p, r.toRect(), kind, ColourLook());
    }));
}

tk::Bitmap PrevArrow(View v) { return TurnArrowOf(v, false); }
tk::Bitmap NextArrow(View v) { return TurnArrowOf(v, true); }

tk::Bitmap SeeAllArrow(View v) {
    switch (v) {
    case View::Daily:
        // Drawn on plain paper: on the page it covers the slot's hour number.
        return ToBitmap(Cached("more.daily", [] {
            // The arrow is 13 x 10, which leaves one pixel of paper on each side.
            QImage img = NewImage(15, 12);
            FillPaper(img, img.rect(), ColourLook());
            QPainter p(&img);
            MoreArrow(p, QRectF(1, 1, 13, 10), Dir::Right);
            return img;
        }));
    case View::Weekly:
        return ToBitmap(OnPage("more.weekly", Weekly(false), QRect(48, 43, 13, 16), [](QPainter& p, const QRectF& r) {
            MoreArrow(p, r.adjusted(1, 1, -1, -1), Dir::Down);
        }));
    // The address view has no case of its own and gets the monthly arrow too. The place works out
    // at 71, 71, and the margins leave 14 x 15 of its 18 x 17 for the arrow.
    default:
        return ToBitmap(OnPage("more.monthly", Monthly(false), QRect(15 + 56, 67 + 4, 18, 17), [](QPainter& p, const QRectF& r) {
            MoreArrow(p, r.adjusted(2, 1, -2, -1), Dir::Down);
        }));
    }
}

tk::Bitmap Candle(View v) {
    if (v == View::Weekly)
        return ToBitmap(OnPage("candle.weekly", Weekly(false), QRect(61, 40, 18, 21),
                               [](QPainter& p, const QRectF& r) { DrawCandle(p, r.adjusted(2, 0, -2, 0)); }));
    // Views other than the weekly one share this daily candle.
    return ToBitmap(OnPage("candle.daily", Daily(false), QRect(12, 60, 17, 25),
                           [](QPainter& p, const QRectF& r) { DrawCandle(p, r.adjusted(2, 0, -2, 0)); }));
}

// The mark is not drawn on its own but cut from the weekly spread with the red weekend, so it fits
// exactly over the same place on the ordinary spread. Day 7 takes the lower place, 46 rows down;
// any other number gets the upper one.
tk::Bitmap WeekendMark(int day) {
    QRect place = day == 7 ? QRect(230, 256, 40, 16) : QRect(230, 210, 40, 16);
    return ToBitmap(Cached(day == 7 ? "weekend.sun" : "weekend.sat", [place] { return Crop(Weekly(false, true), place); }));
}

tk::Bitmap CheckMark(Mark mark) {
    int kind = int(mark);
    return ToBitmap(Cached("mark." + std::to_string(kind), [kind] { return DrawCheckMark(kind, ColourLook().paper); }));
}

tk::Bitmap ToDoPage() { return ToBitmap(ToDo()); }

// The top works out at 73, and the height of 18 is one pixel more than the spacing of the rows.
// The painter's rectangle goes unused, so DrawCheckBox() places the box by itself from the corner
// of the cut-out.
tk::Bitmap CheckBox(bool checked) {
    // Drawn on the notebook's own row (the rows repeat every 17 pixels), so the row's
    // rule runs on through the picture.
    return ToBitmap(OnPage(checked ? "checkbox.on" : "checkbox.off", ToDo(), QRect(35, 58 + 17 - 2, 18, 18),
                           [checked](QPainter& p, const QRectF&) { DrawCheckBox(p, checked); }));
}

// The two places differ in size: less the margin of one pixel, the up arrow gets 22 x 20 and the
// down arrow 23 x 21.
tk::Bitmap ToDoScrollArrow(bool up) {
    QRect place = up ? QRect(244, 40, 24, 22) : QRect(243, 390, 25, 23);
    return ToBitmap(OnPage(up ? "todo.up" : "todo.down", ToDo(), place, [up](QPainter& p, const QRectF& r) {
        TurnArrow(p, r.adjusted(1, 1, -1, -1), up ? Dir::Up : Dir::Down, ColourLook());
    }));
}

tk::Bitmap AddressBook() { return ToBitmap(Book()); }

tk::Bitmap AddressTabs(int tab) {
    // Done before the key is built, so 0, 9 and the like share the entry "tabs.8".
    if (tab < 1 || tab > 8) tab = 8;
    return ToBitmap(Cached("tabs." + std::to_string(tab), [tab] { return DrawAddressTabs(tab, Book()); }));
}

tk::Bitmap AddressNewButton() {
    return ToBitmap(OnPage("address.new", Book(), QRect(67, 283 + 1, 32, 17), [](QPainter& p, const QRectF& r) {
        SmallButton(p, r.toRect(), "New", ColourLook());
    }));
}

tk::Bitmap AddressSortButton() {
    return ToBitmap(OnPage("address.sort", Book(), QRect(107, 283 + 1, 32, 17), [](QPainter& p, const QRectF& r) {
        SmallButton(p, r.toRect(), "Sort", ColourLook());
    }));
}

tk::Bitmap PuzzleButton(PuzzleGlyph glyph, bool disabled) {
    int g = int(glyph);
    // A reference into the cache, which the second call relies on: its lambda captures it, and it
    // still holds after "puzzle.off." has been added. The disabled look is made from the enabled
    // picture, so that one is drawn first even when just the disabled one is wanted.
    const QImage& enabled = Cached("puzzle." + std::to_string(g), [g] { return DrawPuzzleGlyph(g, ToQColor(tk::clBtnFace)); });
    if (!disabled) return ToBitmap(enabled);
    return ToBitmap(Cached("puzzle.off." + std::to_string(g), [&enabled] { return DisabledLook(enabled, ToQColor(tk::clBtnFace)); }));
}

tk::Bitmap PaletteImage() {
    tk::Bitmap b(1, 1, tk::pf8bit);
    // A pixel of an 8-bit bitmap is an index into the palette, so the palette goes in before the
    // white pixel is set.
    b.SetPalette(tk::CommonPalette());
    b.SetPixel(0, 0, tk::clWhite);
    return b;
}

tk::Bitmap PrinterGlyph() {
    return ToBitmap(Cached("printer", [] { return DrawPrinterGlyph(ToQColor(tk::clBtnFace)); }));
}

} // namespace art

/*
 * Cuts the board picture into pieces, mixes them, lays them out in the tray and paints them.
 * GPuzzle holds the grid and the sides; each GPiece asks it for an outline and builds two bitmaps
 * of equal size, a mask that is black inside the outline and a cut-out of the photograph that is
 * black outside it. Turning, hit testing and drawing work from that pair. Pieces sit in one list
 * whose order is the tray's order and the painting order, except the one in the hand, which is
 * kept in Dragged. The host supplies the picture and hears of tray changes. Running out of
 * resources empties the puzzle.
 */
#include "puzzle/Puzzle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "puzzle/PuzzleRandom.h"
#include "toolkit/core/Dialogs.h"

namespace {

// May be null, so each use tests it. The pointer is not owned and must stay valid while it is set.
IPuzzleHost* Host = nullptr;
IPuzzleProgress DefaultProgress;
// Never null: SetPuzzleProgress puts the default back when given null, so callers use it without a
// test.
IPuzzleProgress* Progress = &DefaultProgress;

constexpr uint32_t Black = 0xFF000000u, White = 0xFFFFFFFFu;
// Looks at the three colour bytes and ignores the top one, so 0xFF000000 and 0 are both black.
inline bool IsBlack(uint32_t px) { return (px & 0xFFFFFFu) == 0; }

// Ends the progress window on every path.
struct ProgressScope {
    ProgressScope(const std::string& text, int max) { Progress->Begin(text, max); }
    ~ProgressScope() { Progress->End(); }
};

// The fill covers every pixel, so callers write just the part that differs from it.
PBitmap NewBitmapLike(const tk::Bitmap& like, int w, int h, uint32_t fill) {
    auto b = std::make_unique<tk::Bitmap>(w, h);
    b->SetPixelFormat(like.PixelFormat());
    b->SetPalette(like.Palette());
    b->Image().fill(fill);
    return b;
}

// Copies src from (sx, sy) onto dst from (0, 0), only inside clip (dst
// coordinates) and inside both pictures.
void CopyClipped(const QImage& src, int sx, int sy, QImage& dst, TRect16 clip) {
    // Each range is the overlap of three: dst, clip and src shifted by its start. With sx = -5 the
    // first five columns of dst have no source and x0 is 5; with sx = 90 and a source 100 wide, x1
    // is at most 10.
    int x0 = std::max({0, int(clip.left), -sx}), x1 = std::min({dst.width(), int(clip.right), src.width() - sx});
    int y0 = std::max({0, int(clip.top), -sy}), y1 = std::min({dst.height(), int(clip.bottom), src.height() - sy});
    // An empty source, as when there is no board, ends here and leaves dst with its fill.
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(dst.scanLine(y) + x0 * 4, src.constScanLine(y + sy) + (x0 + sx) * 4, size_t(x1 - x0) * 4);
}

// One pixel of the one-pixel pen, with the canvas's line rule: Bresenham from
// a to b, b itself left out.
void PenLine(QImage& img, TPoint16 a, TPoint16 b) {
    // Points outside the picture are walked but not written. When both tests on e2 hold, the step
    // is diagonal. Equal ends draw nothing, which is why a closed outline needs each next line to
    // start where the last one stopped.
    int x = a.x, y = a.y;
    const int dx = std::abs(b.x - x), dy = -std::abs(b.y - y);
    const int sx = x < b.x ? 1 : -1, sy = y < b.y ? 1 : -1;
    int err = dx + dy;
    while (x != b.x || y != b.y) {
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
            reinterpret_cast<uint32_t*>(img.scanLine(y))[x] = Black;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

// The mask's polygon: black inside by the alternate (odd-even) rule, sampled at
// pixel centres, then the outline with the black pen. Done here rather than
// through a painter because every piece needs it and it must be fast; pixels on
// a cut shared by two pieces end up in both masks.
void FillMaskPolygon(QImage& img, const TPoint16* pts, int n) {
    if (n < 2) return;
    std::vector<double> xs;
    for (int y = 0; y < img.height(); ++y) {
        xs.clear();
        for (int i = 0; i < n; ++i) {
            TPoint16 a = pts[i], b = pts[(i + 1) % n];
            // A horizontal edge has no single crossing with a row; the pen outline at the end
            // draws it.
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue; // half-open: each vertex counted once
            // Where the edge crosses this row: from (0, 0) to (10, 4), row 2 crosses at 0 + 2 * 10
            // / 4 = 5.
            xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
        // Sorted crossings pair up as entry and exit. The pair 2.5 and 6 fills pixels 3, 4 and 5;
        // pixel 6 is left to the outline.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int x0 = std::max(0, static_cast<int>(std::ceil(xs[k])));
            int x1 = std::min(img.width(), static_cast<int>(std::ceil(xs[k + 1])));
            for (int x = x0; x < x1; ++x) row[x] = Black;
        }
    }
    for (int i = 0; i < n; ++i) PenLine(img, pts[i], pts[(i + 1) % n]);
}

} // namespace

void SetPuzzleHost(IPuzzleHost* host) { Host = host; }
IPuzzleHost* PuzzleHost() { return Host; }
void SetPuzzleProgress(IPuzzleProgress* progress) { Progress = progress ? progress : &DefaultProgress; }
IPuzzleProgress& PuzzleProgress() { return *Progress; }

// Must run before a puzzle is wanted through the factory; PuzzleOf relies on what it makes being a
// GPuzzle.
void InstallPuzzleEngine() {
    SetPuzzleFactory([] { return std::make_unique<GPuzzle>(); });
}

// Null when the user data holds no puzzle or one of another class.
GPuzzle* PuzzleOf(TUserData& data) { return dynamic_cast<GPuzzle*>(data.UserPuzzle.get()); }

// Called before each piece is made, rebuilt or turned, so the exception comes between two pieces
// and not in the middle of one.
void CheckGDIResources() {
    if (tk::FreeResourcesPercent() < 7) throw EOutOfGDIResources();
}

// ---- GPiece ----

GPiece::GPiece(GPuzzle& owner, int col, int row, TPieceStatus status, bool leftLine, bool topLine, bool rightLine,
               bool bottomLine)
    : Col(static_cast<uint8_t>(col)), Row(static_cast<uint8_t>(row)), Status(status), LeftLine(leftLine),
      TopLine(topLine), RightLine(rightLine), BottomLine(bottomLine), Owner(&owner) {
    Build();
}

GPiece::GPiece(GPuzzle& owner, const TPieceRec& rec)
    : Col(rec.Col), Row(rec.Row), X(rec.X), Y(rec.Y), Status(rec.Status), LeftLine(rec.LeftLine != 0),
      TopLine(rec.TopLine != 0), RightLine(rec.RightLine != 0), BottomLine(rec.BottomLine != 0), Owner(&owner) {
    // Build makes the piece as cut, which counts as rotation 1. TurnTo works from the difference,
    // so Rotation has to say 1 before it is called: a stored 3 gives 2, a half turn.
    Rotation = 1;
    Build();
    TurnTo(rec.Rotation);
}

// The steps depend on each other: the outline gives the trim rectangle, the trim sizes both
// bitmaps, the strokes go onto the photograph, and the mask then cuts away what lies outside. The
// offset is zeroed before the first HomeOf and stored before the second.
void GPiece::Build() {
    GPuzzle& p = *Owner;
    p.Offsets[Col][Row] = {0, 0};
    TPoint16 home = p.HomeOf(Col, Row), box = p.BoxSize();
    const tk::Bitmap* board = p.Board();

    GArray points(0, 16, sizeof(TPoint16));
    std::vector<TOutlineStroke> strokes;
    p.CollectOutline(Col, Row, LeftLine, TopLine, RightLine, BottomLine, points, strokes);
    auto* pts = static_cast<TPoint16*>(points.Data());
    TRect16 trim = PointsBounds(pts, points.Count);
    int w = RectWidth(trim), h = RectHeight(trim);

    // The photograph inside the box, trimmed to the outline's bounds at once:
    // the same pixels as copying the box and then its trim rectangle, without
    // the box-sized picture in between. Outside the box or the board: black.
    tk::Bitmap none;
    const tk::Bitmap& src = board ? *board : none;
    Image = NewBitmapLike(src, w, h, Black);
    // With trim.left = 5, column 0 of the piece shows board column home.x + 5, and the box ends 5
    // columns earlier in the piece. The strokes and the mask's points below are shifted by the
    // same amount, so all three line up.
    CopyClipped(src.Image(), home.x + trim.left, home.y + trim.top, Image->Image(),
                {static_cast<int16_t>(-trim.left), static_cast<int16_t>(-trim.top),
                 static_cast<int16_t>(box.x - trim.left), static_cast<int16_t>(box.y - trim.top)});
    tk::Canvas& ic = Image->Canvas(); // default pen: black, one pixel
    // A stroke is either one of the puzzle's sides or, without a side, a straight line from A to
    // B.
    for (const TOutlineStroke& st : strokes) {
        if (st.Side) st.Side->DrawSide(ic, st.DX - trim.left, st.DY - trim.top);
        else DrawLine(ic, st.A.x - trim.left, st.A.y - trim.top, st.B.x - trim.left, st.B.y - trim.top);
    }
    p.Offsets[Col][Row] = {static_cast<int16_t>(trim.left), static_cast<int16_t>(trim.top)}; // a piece's own box: 16 bits

    Mask = NewBitmapLike(*Image, w, h, White);
    OffsetPoints(pts, points.Count, -trim.left, -trim.top);
    FillMaskPolygon(Mask->Image(), pts, points.Count);

    // Everything outside the outline turns black: destination AND NOT mask.
    // The mask is only black and white and of the same size, so row by row.
    QImage& ii = Image->Image();
    const QImage& mi = Mask->Image();
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<uint32_t*>(ii.scanLine(y));
        auto* src = reinterpret_cast<const uint32_t*>(mi.constScanLine(y));
        // A white mask pixel inverts to 0 and blackens the colour, a black one inverts to all ones
        // and keeps it. DrawOn needs this black surround for its exclusive-or step.
        for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (dst[x] & ~src[x] & 0xFFFFFFu);
    }

    // A placed piece follows its home, which moves when the board is rescaled. Tray pieces get
    // their place from LayoutTray; a loose one keeps X and Y.
    if (Status == psPlaced) {
        TPoint16 at = p.HomeOf(Col, Row);
        X = at.x;
        Y = at.y;
    }
}

// The old bitmaps are released first, so both sizes are not held at once. Build cuts the piece
// unturned, hence Rotation is set to 1 and the former turn is applied afterwards.
void GPiece::Rebuild() {
    Mask.reset();
    Image.reset();
    int rotation = Rotation;
    Rotation = 1;
    Build();
    TurnTo(rotation);
}

// Whole rows at a time; each pixel inside the mask goes where a quarter or half
// turn about the top-left corner of the new bitmaps puts it.
void GPiece::Turn(int kind) {
    assert(kind >= TurnLeft && kind <= TurnOver);
    const QImage& om = Mask->Image();
    const QImage& oi = Image->Image();
    int w = om.width(), h = om.height();
    // A quarter turn swaps width and height, a half turn keeps them.
    int nw = kind == TurnOver ? w : h, nh = kind == TurnOver ? h : w;
    PBitmap mask = NewBitmapLike(*Mask, nw, nh, White);
    PBitmap image = NewBitmapLike(*Image, nw, nh, Black);
    QImage& nm = mask->Image();
    QImage& ni = image->Image();
    auto* mBits = reinterpret_cast<uint32_t*>(nm.bits());
    auto* iBits = reinterpret_cast<uint32_t*>(ni.bits());
    const qsizetype stride = nm.bytesPerLine() / 4; // both RGB32 and the same size
    assert(ni.bytesPerLine() == nm.bytesPerLine() || nw == 0);
    for (int y = 0; y < h; ++y) {
        auto* mRow = reinterpret_cast<const uint32_t*>(om.constScanLine(y));
        auto* iRow = reinterpret_cast<const uint32_t*>(oi.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels outside the mask need no copy: the new bitmaps already hold white and black
            // there.
            if (!IsBlack(mRow[x])) continue;
            int tx, ty;
            // For a piece 3 wide and 2 high, pixel (0, 0) goes to (0, 2) on a left turn, to (1, 0)
            // on a right turn and to (2, 1) on a half turn.
            switch (kind) {
            case TurnLeft: tx = y, ty = w - 1 - x; break;
            case TurnRight: tx = h - 1 - y, ty = x; break;
            default: tx = w - 1 - x, ty = h - 1 - y; break;
            }
            mBits[ty * stride + tx] = Black;
            iBits[ty * stride + tx] = iRow[x];
        }
    }
    // Replaced after the loop, because the rows read above belong to the old bitmaps.
    Mask = std::move(mask);
    Image = std::move(image);
    // Counted in right quarter turns: a left turn is three of them, so the sum stays positive and
    // 0 goes to 3.
    int step = kind == TurnLeft ? 3 : kind == TurnRight ? 1 : 2;
    Rotation = static_cast<uint8_t>((Rotation + step) % 4);
}

// One turn is enough for any pair of rotations from 0 to 3. From 0 to 3 the difference is 3, a
// single left turn; from 3 to 0 it is -3, a single right turn. Equal values do nothing.
void GPiece::TurnTo(int target) {
    switch (target - Rotation) {
    case 1: case -3: Turn(TurnRight); break;
    case 2: case -2: Turn(TurnOver); break;
    case 3: case -1: Turn(TurnLeft); break;
    default: break;
    }
}

TPoint16 GPiece::Extent() const {
    if (!Mask) return {};
    return {static_cast<int16_t>(Mask->Width()), static_cast<int16_t>(Mask->Height())};
}

TRect16 GPiece::BoundsOf() const {
    const TPoint16 e = Extent();
    return BoundsRect(X, Y, e.x, e.y);
}

TPoint32 GPiece::Centre() const {
    TPoint16 e = Extent();
    return {X + e.x / 2, Y + e.y / 2};
}

// Goes by the mask, so a click in a corner of the rectangle outside the outline misses. Without a
// mask the extent is zero and the bounds test returns before Mask is touched.
bool GPiece::HitTest(int px, int py) const {
    int u = px - X, v = py - Y;
    TPoint16 e = Extent();
    if (u < 0 || v < 0 || u >= e.x || v >= e.y) return false;
    return Mask->Pixel(u, v) == tk::clBlack;
}

void GPiece::DrawOn(tk::Canvas& canvas) const {
    // The mask first blackens the piece's shape and leaves the rest, since white keeps what is
    // there. The image is then combined by exclusive or: on black it appears unchanged, and its
    // black surround alters nothing. The canvas is left in plain copy mode, whatever mode it had
    // before.
    canvas.CopyMode = tk::cmSrcAnd;
    canvas.Draw(X, Y, *Mask);
    canvas.CopyMode = tk::cmSrcInvert;
    canvas.Draw(X, Y, *Image);
    canvas.CopyMode = tk::cmSrcCopy;
}

TPieceRec GPiece::Record() const {
    TPieceRec r;
    r.Col = Col;
    r.Row = Row;
    // The file keeps 16 bits. A piece on the board fits them on any screen; a
    // piece in the tray is laid out again from the tray's order when it loads,
    // so a place past them (a long tray) is stored cut and never read back.
    r.X = static_cast<int16_t>(std::clamp<int32_t>(X, INT16_MIN, INT16_MAX));
    r.Y = static_cast<int16_t>(std::clamp<int32_t>(Y, INT16_MIN, INT16_MAX));
    r.Rotation = Rotation;
    r.Status = Status;
    r.LeftLine = LeftLine;
    r.TopLine = TopLine;
    r.RightLine = RightLine;
    r.BottomLine = BottomLine;
    return r;
}

// ---- GPieces ----

GPieces::GPieces() : Under(std::make_unique<tk::Bitmap>()) {}

// The held piece is not in List, so it is deleted separately.
GPieces::~GPieces() { delete Dragged; }

void GPieces::Clear() {
    List.Clear();
    // A piece in the hand belongs to the old grid too.
    delete Dragged;
    Dragged = nullptr;
}

// ---- GPuzzle ----

GPuzzle::GPuzzle() = default;

GPuzzle::~GPuzzle() = default;

// Asked of the host each time and not kept, so a new board picture is seen by the next build.
const tk::Bitmap* GPuzzle::Board() const { return Host ? Host->BoardPicture() : nullptr; }

TBoardSize GPuzzle::BoardSize() const {
    const tk::Bitmap* b = Board();
    return b ? TBoardSize{b->Width(), b->Height()} : TBoardSize{};
}

// The grid must be set first. A failure while cutting leaves the pieces made so far to the caller;
// a failure while turning clears the puzzle here. Both go on to the caller as the exception.
void GPuzzle::MixPieces(bool rotate) {
    assert(Cols > 0 && Rows > 0);
    const int n = Cols * Rows;
    ProgressScope progress("Mixing up puzzle pieces...", rotate ? 2 * n : n);
    Pieces.Clear(); // a failed mix before may have left some
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < Cols; ++x) {
            CheckGDIResources();
            Progress->Step(y * Cols + x + 1);
            Pieces.List.Add(new GPiece(*this, x, y, psTray, true, true, true, true));
        }
    const auto count = static_cast<uint16_t>(Pieces.List.Count);
    // Swaps two random places 2 * count + 1 times, 25 times for 12 pieces. Drawing the same place
    // twice changes nothing.
    for (int k = 0; count > 0 && k < 2 * count + 1; ++k) {
        int i = Random(count);
        int j = Random(count);
        GObject* a = Pieces.List.At(i);
        Pieces.List.PutAt(i, Pieces.List.At(j));
        Pieces.List.PutAt(j, a);
    }
    if (!rotate) return;
    try {
        for (int k = 0; k < count; ++k) {
            CheckGDIResources();
            // Carries on from the cutting steps: with 12 pieces, cutting counts 1 to 12 and
            // turning 13 to 24.
            Progress->Step(n + k + 1);
            // A piece that draws 1 stays as it was cut.
            Pieces.At(k)->TurnTo(Random(4));
        }
    } catch (const EOutOfGDIResources&) {
        Clear();
        throw;
    }
}

bool GPuzzle::MixForPlay(bool expert) {
    tk::SetScreenCursor(tk::crHourGlass);
    try {
        MixPieces(expert);
    } catch (const EOutOfGDIResources&) {
        tk::SetScreenCursor(tk::crDefault);
        tk::MessageDlg("Out of system resources!\r\rPlease try again choosing a smaller\rnumber of puzzle pieces or "
                       "close\rsome running Windows applications!",
                       tk::mtWarning, tk::mbOK);
        // After a failure while turning, MixPieces has cleared the grid already.
        int16_t cols = expert ? Cols : 0, rows = expert ? Rows : 0;
        Clear();
        Cols = cols;
        Rows = rows;
        State = pzNone;
        return false;
    }
    // Set before LayoutTray, so the host is already in play when it hears that the tray changed.
    State = pzPlaying;
    LayoutTray();
    tk::SetScreenCursor(tk::crDefault);
    return true;
}

// Sizes go from the outside in: cells, then sides, then the pieces cut along them. Without a grid
// there is nothing to do, and before play there are no pieces to rebuild; both count as success.
// False means that the puzzle was emptied.
bool GPuzzle::RescalePieces() {
    if (State == pzNone) return true;
    SetCellSize();
    ScaleSides();
    if (State != pzPlaying) return true;
    try {
        // Lives inside the try block, so the progress window is ended before the handler shows its
        // message.
        ProgressScope progress("Resizing puzzle pieces...", Pieces.List.Count);
        for (int i = 0; i <= Pieces.List.LastIndex(); ++i) {
            Progress->Step(i + 1);
            CheckGDIResources();
            Pieces.At(i)->Rebuild();
        }
        LayoutTray();
    } catch (const EOutOfGDIResources&) {
        Clear();
        State = pzNone;
        tk::MessageDlg("There is not enough system resources to resize puzzle pieces!", tk::mtWarning, tk::mbOK);
        return false;
    }
    return true;
}

// Four pixels before, between and after the pieces: widths 50 and 60 give 4 + 54 + 64 = 122. The
// height takes the longer side of each piece, so a quarter turn in the tray still fits.
TPoint32 GPuzzle::TrayExtent() const {
    int w = 4, h = 0;
    for (int i = 0; i <= Pieces.List.LastIndex(); ++i) {
        const GPiece* p = Pieces.At(i);
        if (p->Status != psTray) continue;
        TPoint16 e = p->Extent();
        w += e.x + 4;
        h = std::max({h, static_cast<int>(e.x), static_cast<int>(e.y)});
    }
    return {w, h};
}

// Uses the same gaps as TrayExtent, and the two must change together. Pieces of 50 x 70 and 60 x
// 40 start at x 4 and 58, and the second is centred at (70 - 40) / 2 = 15.
void GPuzzle::LayoutTray() {
    const TPoint32 extent = TrayExtent();
    int x = 4;
    for (int i = 0; i <= Pieces.List.LastIndex(); ++i) {
        GPiece* p = Pieces.At(i);
        if (p->Status != psTray) continue;
        TPoint16 e = p->Extent();
        p->X = x;
        p->Y = (extent.y - e.y) / 2;
        x += e.x + 4;
    }
    if (Host) Host->TrayChanged();
}

void GPuzzle::PaintCutLines(tk::Canvas& canvas) const {
    tk::TPen oldPen = canvas.Pen;
    tk::TBrush oldBrush = canvas.Brush;
    canvas.Pen = {};
    canvas.Brush.Style = tk::bsClear;
    // Inner cuts only: four columns have three, taken from sides 0 to 2. The white line is drawn
    // first, one pixel right and down, and the black one over it.
    for (int i = 1; i <= Cols - 1; ++i)
        for (int d : {1, 0}) {
            canvas.Pen.Color = d ? tk::clWhite : tk::clBlack;
            for (int j = 0; j < Rows; ++j) VSide(i - 1, j)->DrawSide(canvas, i * CellW + d, j * CellH + d);
        }
    for (int i = 1; i <= Rows - 1; ++i)
        for (int d : {1, 0}) {
            canvas.Pen.Color = d ? tk::clWhite : tk::clBlack;
            for (int j = 0; j < Cols; ++j) HSide(i - 1, j)->DrawSide(canvas, j * CellW + d, i * CellH + d);
        }
    canvas.Pen = oldPen;
    canvas.Brush = oldBrush;
}

void GPuzzle::PaintBoard(tk::Canvas& canvas, const TRect16& update) const {
    // List order is painting order, so a later piece covers an earlier one.
    for (int i = 0; i <= Pieces.List.LastIndex(); ++i) {
        const GPiece* p = Pieces.At(i);
        if (p->Status != psTray && RectsMeet(p->BoundsOf(), update)) p->DrawOn(canvas);
    }
    // The frame comes last and lies over pieces that reach the edge.
    TBoardSize b = BoardSize();
    BevelFrame(canvas, 0, 0, b.W, b.H, -1, bfNoFill, tk::clBtnFace);
}

void GPuzzle::ReturnHeldPiece() {
    GPiece* p = Pieces.Dragged;
    if (!p) return;
    // Emptied before the list takes the piece, so the two do not hold it together and the
    // destructor cannot delete it through Dragged.
    Pieces.Dragged = nullptr;
    p->Status = psTray;
    // The piece goes in just before the first loose one, or at the end if none is loose.
    int at = FirstWithStatus(psLoose);
    if (at < 0) Pieces.List.Add(p);
    else Pieces.List.Insert(at, p);
    LayoutTray();
}

int GPuzzle::FirstWithStatus(int status) const {
    for (int i = 0; i <= Pieces.List.LastIndex(); ++i)
        if (Pieces.At(i)->Status == status) return i;
    return -1;
}

int GPuzzle::FindPlacedAt(int col, int row) const {
    for (int i = 0; i <= Pieces.List.LastIndex(); ++i) {
        const GPiece* p = Pieces.At(i);
        if (p->Status == psPlaced && p->Col == col && p->Row == row) return i;
    }
    return -1;
}

// The grid, cell size and sides must be ready, since each piece is cut as it is added. The list
// keeps the order of the records, and LayoutTray works out the tray places from it. There is no
// return value: after a failure the puzzle is empty and State is pzNone.
void GPuzzle::LoadPieces(const std::vector<TPieceRec>& records) {
    if (Host) Host->RepaintBoardNow();
    try {
        ProgressScope progress("Loading puzzle pieces...", Cols * Rows);
        for (size_t i = 0; i < records.size(); ++i) {
            Progress->Step(static_cast<int>(i) + 1);
            CheckGDIResources();
            Pieces.List.Add(new GPiece(*this, records[i]));
        }
        LayoutTray();
    } catch (const EOutOfGDIResources&) {
        Clear();
        State = pzNone;
        tk::MessageDlg("There is not enough system resources to load puzzle pieces!", tk::mtWarning, tk::mbOK);
    }
}

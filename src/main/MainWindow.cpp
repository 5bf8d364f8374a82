/*
 * Builds the photograph window from a form description and turns toolbar clicks, menu commands,
 * mouse events and timer ticks into calls on hooks, tool windows or the image functions. Most
 * commands pass through an error guard, and after a menu command the menus and toolbar are
 * computed anew by UpdateMenus. A new photograph goes through the working image file:
 * ChangeImageTo is handed FormResize, which loads the file, stretches it to the client area and
 * keeps the result in Image for PaintClient to draw. The hook table is shared with other units,
 * and further View items must be in it before the window is constructed.
 */
#include "main/MainWindow.h"
#include "toolkit/ui/FormDesc.h"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QTimer>

#include "art/Art.h"
#include "data/Settings.h"
#include "dates/Dates.h"
#include "main/DescriptionDialog.h"
#include "main/Descriptions.h"
#include "main/ImageCatalog.h"
#include "main/OwnPhotos.h"
#include "main/SelectImageDialog.h"
#include "main/Wallpaper.h"
#include "puzzle/Video.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Paths.h"
#include "toolkit/ui/Help.h"
#include "windows/ToolWindows.h"
#include "windows/ToolWins.h"

bool ResizeInProgress = false;

namespace {

// Set at the start of the constructor and cleared by the destructor, so MainWin() gives null
// outside that span.
TMainWin* TheMainWin = nullptr;

// Menu commands run from the event loop: an error they raise is reported in
// one box and the program goes on.
template <class F> void Guarded(F&& f) {
    // The hourglass may still be up when a command throws, so the cursor is put back before the
    // box opens.
    try {
        f();
    } catch (const std::exception& e) {
        tk::SetScreenCursor(tk::crDefault);
        tk::MessageDlg(e.what(), tk::mtError, tk::mbOK);
    }
}

// The same for a handler the windowing system runs (a resize): the box comes
// from the event loop just after it, not from a modal loop inside the resize;
// one box at a time, however many resizes fail meanwhile.
bool ReportingFromSystem = false;
template <class F> void GuardedFromSystem(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        tk::SetScreenCursor(tk::crDefault);
        // A failure that arrives while a box is pending or open is dropped, not queued. The flag
        // falls again only after the box has been answered.
        if (ReportingFromSystem) return;
        ReportingFromSystem = true;
        // The text is copied into the callback because the exception object is gone by the time
        // the event loop runs it.
        QTimer::singleShot(0, [text = std::string(e.what())] {
            tk::MessageDlg(text, tk::mtError, tk::mbOK);
            ReportingFromSystem = false;
        });
    }
}

// A hot spot in toolbar picture pixels. Name is the label's name in the form description, by which
// BindToolbar finds it again.
struct TSpot {
    const char* Name;
    int Left, Width;
    const char* Hint;
};
// The order is shared: BindToolbar's label and click arrays and DrawToolbarPicture's enabled and
// label arrays use the same indexes, so a spot that is moved or added here must be moved or added
// there too.
constexpr TSpot Spots[8] = {
    {"ToDoBtn", 1, 42, "To Do notebook"},   {"AddressBtn", 40, 42, "Address book"}, {"ScheduleBtn", 78, 40, "Scheduler"},
    {"PuzzleBtn", 117, 50, "Puzzle game"},  {"DailyBtn", 167, 42, "Daily view"},    {"WeeklyBtn", 209, 42, "Weekly view"},
    {"MonthlyBtn", 246, 49, "Monthly View"}, {"ExtBtn", 295, 20, "Exit from Calendar"},
};

// The part of the toolbar that spot i alone stands for: where two neighbours
// overlap, each takes its half, so a veil drawn per part covers no pixel twice.
QRect SpotPart(int i) {
    // The right edge is exclusive. Spot 0 spans 1 to 43 and spot 1 starts at 40, so spot 0 ends at
    // (40 + 43) / 2 = 41; spot 1 begins at (40 + 1 + 42) / 2 = 41, the same pixel column. The max
    // and min keep a spot's own edge where neighbours only touch, as at 167.
    int left = Spots[i].Left, right = Spots[i].Left + Spots[i].Width;
    if (i > 0) left = std::max(left, (left + Spots[i - 1].Left + Spots[i - 1].Width) / 2);
    if (i < 7) right = std::min(right, (Spots[i + 1].Left + right) / 2);
    return QRect(left, 0, right - left, 49);
}

// The menu items that open tool windows, by kind.
constexpr const char* ViewItems[6] = {"ToDoList1", "AddressBook1", "Puzzle1", "Daily1", "Weekly1", "Monthly1"};

} // namespace

// The table is a local static so that it exists from the first call on, whichever unit's start-up
// code asks for it first.
TMainWinHooks& MainWinHooks() {
    static TMainWinHooks hooks;
    return hooks;
}

TMainWin* MainWin() { return TheMainWin; }

namespace {
namespace d = tk::desc;
// The description is built once, at the first call, and kept. Image and FileListBox are hidden
// controls that serve as storage: one holds the stretched photograph, the other the list of
// catalogue files.
const tk::FormDesc& MainWinDesc() {
    static const tk::FormDesc desc = [] {
        tk::FormDesc f{
            .Name = "MainWin",
            .Caption = "Zelta CD calendar",
            .BorderStyle = tk::bsSizeable,
            .Font = tk::TFont{.Name = "System", .Height = 14},
            .Controls = {
                // The working image at the client size, painted by the form itself.
                d::Image("Image").Stretch().Center().Hidden(),
                d::Panel("MainToolbar").At(0, 8, 315, 49).Bevel(tk::bvNone, tk::bvNone).Color(tk::clWhite),
                d::Image("Image3").In("MainToolbar").Align(tk::alClient).Picture(art::Toolbar),
            }};
        // The toolbar's hot spots: clear labels over the picture.
        for (const auto& spot : Spots)
            f.Controls.push_back(d::Label(spot.Name).In("MainToolbar").At(spot.Left, 0, spot.Width, 49)
                                     .Hint(spot.Hint).Cursor(Qt::PointingHandCursor));
        // The list box works as a directory reader: its mask picks the numbered photographs, and
        // RefreshCatalog points it at the directory in use.
        f.Controls.push_back(d::FileListBox("FileListBox").Mask("IMG??.BMP").Hidden());
        return f;
    }();
    return desc;
}
} // namespace

// The order matters. The controls and menus must exist before FormCreate runs, since its
// UpdateMenus uses the menu items and toolbar labels without testing them for null. The Created
// hook runs before Created(), and WasCreated is set last, so a resize during construction returns
// at once from FormResize.
TMainWin::TMainWin() {
    TheMainWin = this;
    const tk::Built b = tk::BuildForm(*this, MainWinDesc());
    Image = b.Get<tk::Image>("Image");
    BindToolbar(b);
    FileListBox = b.Get<tk::FileListBox>("FileListBox");

    BuildMenus();

    Timer = new tk::Timer(this);
    Timer->SetName("Timer");
    Timer->SetInterval(3000);
    // The guard is inside the handler, so a failing tick shows its error and does not keep later
    // ticks from running.
    Timer->OnTimer = [this](QWidget*) { Guarded([this] { TimerTimer(); }); };

    OnCreate = [this](QWidget*) { FormCreate(); };
    OnShow = [this](QWidget*) { FormShow(); };
    // These come from the windowing system too (a resize loads the working
    // image, which may be damaged): an error must not unwind the event loop,
    // or the program would end without saving the user's data.
    OnResize = [this](QWidget*) { GuardedFromSystem([this] { FormResize(); }); };
    OnMouseDown = [this](QWidget*, tk::TMouseButton b, tk::TShiftState, int x, int y) {
        Guarded([&] { FormMouseDown(b, x, y); });
    };
    OnMouseMove = [this](QWidget*, tk::TShiftState, int x, int y) { Guarded([&] { FormMouseMove(x, y); }); };
    OnMouseUp = [this](QWidget*, tk::TMouseButton b, tk::TShiftState, int x, int y) {
        Guarded([&] { FormMouseUp(b, x, y); });
    };
    // Hands the end of the window on to whoever set OnClosed; the close action is left as it came.
    OnClose = [this](QWidget*, tk::TCloseAction&) {
        if (OnClosed) OnClosed();
    };
    if (MainWinHooks().Created) MainWinHooks().Created(*this);
    Created();
    WasCreated = true;
}

// The hook runs first, while the members are intact and MainWin() still answers. The pointer is
// cleared only if it still names this window, so a newer window's registration would survive.
TMainWin::~TMainWin() {
    if (MainWinHooks().Destroying) MainWinHooks().Destroying(*this);
    if (TheMainWin == this) TheMainWin = nullptr;
}

void TMainWin::BindToolbar(const tk::Built& b) {
    MainToolbar = b.Get<tk::Panel>("MainToolbar");
    Image3 = b.Get<tk::Image>("Image3");
    // Keeps the unfaded picture. DrawToolbarPicture starts from this copy each time, because
    // Image3 may already show faded buttons.
    ToolbarPicture = Image3->Picture();
    tk::Label** labels[8] = {&ToDoBtn, &AddressBtn, &ScheduleBtn, &PuzzleBtn, &DailyBtn, &WeeklyBtn, &MonthlyBtn, &ExtBtn};
    std::function<void()> clicks[8] = {
        [this] { ToDoBtnClick(); },  [this] { AddressBtnClick(); }, [this] { SheduleBtnClick(); },
        [this] { PuzzleBtnClick(); }, [this] { DailyBtnClick(); },   [this] { WeeklyBtnClick(); },
        [this] { MonthlyBtnClick(); }, [this] { ExitBtnClick(); },
    };
    for (int i = 0; i < 8; ++i) {
        *labels[i] = b.Get<tk::Label>(Spots[i].Name);
        // The handler holds its own copy, as the clicks array ends with this function. Unlike the
        // menu commands, a toolbar click is not followed by UpdateMenus here.
        auto click = clicks[i];
        (*labels[i])->OnClick = [click](QWidget*) { Guarded(click); };
    }
}

void TMainWin::BuildMenus() {
    MainMenu1 = new tk::MainMenu(this);
    MainMenu1->SetName("MainMenu1");
    // After a command the items are set anew: a shortcut reaches an item
    // without its menu being opened (Find Next right after a search).
    auto cmd = [this](void (TMainWin::*m)()) {
        // The member pointer and this are captured by value because the handler outlives
        // BuildMenus.
        return [this, m](QWidget*) {
            // Two separate guards: when the command throws, its error is reported and the menus
            // are still brought up to date.
            Guarded([this, m] { (this->*m)(); });
            Guarded([this] { UpdateMenus(); });
        };
    };

    tk::MenuItem* file = MainMenu1->Add("File1", "&File");
    file->Add("Print1", "&Print...", "Ctrl+P", cmd(&TMainWin::Print1Click));
    file->AddSeparator();
    file->Add("Import1", "&Import...", "", cmd(&TMainWin::Import1Click));
    file->Add("Export1", "&Export...", "", cmd(&TMainWin::Export1Click));
    file->Add("Synchronize1", "S&ynchronize", "", cmd(&TMainWin::Synchronize1Click));
    file->Add("SyncSettings1", "Synchronization Se&ttings...", "", cmd(&TMainWin::SyncSettings1Click));
    file->AddSeparator();
    file->Add("Exit1", "E&xit", "Ctrl+Q", cmd(&TMainWin::Exit1Click));

    tk::MenuItem* edit = MainMenu1->Add("Edit1", "&Edit");
    // Opening the menu runs this handler, so the items are set for the present state before the
    // user chooses one. Image and View do the same.
    edit->OnClick = cmd(&TMainWin::Edit1Click);
    edit->Add("Find1", "&Find...", "Ctrl+F", cmd(&TMainWin::Find1Click));
    edit->Add("FindNext1", "Find &Next", "Ctrl+L", cmd(&TMainWin::FindNext1Click));
    edit->AddSeparator();
    edit->Add("ScheduleEvent1", "&Schedule Event...", "", cmd(&TMainWin::SheduleBtnClick));
    edit->AddSeparator();
    edit->Add("Preferences1", "&Preferences...", "", cmd(&TMainWin::Preferences1Click));

    tk::MenuItem* image = MainMenu1->Add("Image2", "&Image");
    image->OnClick = cmd(&TMainWin::Image2Click);
    image->Add("ChangeImage1", "&Change Image...", "", cmd(&TMainWin::ChangeImage1Click));
    image->Add("MyPhotographs1", "&My Photographs...", "", cmd(&TMainWin::MyPhotographs1Click));
    image->Add("ProgramPhotographs1", "&Use the Program's Photographs", "", cmd(&TMainWin::ProgramPhotographs1Click));
    image->AddSeparator();
    image->Add("NextImage1", "&Next Image...", "", cmd(&TMainWin::NextImage1Click));
    image->Add("PreviousImage1", "&Previous Image...", "", cmd(&TMainWin::PreviousImage1Click));
    image->AddSeparator();
    image->Add("SetWallPaper", "&Set Image As Wallpaper", "", cmd(&TMainWin::SetWallPaperClick));
    image->Add("RemoveWallpaper1", "&Remove Zelta Wallpaper", "", cmd(&TMainWin::RemoveWallpaper1Click));
    image->AddSeparator();
    // This item sits in the Image menu but belongs to ViewItems. UpdateMenus reaches it by name
    // through the whole main menu, so its place does not matter.
    image->Add("Puzzle1", "Pu&zzle...", "", cmd(&TMainWin::PuzzleBtnClick));

    tk::MenuItem* view = MainMenu1->Add("View1", "&View");
    view->OnClick = cmd(&TMainWin::View1Click);
    view->Add("ToDoList1", "&To Do List...", "Ctrl+T", cmd(&TMainWin::ToDoBtnClick));
    view->Add("AddressBook1", "&Address Book...", "Ctrl+A", cmd(&TMainWin::AddressBtnClick));
    view->AddSeparator();
    view->Add("Daily1", "&Daily...", "Ctrl+D", cmd(&TMainWin::DailyBtnClick));
    view->Add("Weekly1", "&Weekly...", "Ctrl+W", cmd(&TMainWin::WeeklyBtnClick));
    view->Add("Monthly1", "&Monthly...", "Ctrl+M", cmd(&TMainWin::MonthlyBtnClick));
    for (const TMainWinHooks::TViewItem& v : MainWinHooks().MoreViews) {
        // Copied out of the loop's entry so that the handler does not depend on MoreViews staying
        // unchanged.
        TToolWinKind kind = v.Kind;
        view->Add(v.Name, v.Caption, v.Shortcut, [this, kind](QWidget*) {
            Guarded([kind] { RunOpenCommand(kind); });
            Guarded([this] { UpdateMenus(); });
        });
    }
    view->AddSeparator();
    view->Add("Image1", "&Image", "Ctrl+I", cmd(&TMainWin::Image1Click));
    view->AddSeparator();
    view->Add("Description1", "De&scription...", "", cmd(&TMainWin::Description1Click));

    tk::MenuItem* help = MainMenu1->Add("Help1", "&Help");
    help->Add("Contents1", "&Contents", "F1", cmd(&TMainWin::Contents1Click));
    help->Add("SearchForHelpOn1", "&Search for Help On...", "", cmd(&TMainWin::SearchForHelpOn1Click));
    help->Add("HowToUseHelp1", "&How to Use Help", "", cmd(&TMainWin::HowToUseHelp1Click));
    help->AddSeparator();
    help->Add("AboutCDCalendar1", "&About CD Calendar...", "", cmd(&TMainWin::AboutCDCalendar1Click));
}

tk::MenuItem* TMainWin::Item(const std::string& name) const { return MainMenu1->Find(name); }

void TMainWin::FormCreate() {
    ChangeImageTo(0, [this] { FormResize(); });
    UpdateMenus();
}

void TMainWin::FormShow() { RefreshCatalog(); }

// Ends with UpdateMenus because the Next and Previous items depend on the number of files and on
// the current one's position among them.
void TMainWin::RefreshCatalog() {
    FileListBox->SetDirectory(PhotoDir());
    // Only photographs: the working image and the wallpaper copy do not count.
    for (const char* other : {"ZELTA.BMP", "ZELWALLP.BMP"}) {
        // The list is fetched again for each name, since a deletion shifts the positions after it.
        // For the same reason the loop stops at its first match.
        std::vector<std::string> items = FileListBox->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (tk::SameTextAscii(items[i], other)) {
                FileListBox->DeleteItem(static_cast<int>(i));
                break;
            }
    }
    UpdateMenus();
}

// Fits the window to the 3:2 shape and the screen, then places the toolbar and stretches the
// photograph anew. It serves both as the resize handler and as the step that shows a changed
// working image, so it must do its full work even when the size is the same.
void TMainWin::FormResize() {
    // SetClientSize and move below can bring further resize events; the flag makes those nested
    // calls return at once.
    if (ResizeInProgress || !WasCreated || WindowState() == tk::wsMinimized) return;
    ResizeInProgress = true;
    // A destructor does the clean-up so that it also happens when loading the image throws. A flag
    // left set would block every later resize.
    struct Done {
        ~Done() {
            tk::SetScreenCursor(tk::crDefault);
            ResizeInProgress = false;
        }
    } done;
    if (WindowState() != tk::wsMaximized && ClientWidth() > 0 && ClientHeight() > 0) {
        // The room for the client: the screen's free area less the frame and the menu bar.
        const QRect room = tk::WorkArea();
        // frameGeometry() includes the window's borders and width() does not, so the difference is
        // what the frame takes. With 1920 pixels of room and 16 of border, the client may be 1904
        // wide. The height also loses the menu bar, which is height() less ClientHeight().
        const int maxW = room.width() - (frameGeometry().width() - width());
        const int maxH = room.height() - (frameGeometry().height() - height()) - (height() - ClientHeight());
        // With a last width of 768, dragging the height from 512 to 600 gives a width of 600 * 768
        // / 512 = 900; dragging the width to 900 gives a height of 600. Either result then shrinks
        // if it exceeds the room.
        TClientSize s = AspectClientSize(ClientWidth(), ClientHeight(), LastClientWidth, maxW, maxH);
        if (s.Width != ClientWidth() || s.Height != ClientHeight()) SetClientSize(s.Width, s.Height);
        // Its frame inside the free area too.
        const QRect f = frameGeometry();
        // QRect::right() is the last column inside, hence the + 1. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow; a window wider
        // than the room is set to its left edge.
        const int x = std::clamp(f.x(), room.left(), std::max(room.left(), room.right() + 1 - f.width()));
        const int y = std::clamp(f.y(), room.top(), std::max(room.top(), room.bottom() + 1 - f.height()));
        if (x != f.x() || y != f.y()) move(x, y);
        // A window manager may give the frame its borders only after this resize
        // (they are off while maximised): look again once it has.
        QTimer::singleShot(100, this, [this] {
            // The conditions are tested when the timer fires, since the window may have been
            // maximised or minimised meanwhile. Passing this as the timer's context drops the call
            // if the window is destroyed first.
            if (!ResizeInProgress && WindowState() == tk::wsNormal && !tk::WorkArea().contains(frameGeometry()))
                GuardedFromSystem([this] { FormResize(); });
        });
    }
    // Taken after the correction, so the next resize is compared with the width the window really
    // got and not with the one the user dragged to.
    LastClientWidth = ClientWidth();
    tk::SetScreenCursor(tk::crHourGlass);
    // Keeps a margin of 8 pixels at the right: a client 768 wide and a toolbar 315 wide put its
    // left edge at 445.
    MainToolbar->SetBounds(ClientWidth() - MainToolbar->Width() - 8, 8, MainToolbar->Width(), MainToolbar->Height());
    update();

    // The source is read from the file at each resize. Stretching the picture in memory again and
    // again would lose detail with every change of size.
    std::string working = WorkingImageFile();
    tk::Bitmap source;
    if (tk::FileExists(working)) {
        source.LoadFromFile(working);
    } else if (!Image->Picture().Empty()) {
        // The working image went missing: write back the one in memory.
        source = Image->Picture();
        // The picture in memory has the size of the last stretch, so the file written here has
        // that size too and serves as the source from now on.
        source.SaveToFile(WorkingImageTarget());
    }
    if (!source.Empty() && ClientWidth() > 0 && ClientHeight() > 0) {
        PBitmap stretched = StretchedBitmap(source, ClientWidth(), ClientHeight());
        Image->SetPicture(*stretched);
    }
    // Called after Image has its new picture, so a hook that asks for BoardPicture gets the new
    // size.
    if (MainWinHooks().Resized) MainWinHooks().Resized();
}

// Paints from back to front: the photograph, or black when there is none, then what the hooks
// draw, then the bevel, which therefore stays visible at the edge.
void TMainWin::PaintClient(QPainter& p, const QRect& update) {
    tk::Canvas cv(p);
    // QRect's right and bottom are the last pixels inside, while the clip's are one past them,
    // hence the + 1.
    tk::Rect clip{update.left(), update.top(), update.right() + 1, update.bottom() + 1};
    const TMainWinHooks& h = MainWinHooks();
    if (!(h.CoversPhotograph && h.CoversPhotograph())) {
        if (!Image->Picture().Empty()) cv.Draw(0, 0, Image->Picture());
        else {
            cv.Brush = {tk::clBlack, tk::bsSolid};
            cv.FillRect({0, 0, ClientWidth(), ClientHeight()});
        }
    }
    if (h.PaintOver) h.PaintOver(cv, clip);
    BevelFrame(cv, 0, 0, ClientWidth(), ClientHeight(), -1, bfNoFill, tk::clBtnFace);
}

// The pointer leads into Image, whose picture FormResize replaces, so callers should ask again
// after a resize and not keep it.
const tk::Bitmap* TMainWin::BoardPicture() { return Image->Picture().Empty() ? nullptr : &Image->Picture(); }

void TMainWin::FormMouseDown(tk::TMouseButton button, int x, int y) {
    if (MainWinHooks().BoardMouseDown) MainWinHooks().BoardMouseDown(button, x, y);
}
void TMainWin::FormMouseMove(int x, int y) {
    if (MainWinHooks().BoardMouseMove) MainWinHooks().BoardMouseMove(x, y);
}
void TMainWin::FormMouseUp(tk::TMouseButton button, int x, int y) {
    if (MainWinHooks().BoardMouseUp) MainWinHooks().BoardMouseUp(button, x, y);
}

void TMainWin::RaiseInstance() {
    // Read before minimising, which changes the state; otherwise a maximised window would come
    // back at its normal size.
    bool maximized = WindowState() == tk::wsMaximized;
    showMinimized();
    if (maximized) showMaximized();
    else showNormal();
    raise();
    // The tool windows (the puzzle window while playing) stay in front of it.
    RaiseToolWindows();
    activateWindow();
}

// ---- Tool windows ------------------------------------------------------------

// What each spot opens is its install unit's (RunOpenCommand).
void TMainWin::ToDoBtnClick() { RunOpenCommand(twToDo); }
void TMainWin::AddressBtnClick() { RunOpenCommand(twAddress); }
void TMainWin::DailyBtnClick() { RunOpenCommand(twDaily); }
void TMainWin::WeeklyBtnClick() { RunOpenCommand(twWeekly); }
void TMainWin::MonthlyBtnClick() { RunOpenCommand(twMonthly); }

void TMainWin::PuzzleBtnClick() {
    // Without a registered puzzle window the click does nothing.
    if (!ToolWinClassRegistered(twPuzzle)) return;
    RunOpenCommand(twPuzzle);
}

void TMainWin::Image1Click() {
    // The hook must run while the tool windows are still open, as the next call closes them.
    if (MainWinHooks().BeforeViewImage) MainWinHooks().BeforeViewImage();
    CloseAllToolWins();
}

void TMainWin::ExitBtnClick() { Exit1Click(); }

void TMainWin::Exit1Click() {
    tk::SetScreenCursor(tk::crHourGlass);
    // Goes through the form's own closing, whose OnClose handler runs OnClosed.
    Close();
}

// ---- Dialog commands of later units ------------------------------------------

void TMainWin::SheduleBtnClick() {
    // The hook and the user data are tested here as well as in UpdateMenus, because an item's
    // enabled state dates from the last update and a click may come after things have changed. The
    // commands below follow the same rule.
    if (MainWinHooks().Schedule && UserData.DataValid) MainWinHooks().Schedule(*this);
}
void TMainWin::Print1Click() {
    if (MainWinHooks().Print && UserData.DataValid) MainWinHooks().Print(*this);
}
void TMainWin::Import1Click() {
    if (MainWinHooks().Import && UserData.DataValid) MainWinHooks().Import(*this);
}
void TMainWin::Export1Click() {
    if (MainWinHooks().Export && UserData.DataValid) MainWinHooks().Export(*this);
}
void TMainWin::Synchronize1Click() {
    if (MainWinHooks().Synchronize && UserData.DataValid) MainWinHooks().Synchronize(*this);
}
void TMainWin::SyncSettings1Click() {
    if (MainWinHooks().SyncSettings && UserData.DataValid) MainWinHooks().SyncSettings(*this);
}
void TMainWin::Find1Click() {
    if (MainWinHooks().Find && UserData.DataValid) MainWinHooks().Find(*this);
}
void TMainWin::FindNext1Click() {
    // With no search text there is nothing to repeat, so the command does nothing.
    if (MainWinHooks().FindNext && UserData.DataValid && !UserData.Find.FindText.empty())
        MainWinHooks().FindNext(*this);
}
void TMainWin::Preferences1Click() {
    if (MainWinHooks().Preferences && UserData.DataValid) MainWinHooks().Preferences(*this);
}

// ---- Menus opening -------------------------------------------------------------

std::vector<std::string> TMainWin::Catalog() const { return FileListBox->Items(); }

// Gives -1 when the current photograph is not in the list.
int TMainWin::CurrentCatalogIndex() const { return CatalogIndexOf(Catalog(), CurrentImageFile()); }

// Gathers the present state, lets ComputeMenuState decide, and applies the result to the menu
// items and the toolbar. The import, export and synchronisation items and the program's
// photographs are decided here directly. Call it after changing anything the inputs depend on.
void TMainWin::UpdateMenus() {
    TMenuInputs in;
    in.UserLoaded = UserData.DataValid;
    in.FindText = UserData.Find.FindText.str();
    for (int k = 0; k < ToolWinKindCount; ++k) {
        in.ToolWinOpen[k] = ToolWinExists(static_cast<TToolWinKind>(k));
        in.ToolWinAvailable[k] = ToolWinClassRegistered(static_cast<TToolWinKind>(k));
    }
    in.CatalogCount = FileListBox->Count();
    in.CatalogIndex = CurrentCatalogIndex();
    in.WallPaper = CurrentWallpaper();
    const TMainWinHooks& h = MainWinHooks();
    in.HaveSchedule = static_cast<bool>(h.Schedule);
    // Find and Find Next count as one feature: if either hook is empty, both are treated as
    // absent.
    in.HaveFind = static_cast<bool>(h.Find) && static_cast<bool>(h.FindNext);
    in.HavePreferences = static_cast<bool>(h.Preferences);
    in.HavePrint = static_cast<bool>(h.Print);
    TMenuState s = ComputeMenuState(in);

    Item("Print1")->SetEnabled(s.PrintEnabled);
    Item("Import1")->SetEnabled(in.UserLoaded && h.Import);
    Item("Export1")->SetEnabled(in.UserLoaded && h.Export);
    Item("Synchronize1")->SetEnabled(in.UserLoaded && h.Synchronize);
    Item("SyncSettings1")->SetEnabled(in.UserLoaded && h.SyncSettings);
    Item("Find1")->SetEnabled(s.FindEnabled);
    Item("FindNext1")->SetEnabled(s.FindNextEnabled);
    Item("ScheduleEvent1")->SetEnabled(s.ScheduleEnabled);
    Item("Preferences1")->SetEnabled(s.PreferencesEnabled);
    Item("NextImage1")->SetEnabled(s.NextImageEnabled);
    Item("PreviousImage1")->SetEnabled(s.PreviousImageEnabled);
    Item("RemoveWallpaper1")->SetEnabled(s.RemoveWallpaperEnabled);
    Item("ProgramPhotographs1")->SetEnabled(OwnPhotosChosen());
    for (int k = 0; k < ToolWinKindCount; ++k) {
        Item(ViewItems[k])->SetEnabled(s.ViewEnabled[k]);
        // The puzzle item is enabled with the others but gets no check mark.
        if (k != twPuzzle) Item(ViewItems[k])->SetChecked(s.ViewChecked[k]);
    }
    for (const TMainWinHooks::TViewItem& v : MainWinHooks().MoreViews)
        if (tk::MenuItem* item = Item(v.Name)) {
            item->SetEnabled(s.ViewEnabled[v.Kind]);
            item->SetChecked(s.ViewChecked[v.Kind]);
        }
    DrawToolbarPicture(s);
}

void TMainWin::DrawToolbarPicture(const TMenuState& s) {
    // In the order of Spots, not of the tool window kinds. Exit is enabled in every state.
    std::array<bool, 8> enabled = {s.ViewEnabled[twToDo],  s.ViewEnabled[twAddress], s.ScheduleEnabled,
                                   s.ViewEnabled[twPuzzle], s.ViewEnabled[twDaily],  s.ViewEnabled[twWeekly],
                                   s.ViewEnabled[twMonthly], true};
    tk::Label* labels[8] = {ToDoBtn, AddressBtn, ScheduleBtn, PuzzleBtn, DailyBtn, WeeklyBtn, MonthlyBtn, ExtBtn};
    for (int i = 0; i < 8; ++i) labels[i]->SetEnabled(enabled[i]);
    // Skips the redraw when no button has changed. ToolbarEnabled starts all false while Exit is
    // true here, so the first call gets past this test and draws.
    if (enabled == ToolbarEnabled && !Image3->Picture().Empty()) return;
    ToolbarEnabled = enabled;
    // A disabled button is drawn faded, so the picture does not promise what a click will not do.
    tk::Bitmap pic = ToolbarPicture;
    QImage& img = pic.Image();
    {
        // The inner block ends the painter before the image is handed on. A veil of alpha 150
        // turns a black pixel to grey 150 and leaves white as it is.
        QPainter p(&img);
        for (int i = 0; i < 8; ++i)
            if (!enabled[i]) p.fillRect(SpotPart(i), QColor(255, 255, 255, 150));
    }
    Image3->SetPicture(pic);
}

void TMainWin::Edit1Click() { UpdateMenus(); }
void TMainWin::View1Click() { UpdateMenus(); }
void TMainWin::Image2Click() { UpdateMenus(); }

// ---- Image menu ------------------------------------------------------------------

void TMainWin::ChangeImage(int n) {
    // FormResize is passed as the step that loads and stretches the working image; UpdateMenus
    // comes last because Next and Previous depend on the photograph now current.
    ChangeImageTo(n, [this] { FormResize(); });
    update();
    UpdateMenus();
}

void TMainWin::ChangeImage1Click() {
    TSelImgDlg dlg;
    // A nonzero flag means that the dialog could not load its images, so an error is shown in
    // place of an empty choice.
    if (dlg.LoadFlag != 0) {
        tk::MessageDlg(ImagesMissingText, tk::mtError, tk::mbOK);
        return;
    }
    dlg.Selected = static_cast<uint16_t>(CurrentPhotoNumber());
    // OK with nothing selected leaves Selected at 0 and changes nothing.
    if (dlg.ShowModal() == tk::mrOk && dlg.Selected != 0) ChangeImage(dlg.Selected);
}

void TMainWin::MyPhotographs1Click() {
    MyPhotographsCommand([this] {
        // The catalogue is read first, because ChangeImage updates the menus from the current
        // photograph's position in it.
        RefreshCatalog();
        ChangeImage(0);
    });
}

void TMainWin::ProgramPhotographs1Click() {
    ProgramPhotographsCommand([this] {
        RefreshCatalog();
        // Back to the installation's photograph of the same number.
        ChangeImage(CurrentPhotoNumber());
    });
    UpdateMenus();
}

void TMainWin::NextImage1Click() { ChangeImage(CurrentPhotoNumber() + 1); }

void TMainWin::PreviousImage1Click() {
    int n = CurrentPhotoNumber();
    // Stops at the first photograph: from 5 it goes to 4, from 1 it stays at 1.
    ChangeImage(n > 1 ? n - 1 : 1);
}

void TMainWin::SetWallPaperClick() {
    SetZeltaWallpaper();
    UpdateMenus();
}

void TMainWin::RemoveWallpaper1Click() {
    RemoveZeltaWallpaper();
    UpdateMenus();
}

void TMainWin::Description1Click() {
    TImgScriptDlg dlg;
    dlg.Number = static_cast<uint8_t>(CurrentPhotoNumber());
    dlg.ShowModal();
}

// ---- Help ----------------------------------------------------------------------

void TMainWin::Contents1Click() { tk::WinHelp(tk::ProgramFile("zelta.hlp"), tk::HELP_CONTENTS); }
void TMainWin::SearchForHelpOn1Click() { tk::WinHelp(tk::ProgramFile("zelta.hlp"), tk::HELP_PARTIALKEY); }
void TMainWin::HowToUseHelp1Click() { tk::WinHelp(tk::ProgramFile("zelta.hlp"), tk::HELP_HELPONHELP); }

void TMainWin::AboutCDCalendar1Click() {
    if (MainWinHooks().About) MainWinHooks().About(*this);
}

// ---- Timer -------------------------------------------------------------------------

void TMainWin::TimerTimer() {
    // The week check and the reminders both work on the user's data, so a tick before it is loaded
    // does nothing.
    if (!UserData.DataValid) return;
    // On Yes the week's number is the photograph's number: week 12 shows photograph 12. The
    // catalogue position counts from 0, so that photograph is already current at position 11.
    WeeklyImageCheck(UserData, NowStamp(), CurrentCatalogIndex(), [this](int w) { ChangeImage(w); });
    if (MainWinHooks().CheckAlarms) MainWinHooks().CheckAlarms(*this);
    // At midnight the views draw again: today's marks move, and a view that
    // showed the old today's page goes on to the new one.
    const TDateStamp today = std::floor(TodayStamp());
    // LastToday is 0 until the first tick, which therefore only records the day. The test is for a
    // different day, not a later one, so setting the clock back redraws the views too.
    if (LastToday != 0.0 && today != LastToday) RefreshViews(rmEvents, UserData);
    LastToday = today;
}

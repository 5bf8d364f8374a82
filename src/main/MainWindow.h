#pragma once
// The main window: the current photograph over the whole client area, the
// picture toolbar in the top right corner, the menus that reach every command,
// and the 3-second timer of the weekly photograph check and the reminders.
// Commands whose windows come with their own units are hooks that those units
// fill in; until then their menu items and toolbar spots are disabled.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "main/MainRules.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/Lists.h"
#include "toolkit/ui/Menus.h"
#include "toolkit/ui/StdCtrls.h"
#include "windows/ToolWins.h"

class TMainWin;

// What the subsystems add to the main window; each install unit fills its part.
struct TMainWinHooks {
    std::function<void(TMainWin&)> Schedule;     // SheduleBtnClick
    std::function<void(TMainWin&)> Find;         // Find1Click
    std::function<void(TMainWin&)> FindNext;     // FindNext1Click
    std::function<void(TMainWin&)> Preferences;  // Preferences1Click
    std::function<void(TMainWin&)> Print;        // Print1Click
    std::function<void(TMainWin&)> Import, Export; // File › Import..., Export...
    std::function<void(TMainWin&)> Synchronize, SyncSettings; // File › Synchronize, Synchronization Settings...
    std::function<void(TMainWin&)> CheckAlarms;  // the timer's reminder check
    std::function<void(TMainWin&)> About;        // Help › About
    // What is drawn and played on the photograph (the puzzle's cut lines and board).
    std::function<bool()> CoversPhotograph;      // nothing of the photograph is drawn
    std::function<void(tk::Canvas&, const tk::Rect& clip)> PaintOver;
    std::function<void(tk::TMouseButton, int x, int y)> BoardMouseDown, BoardMouseUp;
    std::function<void(int x, int y)> BoardMouseMove;
    std::function<void()> Resized;               // after the photograph was stretched anew
    std::function<void()> BeforeViewImage;       // View › Image, before the tool windows close
    // The main window was made / is about to go.
    std::function<void(TMainWin&)> Created, Destroying;
    // The View menu's slot after the views: a further tool window's item, added by
    // its install unit before the main window is made. It runs the kind's open
    // command and is enabled and checked as the views' items are.
    struct TViewItem {
        std::string Name, Caption, Shortcut;
        TToolWinKind Kind;
    };
    std::vector<TViewItem> MoreViews;
};
TMainWinHooks& MainWinHooks();

namespace tk {
class Built;
}

class TMainWin : public tk::Form {
public:
    TMainWin();
    ~TMainWin() override;

    tk::Image* Image;          // the working image at the client size (never shown as a control)
    tk::Panel* MainToolbar;
    tk::Image* Image3;
    tk::Label *ToDoBtn, *AddressBtn, *ScheduleBtn, *PuzzleBtn, *DailyBtn, *WeeklyBtn, *MonthlyBtn, *ExtBtn;
    tk::FileListBox* FileListBox;
    tk::MainMenu* MainMenu1;
    tk::Timer* Timer;
    TDateStamp LastToday = 0.0; // the day of the timer's last tick

    // The run's search range of the Find dialog.
    TDateStamp FindFrom = 0, FindTo = 0;
    bool FindInRange = false;

    void FormCreate();
    void FormShow();
    // Reads the photographs in use (the user's own set or the program's) anew.
    void RefreshCatalog();
    void FormResize();
    void FormMouseDown(tk::TMouseButton button, int x, int y);
    void FormMouseMove(int x, int y);
    void FormMouseUp(tk::TMouseButton button, int x, int y);
    // Minimises and restores the program, which brings it to the front with its
    // tool windows above it.
    void RaiseInstance();

    void ToDoBtnClick();
    void AddressBtnClick();
    void SheduleBtnClick();
    void PuzzleBtnClick();
    void DailyBtnClick();
    void WeeklyBtnClick();
    void MonthlyBtnClick();
    void ExitBtnClick();
    void Image1Click();

    void Print1Click();
    void Import1Click();
    void Export1Click();
    void Synchronize1Click();
    void SyncSettings1Click();
    void Exit1Click();
    void Edit1Click();
    void Find1Click();
    void FindNext1Click();
    void Preferences1Click();
    void Image2Click();
    void ChangeImage1Click();
    void MyPhotographs1Click();
    void ProgramPhotographs1Click();
    void NextImage1Click();
    void PreviousImage1Click();
    void SetWallPaperClick();
    void RemoveWallpaper1Click();
    void View1Click();
    void Description1Click();
    void Contents1Click();
    void SearchForHelpOn1Click();
    void HowToUseHelp1Click();
    void AboutCDCalendar1Click();
    void TimerTimer();

    // The photographs of the catalogue (FileListBox) and the current one's place.
    std::vector<std::string> Catalog() const;
    int CurrentCatalogIndex() const;
    // Enables and checks every menu item and toolbar spot for the present state.
    void UpdateMenus();
    tk::MenuItem* Item(const std::string& name) const;

    // Runs when the window has closed (the program then ends).
    std::function<void()> OnClosed;

    // The photograph stretched to the window; null when there is none.
    const tk::Bitmap* BoardPicture();

protected:
    void PaintClient(QPainter& p, const QRect& update) override;

private:
    void BuildMenus();
    void BindToolbar(const tk::Built& b);
    void ChangeImage(int n);
    void DrawToolbarPicture(const TMenuState& s);
    int LastClientWidth = 0;
    bool WasCreated = false;
    tk::Bitmap ToolbarPicture;
    std::array<bool, 8> ToolbarEnabled{};
};

// The program's main window while it exists.
TMainWin* MainWin();
// True while a resize of the main window is in progress.
extern bool ResizeInProgress;

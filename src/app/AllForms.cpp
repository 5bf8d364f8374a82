/*
 * Builds a table that pairs each form's class name with a function that constructs it. A caller
 * walks the table or searches it by ClassName, then calls Make to get a new form that it owns.
 * Filling the table constructs no form, so a constructor's work and its failures come only with
 * the Make call.
 */
#include "app/AllForms.h"

#include "app/AboutDialog.h"
#include "app/Logo.h"
#include "app/ProgressWindow.h"
#include "app/UserDialog.h"
#include "main/DescriptionDialog.h"
#include "main/MainWindow.h"
#include "main/SelectImageDialog.h"
#include "windows/MessageWindow.h"

// One paragraph of includes per subsystem.

// scheduler
#include "scheduler/CheckMarksForm.h"
#include "scheduler/IconPicker.h"
#include "scheduler/IconsForm.h"
#include "scheduler/RecurringDialog.h"
#include "scheduler/ReminderWindow.h"
#include "scheduler/ScheduleDialog.h"
#include "scheduler/SelectDateDialog.h"
#include "scheduler/SelectEventDialog.h"

// views
#include "views/DailyWindow.h"
#include "views/MonthlyWindow.h"
#include "views/WeeklyWindow.h"

// todo
#include "todo/ToDoItemDialog.h"
#include "todo/ToDoWindow.h"

// address
#include "address/AddressWindow.h"
#include "address/PersonDialog.h"
#include "address/SortDialog.h"

// edit menu
#include "calendar/FindDialog.h"
#include "calendar/PreferencesDialog.h"

// puzzle
#include "puzzle/CutNumDialog.h"
#include "puzzle/PuzzleWindow.h"

// print
#include "print/PrintDialog.h"

// interchange


namespace {
// T must derive from tk::Form and be constructible without arguments; default arguments count, so
// TAddressWin is made on the global UserData and TAboutBoxDlg with a null parent. The name is
// passed separately because the template does not derive it from T: renaming a class means
// changing both.
template <class T>
TFormMaker Maker(const char* name) {
    // The lambda captures nothing, so an entry can be copied freely and each call gives a separate
    // form.
    return {name, [] { return std::unique_ptr<tk::Form>(new T()); }};
}
} // namespace

const std::vector<TFormMaker>& AllForms() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls get the same table.
    static const std::vector<TFormMaker> forms = {
        Maker<TUserIdDlg>("TUserIdDlg"),
        Maker<TLogo>("TLogo"),
        Maker<TSelImgDlg>("TSelImgDlg"),
        Maker<TImgScriptDlg>("TImgScriptDlg"),
        Maker<TAboutBoxDlg>("TAboutBoxDlg"),
        Maker<TMsgWin>("TMsgWin"),
        Maker<TProgressWin>("TProgressWin"),
        Maker<TMainWin>("TMainWin"),
        // New windows: one line each, in the paragraph of their subsystem.

        // scheduler
        Maker<TScheduleDlg>("TScheduleDlg"),
        Maker<TRecurringDlg>("TRecurringDlg"),
        Maker<TEvMsg>("TEvMsg"),
        Maker<TSelIco>("TSelIco"),
        Maker<TIconsForm>("TIconsForm"),
        Maker<TViewEvent>("TViewEvent"),
        Maker<TSelectEventDlg>("TSelectEventDlg"),
        Maker<TSelDateDlg>("TSelDateDlg"),

        // views
        Maker<TDailyWin>("TDailyWin"),
        Maker<TWeeklyWin>("TWeeklyWin"),
        Maker<TMonthlyWin>("TMonthlyWin"),

        // todo
        Maker<TToDoWin>("TToDoWin"),
        Maker<TToDoItemDlg>("TToDoItemDlg"),

        // address
        Maker<TAddressWin>("TAddressWin"),
        Maker<TPersonDlg>("TPersonDlg"),
        Maker<TSortDlg>("TSortDlg"),

        // edit menu
        Maker<TFind_Dlg>("TFind_Dlg"),
        Maker<TPreferencesDlg>("TPreferencesDlg"),

        // puzzle
        Maker<TPuzzleWin>("TPuzzleWin"),
        Maker<TCutNumDlg>("TCutNumDlg"),

        // print
        Maker<TPrint_Dlg>("TPrint_Dlg"),

        // interchange

    };
    return forms;
}

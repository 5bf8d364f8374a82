/*
 * Runs the Find commands: asks for a text, the lists to search and a date range, then searches and
 * opens the record that matched. FindCommand gives the dialog copies of data.Find and the range,
 * and takes them back only on OK. The search position stays in data.Find, where FindNextCommand
 * carries on from it. Both commands end in ShowFindMatch, which passes over events outside the
 * range.
 */
#include "calendar/FindDialog.h"

#include "calendar/Events.h"
#include "calendar/Search.h"
#include "scheduler/EventOpener.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/ui/FormDesc.h"
#include "windows/ToolWins.h"

namespace {
namespace d = tk::desc;

// The text of a date field in which nothing was typed: the mask keeps its slashes and puts a space
// for each missing digit.
constexpr const char* BlankDate = "  /  /  ";

// The constructor looks the controls up by these names, so a name changed here must change there
// too.
const tk::FormDesc& FindDesc() {
    static const tk::FormDesc desc{
        .Name = "Find_Dlg",
        .Caption = "Find",
        .ClientWidth = 329,
        .ClientHeight = 152,
        .Position = tk::poScreenCenter,
        .ActiveControl = "EdFind",
        .Controls = {
            d::Label("Label1").At(12, 13).Text("&Find:").FocusControl("EdFind"),
            d::Edit("EdFind").At(48, 10, 178, 20).MaxLength(31),
            d::Panel("Panel1").At(16, 71, 299, 67).Bevel(tk::bvLowered),
            d::CheckBox("ToDoBtn").In("Panel1").At(12, 6, 130, 18).Text("&To Do List"),
            d::CheckBox("AddressBtn").In("Panel1").At(12, 24, 130, 18).Text("&Address Book"),
            d::CheckBox("SchedulerBtn").In("Panel1").At(12, 42, 130, 18).Text("&Scheduler"),
            d::Label("Label2").In("Panel1").At(186, 14).Text("F&rom:").FocusControl("EdFrom"),
            d::MaskEdit("EdFrom").In("Panel1").At(223, 11, 61, 20).Mask("!99/99/99;1; "),
            d::Label("Label3").In("Panel1").At(186, 39).Text("T&o:").FocusControl("EdTo"),
            d::MaskEdit("EdTo").In("Panel1").At(223, 36, 61, 20).Mask("!99/99/99;1; "),
            d::BitBtn("OKBtn").At(235, 9, 79, 24).ButtonKind(tk::bkOK),
            d::BitBtn("CancelBtn").At(235, 36, 79, 24).ButtonKind(tk::bkCancel),
        }};
    return desc;
}

void Warn(const char* text) { tk::MessageDlg(text, tk::mtWarning, tk::mbOK); }

} // namespace

TFind_Dlg::TFind_Dlg() {
    const tk::Built b = tk::BuildForm(*this, FindDesc());
    Label1 = b.Get<tk::Label>("Label1");
    EdFind = b.Get<tk::Edit>("EdFind");
    Panel1 = b.Get<tk::Panel>("Panel1");
    ToDoBtn = b.Get<tk::CheckBox>("ToDoBtn");
    AddressBtn = b.Get<tk::CheckBox>("AddressBtn");
    SchedulerBtn = b.Get<tk::CheckBox>("SchedulerBtn");
    Label2 = b.Get<tk::Label>("Label2");
    Label3 = b.Get<tk::Label>("Label3");
    EdFrom = b.Get<tk::MaskEdit>("EdFrom");
    EdTo = b.Get<tk::MaskEdit>("EdTo");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");

    SchedulerBtn->OnClick = [this](QWidget*) { SchedulerBtnClick(); };
    OKBtn->OnClick = [this](QWidget*) { OKBtnClick(); };
    OnShow = [this](QWidget*) { FormShow(); };
    OnHide = [this](QWidget*) { DateFormat.reset(); };
    From = To = TodayStamp();
    Created();
}

TFind_Dlg::~TFind_Dlg() = default;

void TFind_Dlg::FormShow() {
    // The test keeps one scope if the form is shown again without being hidden, since an
    // assignment would make the second scope before dropping the first.
    if (!DateFormat) DateFormat = std::make_unique<TMonthDayYearScope>();
    EdFrom->SetText(BlankDate);
    EdTo->SetText(BlankDate);
    // Every new search starts from the beginning.
    Find.MatchKind = 0;
    Find.MatchIndex = 0;
    Find.MatchField = 0;
    EdFind->SetText(tk::AnsiToUtf8(Find.FindText.view()));
    ToDoBtn->SetChecked(Find.Scope & fsToDo);
    AddressBtn->SetChecked(Find.Scope & fsAddress);
    SchedulerBtn->SetChecked(Find.Scope & fsEvents);
    if (InRange) {
        EdFrom->SetText(FormatStamp(From, "mm/dd/yy"));
        EdTo->SetText(FormatStamp(To, "mm/dd/yy"));
    }
    SchedulerBtnClick();
}

void TFind_Dlg::SchedulerBtnClick() {
    EdFrom->SetEnabled(SchedulerBtn->Checked());
    EdTo->SetEnabled(SchedulerBtn->Checked());
}

void TFind_Dlg::OKBtnClick() {
    Find.FindText = tk::Utf8ToAnsi(EdFind->Text());
    Find.Scope = static_cast<uint8_t>((ToDoBtn->Checked() ? fsToDo : 0) | (AddressBtn->Checked() ? fsAddress : 0) |
                                      (SchedulerBtn->Checked() ? fsEvents : 0));
    // Without the scheduler the date fields are not read, and the earlier range stays as it was.
    if (!SchedulerBtn->Checked()) return;
    const bool fromBlank = EdFrom->Text() == BlankDate, toBlank = EdTo->Text() == BlankDate;
    if (fromBlank && toBlank) {
        InRange = false;
        return;
    }
    // Working copies, so that a rejected date leaves From, To and InRange alone.
    TDateStamp from = From, to = To;
    try {
        if (!fromBlank) from = ParseDate(EdFrom->Text());
        if (!toBlank) to = ParseDate(EdTo->Text());
    } catch (const EConvertError&) {
        Warn("Incorrect dates in \"From\" and \"To\" fields!");
        SetModalResult(0);
        return;
    }
    // One date alone makes a range one unit long: From 100 gives 100 to 101, To 100 gives 99 to
    // 100. Both blank has returned above, so at most one of these lines runs.
    if (toBlank) to = from + 1;
    if (fromBlank) from = to - 1;
    if (from > to) {
        Warn("\"From\" date must be less than \"To\" date!");
        SetModalResult(0);
        return;
    }
    InRange = true;
    From = from;
    To = to;
}

void ShowFindMatch(TUserData& data, const TFindRange& range, bool first) {
    TFindState& f = data.Find;
    // FindNextMatch moves f on, so the loop ends at an event inside the range or when the kind is
    // no longer mkEvent. Events are the last kind, so then nothing is left and the warning has
    // been shown. If events 3 and 7 match and only 7 occurs in the range, 7 is opened.
    if (f.MatchKind == mkEvent && range.InRange)
        while (f.MatchKind == mkEvent && !EventOccursIn(data, f.MatchIndex, range.From, range.To))
            FindNextMatch(data, first);
    switch (f.MatchKind) {
    case mkToDo: ShowRecord(twToDo, f.MatchIndex); break;
    case mkAddress: ShowRecord(twAddress, f.MatchIndex); break;
    case mkEvent: EditEvent(data, f.MatchIndex); break;
    default: break;
    }
}

void FindCommand(TUserData& data, TFindRange& range) {
    TFind_Dlg dlg;
    dlg.Find = data.Find;
    dlg.From = range.From;
    dlg.To = range.To;
    dlg.InRange = range.InRange;
    if (dlg.ShowModal() != tk::mrOk) return;
    data.Find = dlg.Find;
    range = {dlg.From, dlg.To, dlg.InRange};
    // FormShow set the kind to mkNone, from which FindNextMatch goes to the first list in scope.
    FindNextMatch(data, true);
    ShowFindMatch(data, range, true);
}

// Once the matches have run out the kind is mkNone, so the next call starts again at the first
// list in scope.
void FindNextCommand(TUserData& data, const TFindRange& range) {
    FindNextMatch(data, false);
    ShowFindMatch(data, range, false);
}

/*
 * Shows a modal list from which one event is chosen. The constructor builds the form, finds its
 * controls by name and ties a double-click on the list to the same result that OK gives. No lines
 * are added here: EventList is filled and read from outside.
 */
#include "scheduler/SelectEventDialog.h"

#include "art/Art.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

tk::FormDesc SelectEventDesc() {
    return {
        .Name = "SelectEventDlg",
        .Caption = "Choose Event",
        .ClientWidth = 340,
        .ClientHeight = 218,
        .BorderStyle = tk::bsDialog,
        .Position = tk::poScreenCenter,
        .Font = tk::DefaultFont(),
        .ActiveControl = "OKBtn",
        .Controls =
            {
                d::Image("Image1").At(0, 0, 1, 1).Picture(art::PaletteImage),
                d::Label("SrcLabel").At(8, 8).Text("Events:").Bold().FocusControl("EventList"),
                d::ListBox("EventList").At(8, 24, 241, 185).Bold().ItemHeight(13).TabOrder(0),
                d::BitBtn("OKBtn").At(258, 20, 77, 27).ButtonKind(tk::bkOK).Default().TabOrder(1),
                d::BitBtn("CancelBtn").At(258, 54, 77, 27).ButtonKind(tk::bkCancel).TabOrder(2),
            },
    };
}

} // namespace

TSelectEventDlg::TSelectEventDlg() {
    tk::Built b = tk::BuildForm(*this, SelectEventDesc());
    Image1 = b.Get<tk::Image>("Image1");
    SrcLabel = b.Get<tk::Label>("SrcLabel");
    EventList = b.Get<tk::ListBox>("EventList");
    OKBtn = b.Get<tk::BitBtn>("OKBtn");
    CancelBtn = b.Get<tk::BitBtn>("CancelBtn");
    EventList->OnDblClick = [this](QWidget*) { EventListDblClick(); };
    Created();
}

void TSelectEventDlg::EventListDblClick() {
    // ItemIndex is below zero when no line is selected, as in an empty list; a double-click then
    // leaves the dialog open.
    if (EventList->ItemIndex() >= 0) SetModalResult(tk::mrOk);
}

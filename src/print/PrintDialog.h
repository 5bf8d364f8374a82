#pragma once
// The Print dialog: which documents, for which date, on which organizer size,
// and on which printer.
#include "dates/Dates.h"
#include "print/PrintPages.h"
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TPrint_Dlg : public tk::Form {
public:
    TPrint_Dlg();

    tk::Label *Label1, *PrinterType, *Label3, *Label4;
    tk::Edit* EdDate;
    tk::Button* SelDateBtn;
    tk::Panel *Panel1, *Panel2;
    tk::CheckBox *ToDoBtn, *AddressBtn, *DailyBtn, *WeeklyBtn, *MonthlyBtn;
    tk::RadioButton *Format1Btn, *Format2Btn, *Format3Btn;
    tk::BitBtn *OkBtn, *CancelBtn, *PrinterBtn;

    // The chosen date (date only) and the rectangle of the chosen organizer size.
    TDateStamp Date = 0;
    TPageRect PageRect;

    void FormCreate();
    void FormShow();
    void ToDoBtnClick();
    void SelDateBtnClick();
    void PrinterBtnClick();
    void OkBtnClick();

private:
    void ShowDate();
    // Prints the ticked documents; false after a printer error.
    // False when a job failed; a PDF file that could not be written says why in fileError.
    bool PrintTicked(std::string* fileError = nullptr);
};

#pragma once
// The printed documents: the to-do list and the address book typeset line by
// line, and the calendar views' pictures stretched onto the page. Each prints as
// one job on the given printer; a printer failure raises tk::EPrinterError.
#include "data/UserData.h"
#include "dates/Dates.h"
#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Printer.h"
#include "windows/ToolWins.h"

#include <functional>

// The page rectangle in 0.01-inch units, already moved in: the frame of a
// portrait page goes from (L, -T) to (R, -B), a landscape picture from (L, -T) to (B, -R).
struct TPageRect {
    int L = 0, T = 0, R = 0, B = 0;
    friend bool operator==(const TPageRect&, const TPageRect&) = default;
};

// The organizer sizes: 0 = 8½ x 11, 1 = 5½ x 8½, 2 = 3¾ x 6½.
constexpr int OrganizerSizeCount = 3;
TPageRect OrganizerRect(int size);

// Nothing is printed for an empty list or book.
void PrintToDoList(tk::Printer& printer, const TUserData& data, const TPageRect& r);
void PrintAddressBook(tk::Printer& printer, const TUserData& data, const TPageRect& r);
// Daily pages print in portrait onto the portrait rectangle (so do the list and the book);
// weekly and monthly pages in landscape onto the landscape rectangle (the printer
// goes back to portrait afterwards, also after a failure).
void PrintViewPage(tk::Printer& printer, TToolWinKind view, const tk::Bitmap& picture, const TPageRect& r);

// The picture of a calendar view on a date in its black-and-white print face.
using TViewPictureSource = std::function<tk::Bitmap(TToolWinKind view, TDateStamp date)>;
// Set at start-up once the views can give their print faces (empty: they cannot).
TViewPictureSource& ViewPictureSource();

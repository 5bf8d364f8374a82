#pragma once
// Small pieces the three calendar views share.
#include <string>

#include "toolkit/ui/Bitmap.h"
#include "toolkit/ui/Canvas.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/FormDesc.h"

namespace tk {
class Image;
}

// The font of the slot lines.
tk::TFont ViewLineFont();
// A small picture of a page in black and white for printing: light pixels white,
// the rest black, so that it prints as a drawing and not as a light patch.
tk::Bitmap PrintInk(const tk::Bitmap& picture);
// The picture in print ink while printing, as it is otherwise.
inline tk::Bitmap InkWhen(bool printing, const tk::Bitmap& picture) {
    return printing ? PrintInk(picture) : picture;
}
// Puts a page's black-and-white copy (printCopy) in place of its background for
// printing and back again; `kept` holds the screen background meanwhile.
void SwapPageForPrint(tk::Image* page, const tk::Image* printCopy, tk::Image* kept, bool printing);
// The start of a view's description: a borderless stay-on-top page of w x h
// with its background image `pageName` drawn by page(false), the hidden print
// copy "TmpImage" drawn by page(true) and "TmpImage1" that keeps the screen
// background while printing.
tk::FormDesc ViewPageDesc(std::string name, std::string caption, int w, int h, const std::string& pageName,
                          tk::Bitmap (*page)(bool printing));
// Runs an operation with the hourglass cursor.
template <class F>
void WithHourGlass(F&& f);

#include "toolkit/core/Dialogs.h"
template <class F>
void WithHourGlass(F&& f) {
    tk::SetScreenCursor(tk::crHourGlass);
    f();
    tk::SetScreenCursor(tk::crDefault);
}

/*
 * Builds one form holding the four to-do marks as hidden images and hands out the same instance on
 * each call. The form description names the images, and the constructor fetches them by those
 * names, so the two lists must agree.
 */
#include "scheduler/CheckMarksForm.h"

#include <QCoreApplication>

#include "art/Art.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

tk::FormDesc ViewEventDesc() {
    auto mark = [](const char* name, int left, art::Mark m) {
        return d::Image(name).At(left, 0, 9, 9).Picture([m] { return art::CheckMark(m); }).Hidden();
    };
    return {.Name = "ViewEvent",
            .Caption = "ViewEvent",
            .ClientWidth = 40,
            .ClientHeight = 9,
            .Controls = {mark("Check", 0, art::Mark::Check), mark("TaskCheck", 10, art::Mark::TaskCheck),
                         mark("Box", 20, art::Mark::Box), mark("TaskBox", 30, art::Mark::TaskBox)}};
}

TViewEvent* TheViewEvent = nullptr;

} // namespace

TViewEvent::TViewEvent() {
    tk::Built b = tk::BuildForm(*this, ViewEventDesc());
    Check = b.Get<tk::Image>("Check");
    TaskCheck = b.Get<tk::Image>("TaskCheck");
    Box = b.Get<tk::Image>("Box");
    TaskBox = b.Get<tk::Image>("TaskBox");
    Created();
}

// The post routine runs while the Qt application object is being destroyed, so the form is deleted
// then and not during static destruction. Clearing the pointer keeps it from dangling.
TViewEvent& ViewEvent() {
    if (!TheViewEvent) {
        TheViewEvent = new TViewEvent();
        qAddPostRoutine([] {
            delete TheViewEvent;
            TheViewEvent = nullptr;
        });
    }
    return *TheViewEvent;
}

/*
 * Builds one form of 33 pictures in a row and hands them out by number. The pointer table is
 * filled by name, so both loops must agree on names and count.
 */
#include "scheduler/IconsForm.h"

#include <QCoreApplication>

#include "art/Art.h"
#include "toolkit/ui/FormDesc.h"

namespace d = tk::desc;

namespace {

tk::FormDesc IconsDesc() {
    tk::FormDesc desc{.Name = "IconsForm", .Caption = "IconsForm", .ClientWidth = 33 * 22, .ClientHeight = 22};
    for (int i = 0; i < 33; ++i)
        desc.Controls.push_back(
            d::Image("Icon" + std::to_string(i)).At(22 * i, 0, 22, 22).Picture([i] { return art::EventIcon(i); }));
    return desc;
}

TIconsForm* TheIconsForm = nullptr;

} // namespace

TIconsForm::TIconsForm() {
    tk::BuildForm(*this, IconsDesc());
    for (int i = 0; i < 33; ++i)
        IconTable[i] = dynamic_cast<tk::Image*>(tk::FindChildByName(this, "Icon" + std::to_string(i)));
    Created();
}

TIconsForm& IconsForm() {
    if (!TheIconsForm) {
        TheIconsForm = new TIconsForm();
        // Qt runs this as the application object goes down, since widgets must not outlive it; the
        // null lets a later call build a new form.
        qAddPostRoutine([] {
            delete TheIconsForm;
            TheIconsForm = nullptr;
        });
    }
    return *TheIconsForm;
}

const tk::Image* IconTable(int n) { return n >= 0 && n <= 32 ? IconsForm().IconTable[n] : nullptr; }

/*
 * Builds a borderless, always-on-top window in the middle of the screen from a static form
 * description, then looks its controls up by name so that callers can set the text and the gauge
 * through the public fields.
 */
#include "app/ProgressWindow.h"
#include "toolkit/ui/FormDesc.h"

namespace {
namespace d = tk::desc;
const tk::FormDesc& ProgressDesc() {
    static const tk::FormDesc desc{
        .Name = "ProgressWin",
        .ClientWidth = 283,
        .ClientHeight = 79,
        .BorderStyle = tk::bsNone,
        .BorderIcons = 0,
        .FormStyle = tk::fsStayOnTop,
        .Position = tk::poScreenCenter,
        .Controls = {
            d::Panel("Panel1").Align(tk::alClient).Bevel(tk::bvRaised, tk::bvLowered),
            d::Label("TextLabel").In("Panel1").At(5, 18, 273, 20).Alignment(tk::taCenter).Bold().Text("Mixing up puzzle pieces . . . "),
            d::Panel("Panel2").In("Panel1").At(9, 46, 264, 23).Bevel(tk::bvLowered),
            d::Gauge("ProgressBar").In("Panel2").Align(tk::alClient).Bold().Value(0).ForeColor(tk::clBlue),
        }};
    return desc;
}
} // namespace

TProgressWin::TProgressWin(QWidget* parent) : tk::Form(parent) {
    const tk::Built b = tk::BuildForm(*this, ProgressDesc());
    // The controls are found by name, so these strings and the ones in ProgressDesc() must be
    // changed together.
    Panel1 = b.Get<tk::Panel>("Panel1");
    TextLabel = b.Get<tk::Label>("TextLabel");
    Panel2 = b.Get<tk::Panel>("Panel2");
    ProgressBar = b.Get<tk::Gauge>("ProgressBar");
    Created();
}

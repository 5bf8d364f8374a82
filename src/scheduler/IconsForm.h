#pragma once
// The hidden form that holds the 33 event icon pictures, Icon0 ... Icon32, and
// the icon table the windows draw from. Made on first use; never shown.
#include <array>

#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"

class TIconsForm : public tk::Form {
public:
    TIconsForm();
    // IconTable[i] is the image named "Icon" + i, looked up by name.
    std::array<tk::Image*, 33> IconTable{};
};

// The run's icons form (made on first use, freed with the application).
TIconsForm& IconsForm();
// The picture of icon n, 0..32; null above (holiday lines may name such icons).
const tk::Image* IconTable(int n);

#pragma once
// The splash window shown while the program starts: "LOGO.BMP" when present,
// otherwise the product name with a shadow.
#include "toolkit/ui/ExtCtrls.h"
#include "toolkit/ui/Form.h"
#include "toolkit/ui/StdCtrls.h"

class TLogo : public tk::Form {
public:
    TLogo();

    tk::Panel* Panel1;
    tk::Label* Label1;
    tk::Label* Label2;
    tk::Image* Image;

    void FormCreate();
};

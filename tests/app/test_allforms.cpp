// Every window of the program is built from its description: this fails when a
// control that the code takes by name is missing or of another kind, or when a
// description holds a setting its control does not have.
#include <gtest/gtest.h>

#include <set>

#include "Fixture.h"
#include "app/AllForms.h"
#include "toolkit/ui/FormDesc.h"

TEST(AllForms, EveryFormBuildsWithEveryNamedControl) {
    TempProgramDir dir;
    WriteTestInstallation(dir, 3);
    std::set<std::string> names;
    for (const TFormMaker& m : AllForms()) {
        SCOPED_TRACE(m.ClassName);
        std::unique_ptr<tk::Form> form;
        try {
            form = m.Make();
        } catch (const tk::EFormDesc& e) {
            ADD_FAILURE() << m.ClassName << ": " << e.what();
            continue;
        }
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->Name().empty());
        EXPECT_TRUE(names.insert(form->Name()).second) << "two forms are named " << form->Name();
    }
    EXPECT_GE(names.size(), 8u);
}

// The toolkit's look for every test; message boxes stay off the screen unless a
// test installs a UI of its own (a real box would wait for a user).
#include <gtest/gtest.h>

#include "toolkit/ui/MessageUi.h"

namespace {
class QtUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        tk::InstallQtUi();
        tk::SetMessageUi(nullptr);
    }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new QtUiEnvironment);
} // namespace

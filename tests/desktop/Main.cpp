// main() of the desktop tests: the X server and window manager first, then one
// QApplication on them for the whole run (offscreen, and every test skipped,
// when there is no desktop, and while the tests are only listed).
#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "XDesktop.h"

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    const bool up = !listing && xdesk::Start().empty();
    setenv("QT_QPA_PLATFORM", up ? "xcb" : "offscreen", 1);
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    xdesk::Stop();
    return rc;
}

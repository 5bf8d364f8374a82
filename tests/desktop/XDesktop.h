#pragma once
// A real X desktop for the tests of this program: an Xvfb server of its own
// (1280x1024, 24 bits) with the openbox window manager, started before the
// QApplication and ended after the tests. When one of the tools is missing or
// the server does not come up, the tests skip with the reason. Window
// properties are read with xprop.
#include <string>
#include <vector>

namespace xdesk {

// Starts the server and the window manager and points DISPLAY at them. Returns
// "" when the desktop is up, else why not.
std::string Start();
void Stop();
// Another X server without a window manager at the given depth, for one test:
// its display (":N", "" when it did not start); EndServer ends it.
std::string StartServer(int depth);
void EndServer();
// Why the desktop is not there ("" when it is).
const std::string& Missing();

// The output of xprop for one property of a window ("" when it failed).
std::string Property(unsigned long window, const char* name);
std::string RootProperty(const char* name);
// The managed windows from the bottom up, as the window manager stacks them.
std::vector<unsigned long> Stacking();
// Where w is in the stacking order (-1 when it is not managed).
int StackPlace(unsigned long w);

} // namespace xdesk

#pragma once
// Notifications through the desktop's notification service (the freedesktop
// Notifications interface on the session bus). Without a session bus or a
// service nothing happens and nothing fails: the call is sent without waiting.
#include <functional>
#include <string>

namespace tk {

// True when no window of the program is the active one, or the main form is
// minimised: what the program shows cannot be seen now.
bool ProgramInBackground();

// Sends one notification with an "Open" action (also the default action, a click
// on the notification); onOpen runs when the user takes it. A later notification
// replaces an earlier one that is still on screen.
void NotifyDesktop(const std::string& summary, const std::string& body, std::function<void()> onOpen);

// Brings the program in front: the main form back from its minimised state and
// raised, the open modal windows over it.
void BringProgramToFront();

} // namespace tk

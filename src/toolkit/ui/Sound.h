#pragma once
// Sound: WAV files played in the background, and the system beep.
#include <string>

namespace tk {

// Starts playing a WAV file and returns at once. Returns false, silently, when
// nothing will be heard: the file is missing, there is no audio device, or the
// program was built without multimedia. No default sound replaces a missing file.
bool PlaySoundAsync(const std::string& path);
void StopSound();

// The system beep; also what SystemBeep() of the lower layers does once
// InstallBeep has run.
void Beep();
void InstallBeep();
// Beeps since the start of the run (tests count them).
int BeepCount();

} // namespace tk

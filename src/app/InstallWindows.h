#pragma once
// Hooks every subsystem's windows into the main window and the tool-window
// registry (menu commands, toolbar spots, timer checks). Called once at start-up,
// before the main window is made.
void InstallWindows();

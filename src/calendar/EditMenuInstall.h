#pragma once
// The Edit menu's Find..., Find Next and Preferences... on the main window.
void InstallEditMenu();

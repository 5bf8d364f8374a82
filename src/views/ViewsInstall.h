#pragma once
// Hooks the calendar views in: the toolbar's Day, Week and Month spots and the
// View menu open them as tool windows.
void InstallViews();

#pragma once
// Hooks the scheduler into the main window: the Schedule button and the Edit
// menu's Schedule Event item, and the reminder check on every timer tick.
void InstallScheduler();

#pragma once
// Start-up wiring of printing: File > Print opens the Print dialog.
void InstallPrinting();

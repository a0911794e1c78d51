#pragma once

// Sizes and positions are given in twips (1/1440 inch). At 96 logical DPI a
// pixel is 15 twips; other DPIs scale accordingly.
int Twips(int twips);
// Pixels back to twips.
int PixelsToTwips(int pixels);
// The logical DPI used for the conversion (96 without a screen).
double LogicalDpi();

#pragma once

// Sizes and positions are given in twips (1/1440 inch). At 96 logical DPI and
// the normal text size a pixel is 15 twips; other DPIs scale accordingly, and
// so does the text size the user chose (SetScreenScale).
int Twips(int twips);
// Pixels back to twips.
int PixelsToTwips(int pixels);
// The logical DPI used for the conversion (96 without a screen).
double LogicalDpi();

// The program's own enlargement: every twip and every point size grows by
// this factor (1.5 for 150 %). The program scales itself rather than asking
// the toolkit to, so what it reports to assistive technology (positions,
// sizes) is what is drawn.
void SetScreenScale(double factor);
double ScreenScale();
// A font size in points as drawn at the present enlargement.
double ScaledPoints(double points);

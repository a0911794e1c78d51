// Coloured push buttons, as the record screen's buttons show their
// state.
#pragma once
#include <QColor>
#include <QPushButton>

// The button's face in the colour (an invalid colour gives the style's own).
void SetButtonColour(QPushButton* button, const QColor& colour);

// The few font changes the screens make: a point size, bold or not.
#pragma once
#include <QFont>

class QWidget;

// The font at the point size (enlarged with the text size the user chose),
// in bold or in the normal weight.
QFont Sized(QFont font, int points, bool bold = false);

// Sets the widget's font bold or back to the normal weight; a font that is
// already so is left alone.
void SetBold(QWidget* widget, bool bold = true);

#include "record/button_look.h"

namespace {
const char* kColourProperty = "faceColour";
}  // namespace

void SetButtonColour(QPushButton* button, const QColor& colour) {
  button->setProperty(kColourProperty, colour);
  if (!colour.isValid()) {
    button->setStyleSheet(QString());
    return;
  }
  // A thin frame keeps the button a button once the style's own face is
  // replaced by the colour; the focus frame shows where the keyboard is.
  button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid rgb(120,120,120);"
                                       " border-radius: 3px; padding: 2px 4px; }"
                                       "QPushButton:focus { border: 2px solid rgb(0,90,200); }"
                                       "QPushButton:pressed { border-style: inset; }"
                                       "QPushButton:disabled { color: rgb(150,150,150); }")
                            .arg(colour.name()));
}

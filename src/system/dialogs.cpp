/*
 * Implements Dialogs with Qt's modal boxes, each owned by the window last set through
 * SetOwnerWindow, with a lone CR in the text shown as a line break. Message boxes are moved off
 * the rectangle given by KeepClear before they show. That rectangle serves one box only, because
 * PlaceClear empties it on every call, so KeepClear must be set again before each box that needs
 * it. The input and file dialogs never read it.
 */
#include "system/dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace {
QMessageBox::Icon ToQt(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::kQuestion: return QMessageBox::Question;
    case Dialogs::Icon::kWarning: return QMessageBox::Warning;
    case Dialogs::Icon::kError: return QMessageBox::Critical;
    case Dialogs::Icon::kNone: return QMessageBox::NoIcon;
    // kInformation falls out of the switch to the same return as any value the switch does not
    // name.
    case Dialogs::Icon::kInformation: break;
  }
  return QMessageBox::Information;
}
}  // namespace

QString QtDialogs::DisplayText(const QString& text) {
  QString out = text;
  // CRLF is replaced first, so the pair becomes one line break instead of two.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QChar(13), QChar(10));
  return out;
}

void QtDialogs::PlaceClear(QWidget* box) {
  const QRect clear = keep_clear_;
  keep_clear_ = QRect();
  if (clear.isEmpty()) return;
  // Gives the box its final size, so width() and height() below are what it will show at.
  box->adjustSize();
  const QScreen* screen = QGuiApplication::screenAt(clear.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect free = screen->availableGeometry();
  // Centred over the owner as usual, but below the part to keep clear, or
  // above it when there is no room below.
  const QWidget* owner = parent_ != nullptr ? parent_->window() : nullptr;
  const int centre_x = owner != nullptr ? owner->frameGeometry().center().x() : free.center().x();
  // The max keeps the upper bound at or above the lower one, as std::clamp requires, so a box
  // wider than the screen sits at its left edge.
  const int x =
      std::clamp(centre_x - box->width() / 2, free.left(), std::max(free.left(), free.right() - box->width()));
  const int gap = 24;
  int y = clear.bottom() + gap;
  // For example, with the free area ending at 1040, the clear part ending at 900 and a box 200
  // high, 924 + 200 overflows, so the box goes above the clear part instead.
  if (y + box->height() > free.bottom()) y = clear.top() - gap - box->height();
  // When neither side has room, the top of the screen wins, even if the box then covers the clear
  // part.
  if (y < free.top()) y = free.top();
  box->move(x, y);
}

bool QtDialogs::AskYesNo(const QString& text, Icon icon, const QString& title) {
  QMessageBox box(ToQt(icon), title, DisplayText(text), QMessageBox::Yes | QMessageBox::No, parent_);
  // Enter (or a key meant for something else) takes the answer that
  // changes nothing: every question says what "はい" will change.
  box.setDefaultButton(QMessageBox::No);
  PlaceClear(&box);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::Tell(const QString& text, Icon icon, const QString& title) {
  QMessageBox box(ToQt(icon), title, DisplayText(text), QMessageBox::Ok, parent_);
  PlaceClear(&box);
  box.exec();
}

int QtDialogs::Choose(const QString& text, const QStringList& buttons, int default_button, Icon icon,
                      const QString& title) {
  QMessageBox box(ToQt(icon), title, DisplayText(text), QMessageBox::NoButton, parent_);
  std::vector<QPushButton*> pressed;
  for (const QString& caption : buttons) pressed.push_back(box.addButton(caption, QMessageBox::ActionRole));
  if (default_button >= 0 && default_button < static_cast<int>(pressed.size())) {
    box.setDefaultButton(pressed[static_cast<size_t>(default_button)]);
    // Escape and closing the box also count as the default button.
    box.setEscapeButton(pressed[static_cast<size_t>(default_button)]);
  }
  PlaceClear(&box);
  box.exec();
  for (size_t i = 0; i < pressed.size(); ++i)
    if (box.clickedButton() == pressed[i]) return static_cast<int>(i);
  // A box closed with no button pressed returns default_button as passed, even when it was out of
  // range.
  return default_button;
}

bool QtDialogs::InputText(const QString& prompt, const QString& initial, QString* result, const QString& title) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent_, title, DisplayText(prompt), QLineEdit::Normal, initial, &ok);
  // On cancel, *result keeps its old value.
  if (ok && result != nullptr) *result = text;
  return ok;
}

QString QtDialogs::ExistingFolder(const QString& caption, const QString& directory) {
  return QFileDialog::getExistingDirectory(parent_, caption, directory);
}

QString QtDialogs::SaveFileName(const QString& caption, const QString& suggested, const QString& filter) {
  return QFileDialog::getSaveFileName(parent_, caption, suggested, filter);
}

QString QtDialogs::OpenFileName(const QString& caption, const QString& directory, const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, caption, directory, filter);
}

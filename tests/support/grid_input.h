#pragma once
// A user's mouse and keyboard on a Grid: a click on the widget that draws a
// cell, and typing into a cell committed with Return. Header-only: the
// support library itself does not link the grid.
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "ui/grid.h"

// A real click on whatever draws the cell.
inline void ClickGridCell(Grid* grid, int row, int col, bool twice = false) {
  grid->ShowCell(row, col);
  QCoreApplication::processEvents();
  const QRect rect = grid->CellRect(row, col);
  QVERIFY2(!rect.isEmpty(), "cell not on screen");
  QWidget* target = grid->childAt(rect.center());
  QVERIFY(target);
  const QPoint at = target->mapFrom(grid, rect.center());
  QTest::mouseMove(target, at);
  if (twice) {
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
  } else {
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
  }
}

// Clicks the cell, opens its editor with Return, types `text` over what it
// holds and commits with Return. The editor commits on the next pass of the
// event loop, and whoever takes the edit may do so on the pass after: a few
// passes run before this returns.
inline void TypeIntoGridCell(Grid* grid, int row, int col, const QString& text) {
  ClickGridCell(grid, row, col);
  auto* view = grid->findChild<QTableView*>(QStringLiteral("gridView"));
  QVERIFY(view);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Return);
  auto* line = view->viewport()->findChild<QLineEdit*>();
  QVERIFY2(line, "no editor opened");
  line->selectAll();
  line->insert(text);
  QTest::keyClick(line, Qt::Key_Return);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

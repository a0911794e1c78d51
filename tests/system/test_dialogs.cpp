#include <QTest>

#include "system/dialogs.h"

class DialogsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Message lines are joined by CR, which a label does not break at.
  void DialogTextShowsCrAsLineBreaks() { QCOMPARE(QtDialogs::DisplayText("a\r  \rb"), QString("a\n  \nb")); }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"

// The all-data list's sheet, built from the list's values alone: what the
// export writes, read back by an independent reader where the look matters.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "report_logic/spreadsheet_export.h"
#include "settings_logic/all_data_sheet.h"
#include "support/xls_reader.h"

namespace {

// `days` days whose cells read "row-column"; today is record `today_row`.
AllData Days(int days, int today_row) {
  AllData data;
  data.rows = days;
  data.today_row = today_row;
  for (int r = 1; r <= days; ++r)
    for (int c = 0; c < kAllDataColumns; ++c) data.cells.push_back(QStringLiteral("%1-%2").arg(r).arg(c));
  return data;
}

}  // namespace

class AllDataSheetTest : public QObject {
  Q_OBJECT

 private slots:
  // Record r is sheet row r, under the titles; every size list matches the
  // sheet's shape, since the writer walks them row by row.
  void DaysFollowTheHeaderRow() {
    const Sheet s = AllDataSheet(Days(3, 2), 10);
    QCOMPARE(s.rows, 4);
    QCOMPARE(s.cols, kAllDataColumns);
    QCOMPARE(s.fixedRows, 1);
    QCOMPARE(s.fixedCols, 0);
    QCOMPARE(s.cells.size(), size_t(4 * kAllDataColumns));
    QCOMPARE(s.rowHeightTwips.size(), size_t(4));
    QCOMPARE(s.rowHidden, std::vector<bool>(4, false));
    QCOMPARE(s.colWidthTwips.size(), size_t(kAllDataColumns));
    QCOMPARE(s.colHidden, std::vector<bool>(kAllDataColumns, false));
    QVERIFY(s.merged.empty());
    const QStringList headers = AllDataHeaders();
    for (int c = 0; c < kAllDataColumns; ++c) {
      QCOMPARE(s.Cell(0, c).text, headers[c]);
      QCOMPARE(s.Cell(0, c).align, Qt::AlignCenter);
      QCOMPARE(s.Cell(3, c).text, QStringLiteral("3-%1").arg(c));
      QCOMPARE(s.Cell(3, c).align, kAllDataColumnLooks[c].align);
      QCOMPARE(s.Cell(3, c).pointSize, 10);
    }
    QCOMPARE(s.Cell(1, kAllDiary).text, QStringLiteral("1-%1").arg(kAllDiary));
  }

  // Today's row is coloured from its date on; its number, and every other
  // row, stay white. Without a record for today nothing is coloured.
  void TodaysRow_data() {
    QTest::addColumn<int>("today_row");
    QTest::addRow("first") << 1;
    QTest::addRow("middle") << 2;
    QTest::addRow("last") << 3;
    QTest::addRow("none") << 0;
  }
  void TodaysRow() {
    QFETCH(int, today_row);
    const Sheet s = AllDataSheet(Days(3, today_row), 10);
    for (int r = 1; r <= 3; ++r) {
      for (int c = 0; c < kAllDataColumns; ++c) {
        const quint32 expected = r == today_row && c != kAllNo ? kAllDataTodayBack : 0xFFFFFFu;
        QVERIFY2(s.Cell(r, c).back == expected, qPrintable(QStringLiteral("row %1 col %2").arg(r).arg(c)));
        QCOMPARE(s.Cell(r, c).fore, std::optional<quint32>(0x000000u));
      }
    }
  }

  // As a workbook: the titles frozen above the days in the header's grey,
  // today's row in cyan, the columns as wide as the list's, and an empty
  // day file still gives the titles.
  void WorkbookShowsTheList() {
    QTemporaryDir dir;
    const QString path = dir.filePath(kAllDataExportName);
    QVERIFY(!SaveSheet(AllDataSheet(Days(3, 2), 10), path));
    QJsonObject sheet;
    QString error;
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet["rows"].toInt(), 4);
    QCOMPARE(sheet["frozen"].toArray(), QJsonArray({1, 0}));
    QCOMPARE(SheetText(sheet, 0, kAllDiary), QStringLiteral("１行日記"));
    QCOMPARE(SheetCell(sheet, 0, kAllDiary)["fill"].toString(), QStringLiteral("e0e0e0"));
    QCOMPARE(SheetCell(sheet, 0, kAllDiary)["align"].toInt(), 2);  // centred
    QCOMPARE(SheetCell(sheet, 2, kAllDate)["fill"].toString(), QStringLiteral("00ffff"));
    QVERIFY(SheetCell(sheet, 2, kAllNo)["fill"].isNull());
    QCOMPARE(SheetCell(sheet, 1, kAllDiary)["align"].toInt(), 1);  // left
    QCOMPARE(SheetCell(sheet, 1, kAllNo)["align"].toInt(), 3);     // right
    QCOMPARE(SheetCell(sheet, 1, kAllDiary)["points"].toDouble(), 10.0);
    const QJsonObject widths = sheet["col_width"].toObject();
    QVERIFY(widths[QString::number(kAllDiary)].toInt() > widths[QString::number(kAllWeekday)].toInt());

    QVERIFY(!SaveSheet(AllDataSheet(AllData(), 10), path));
    QVERIFY2(ReadWorkbook(path, &sheet, &error), qPrintable(error));
    QCOMPARE(sheet["rows"].toInt(), 1);
    QCOMPARE(SheetText(sheet, 0, kAllSaveFlag), QStringLiteral("保存FLG"));
  }
};

QTEST_MAIN(AllDataSheetTest)
#include "test_all_data_sheet.moc"

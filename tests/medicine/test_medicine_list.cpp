// The medicine list's rules over values and files: the grid's row texts, the
// price pictures and the price prompt, the hospital list, the limits of the
// typed texts, and the save of one medicine's details byte by byte.
#include <QTest>

#include "core/medicine_file.h"
#include "core/sjis.h"
#include "medicine/medicine_list.h"
#include "support/data_fixture.h"
#include "support/files.h"

namespace {

// Every helper record is "継続"; only the name and hospital vary, and all other fields keep their
// defaults.
MedicineRecord Medicine(const QString& name, const QString& hospital = QString()) {
  MedicineRecord r;
  r.MedName = name;
  r.Hospital = hospital;
  r.Status = QStringLiteral("継続");
  return r;
}

std::vector<MedicineRecord> WithHospitals(const QStringList& hospitals) {
  std::vector<MedicineRecord> records;
  // All records share one drug name, so only the hospital sequence affects the list.
  for (const QString& h : hospitals) records.push_back(Medicine(QStringLiteral("薬"), h));
  return records;
}

}  // namespace

class MedicineListTest : public QObject {
  Q_OBJECT

 private slots:
  void RowTexts() {
    MedicineRecord r = Medicine(QStringLiteral("ﾉﾙﾊﾞｽｸ錠"), QStringLiteral("双葉クリニック"));
    // CRLF, bare CR and bare LF are all removed from the row text, so the three lines are joined
    // with nothing between them.
    r.Comment = QStringLiteral("一行目\r\n二行目\r三行目\n");
    r.CountMorning = QStringLiteral("1");
    r.CountFree = QStringLiteral("適量");
    r.Price = QStringLiteral("25");
    r.OwnRec = 3;
    // Only the morning and evening times are set, so the noon time column comes out empty.
    PerSlot<QString> times;
    times[kMorning] = QStringLiteral("07:00");
    times[kEvening] = QStringLiteral("19:00");
    // The first argument is the row number shown in the number column, independent of OwnRec.
    const QStringList t = MedicineListRowTexts(3, r, times);
    // A row always has 20 column texts, indexed by the kCol constants.
    QCOMPARE(t.size(), 20);
    QCOMPARE(t[kColNumber], QString("3"));
    QCOMPARE(t[kColComment], QString("一行目二行目三行目"));
    QCOMPARE(t[kColMorningTime], QString("07:00"));
    QCOMPARE(t[kColMorningCount], QString("1"));
    QCOMPARE(t[kColNoonTime], QString());
    QCOMPARE(t[kColEveningTime], QString("19:00"));
    QCOMPARE(t[kColFreeCount], QString("適量"));
    QCOMPARE(t[kColPrice], QString("25"));
    QCOMPARE(t[kColHospital], QString("双葉クリニック"));
    QCOMPARE(t[kColStatus], QString("継続"));
    QCOMPARE(t[kColOwnRec], QString("3"));
  }

  void PriceShown_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Values up to 1000 get one decimal place and grouping ("1000" becomes "1,000.0"); larger ones
    // are grouped without a decimal place.
    QTest::addRow("small price gets a decimal") << "25"
                                                << "25.0";
    QTest::addRow("half") << "0.5"
                          << "0.5";
    QTest::addRow("thousand is still small") << "1000"
                                             << "1,000.0";
    QTest::addRow("above a thousand is grouped") << "1500"
                                                 << "1,500";
    QTest::addRow("stored with a separator") << "1,500"
                                             << "1,500";
    // A negative value, an empty one and text with no number are shown as stored; full-width
    // digits are converted first.
    QTest::addRow("negative") << "-3"
                              << "-3";
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("no number stays") << "不明"
                                     << "不明";
    QTest::addRow("full-width digits") << "２５"
                                       << "25.0";
  }
  void PriceShown() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(PriceDisplayText(stored), shown);
  }

  void PriceAnswers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // The answer shown follows the display rules; what is stored drops grouping but keeps the
    // ".0", as in "1,234,567" becoming "1234567" and "25" becoming "25.0".
    QTest::addRow("25") << "25" << int(PriceAnswer::kSet) << "25.0"
                        << "25.0";
    QTest::addRow("1500") << "1500" << int(PriceAnswer::kSet) << "1,500"
                          << "1500";
    QTest::addRow("0.5") << "0.5" << int(PriceAnswer::kSet) << "0.5"
                         << "0.5";
    QTest::addRow("typed grouped") << "1,234,567" << int(PriceAnswer::kSet) << "1,234,567"
                                   << "1234567";
    QTest::addRow("full-width") << "３０" << int(PriceAnswer::kSet) << "30.0"
                                << "30.0";
    // Empty or blank answers leave the price as it was; words, or a number with a unit after it,
    // are not a number; thirteen digits are more than the field holds.
    QTest::addRow("empty") << "" << int(PriceAnswer::kUnchanged) << ""
                           << "";
    QTest::addRow("spaces") << "  " << int(PriceAnswer::kUnchanged) << ""
                            << "";
    QTest::addRow("words") << "高い" << int(PriceAnswer::kNotANumber) << ""
                           << "";
    QTest::addRow("number and words") << "25円" << int(PriceAnswer::kNotANumber) << ""
                                      << "";
    QTest::addRow("more than the field holds") << "1234567890123" << int(PriceAnswer::kTooLong) << ""
                                               << "";
  }
  void PriceAnswers() {
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    const PriceAnswer a = ReadPriceAnswer(answer);
    QCOMPARE(int(a.result), result);
    QCOMPARE(a.shown, shown);
    if (a.result == PriceAnswer::kSet) {
      // Storing and then showing again must round-trip to the same text.
      QCOMPARE(PriceToStore(a.shown), stored);
      // What is stored is shown the same way the next time.
      QCOMPARE(PriceDisplayText(PriceToStore(a.shown)), shown);
    }
  }

  void HospitalList_data() {
    QTest::addColumn<QStringList>("hospitals");
    QTest::addColumn<QStringList>("entries");
    // The list always starts with an empty entry, and names keep the order in which they first
    // appear.
    QTest::addRow("the end of an earlier name is skipped")
        << QStringList{"双葉クリニック", "クリニック", "双葉クリニック"} << QStringList{"", "双葉クリニック"};
    QTest::addRow("order of first record")
        << QStringList{"中央病院", "双葉クリニック", "中央病院"} << QStringList{"", "中央病院", "双葉クリニック"};
    // An empty hospital is listed only when it is in the first record.
    QTest::addRow("first record empty is listed, later empties not")
        << QStringList{"", "中央病院", ""} << QStringList{"", "", "中央病院"};
    QTest::addRow("a longer name after a shorter one")
        << QStringList{"クリニック", "双葉クリニック"} << QStringList{"", "クリニック", "双葉クリニック"};
    QTest::addRow("no medicines") << QStringList{} << QStringList{""};
  }
  void HospitalList() {
    QFETCH(QStringList, hospitals);
    QFETCH(QStringList, entries);
    QCOMPARE(HospitalListEntries(WithHospitals(hospitals)), entries);
  }

  void TypedTextsAreFitted_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("told");
    // Width is in code page 932 bytes: 52 two-byte characters plus one one-byte character make
    // exactly 105; 53 make 106 and are cut back to 52.
    QTest::addRow("fits") << "双葉クリニック" << 105 << "双葉クリニック" << false;
    QTest::addRow("exactly the field") << QString(52, QChar(u'病')) + "a" << 105 << QString(52, QChar(u'病')) + "a"
                                       << false;
    QTest::addRow("one byte over") << QString(53, QChar(u'病')) << 105 << QString(52, QChar(u'病')) << true;
    // A character the code page cannot hold is removed, with a notice; for the emoji, the notice
    // also quotes the character.
    QTest::addRow("emoji taken out") << "胃薬😀です" << 402 << "胃薬です" << true;
    QTest::addRow("a character from outside the code page") << "𠮷野家" << 102 << "野家" << true;
  }
  void TypedTextsAreFitted() {
    QFETCH(QString, typed);
    QFETCH(int, width);
    QFETCH(QString, kept);
    QFETCH(bool, told);
    const FittedFieldText fitted = FitTextToField(typed, TextField{QStringLiteral("欄"), width});
    QCOMPARE(fitted.text, kept);
    QCOMPARE(!fitted.notice.IsEmpty(), told);
    // Whatever was typed, the kept text fits the width and has nothing left that cannot be stored.
    QVERIFY(SjisLength(fitted.text) <= width);
    QVERIFY(UnstorableCharacters(fitted.text).isEmpty());
    if (typed.contains(QStringLiteral("😀"))) QVERIFY(fitted.notice.text.contains(QStringLiteral("😀")));
  }

  void DetailsThatCannotBeStoredAreNamed() {
    MedicineDetails d;
    d.name = QStringLiteral("胃薬");
    // A name alone can be stored; 202 characters of remarks give a notice naming that field.
    QVERIFY(DetailsStorageProblem(d).IsEmpty());
    d.remarks = QString(202, QChar(u'薬'));
    QVERIFY(DetailsStorageProblem(d).text.contains(QStringLiteral("おくすり備考")));
    // Remarks are cleared first, so the second notice comes only from the emoji in the comment and
    // names both the field and the character.
    d.remarks.clear();
    d.comment = QStringLiteral("効く😀");
    const Notice n = DetailsStorageProblem(d);
    QVERIFY(n.text.contains(QStringLiteral("コメント")));
    QVERIFY(n.text.contains(QStringLiteral("😀")));
  }

  // The save changes the fields it sets and nothing else: RemainCount keeps
  // its bytes exactly, even bytes that are not text.
  void SaveWritesTheDetailsAndKeepsTheStock() {
    // The fixture provides the data directory that both MedicineFile and WriteMedicineDetails work
    // in.
    DataFixture f;
    MedicineFile file(f.data_dir);
    // Open and Write return an error that tests false on success, hence the negation; records are
    // numbered from 1.
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    MedicineRecord first = Medicine(QStringLiteral("一番目"), QStringLiteral("中央病院"));
    first.OwnRec = 1;
    QVERIFY(!file.Write(1, first));
    MedicineRecord second = Medicine(QStringLiteral("二番目"), QStringLiteral("双葉クリニック"));
    second.OwnRec = 2;
    QVERIFY(!file.Write(2, second));
    file.Close();
    const QString path = file.Path();
    QByteArray bytes = ReadAll(path);
    // A digit, a zero byte, 0xFF, a digit and a space; the length 5 keeps the zero byte, and
    // splitting the literal stops "\xFF2" from being read as one hex escape.
    const QByteArray stock(
        "1\x00\xFF"
        "2 ",
        5);
    // Record 2 starts at kSize, so this overwrites the RemainCount bytes of the second record
    // only.
    bytes.replace(MedicineRecord::kSize + kSpanRemainCount.offset, 5, stock);
    QVERIFY(WriteRaw(path, bytes));

    MedicineDetails d;
    d.name = QStringLiteral("二番目");
    d.comment = QStringLiteral("胃を守る");
    d.reg_date = QStringLiteral("2024/05/15");
    d.image_file = QStringLiteral("G0002.jpg");
    d.site_url = QStringLiteral("https://example.jp/");
    d.hospital = QStringLiteral("中央病院");
    d.status = QStringLiteral("中止");
    // Counts are in slot order; the full-width "１" is stored normalised as "1".
    d.counts = {QStringLiteral("１"), QStringLiteral("0.5"), QString(), QStringLiteral("適量")};
    d.price = QStringLiteral("1,500");
    d.remarks = QStringLiteral("食後\r\n眠気");
    QString old_hospital;
    // The previous hospital comes back through the pointer, read before the new one is written.
    QVERIFY(!WriteMedicineDetails(f.data_dir, 2, d, &old_hospital));
    QCOMPARE(old_hospital, QString("双葉クリニック"));

    const QByteArray after = ReadAll(path);
    // The size is unchanged and record 1 is byte-identical, so the save touched record 2 alone.
    QCOMPARE(after.size(), 2 * MedicineRecord::kSize);
    QCOMPARE(after.left(MedicineRecord::kSize), bytes.left(MedicineRecord::kSize));
    const QByteArray rec = after.mid(MedicineRecord::kSize);
    QCOMPARE(rec.mid(kSpanRemainCount.offset, 5), stock);
    const MedicineRecord saved = MedicineRecord::Decode(rec);
    QCOMPARE(saved.Comment, QString("胃を守る"));
    QCOMPARE(saved.CountMorning, QString("1"));  // normalised
    QCOMPARE(saved.CountNoon, QString("0.5"));
    QCOMPARE(saved.CountFree, QString("適量"));
    QCOMPARE(saved.Price, QString("1500"));  // read back as 1500 by every reader
    QCOMPARE(saved.Remarks, QString("食後\r\n眠気"));
    QCOMPARE(saved.Status, QString("中止"));
    QCOMPARE(saved.Hospital, QString("中央病院"));
    QCOMPARE(saved.RegDate, QString("2024/05/15"));
    QCOMPARE(saved.ImageFile, QString("G0002.jpg"));
    QCOMPARE(saved.OwnRec, 2);
    // A typed "1,500" is stored ungrouped and padded with spaces to the field width.
    QCOMPARE(rec.mid(kSpanPrice.offset, kSpanPrice.width), QByteArray("1500        "));
  }

  void SaveOfARecordThatIsGoneFails() {
    DataFixture f;
    MedicineFile file(f.data_dir);
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    QVERIFY(!file.Write(1, Medicine(QStringLiteral("一番目"))));
    file.Close();
    const QByteArray before = ReadAll(file.Path());
    MedicineDetails d;
    d.name = QStringLiteral("幽霊");
    // Only record 1 exists, so saving record 2 fails with a bad record number, and a null pointer
    // is accepted for the old hospital.
    const FileError e = WriteMedicineDetails(f.data_dir, 2, d, nullptr);
    QCOMPARE(e.code, kErrorBadRecordNumber);
    // On failure the file is left byte for byte as it was.
    QCOMPARE(ReadAll(file.Path()), before);
  }
};

QTEST_GUILESS_MAIN(MedicineListTest)
#include "test_medicine_list.moc"

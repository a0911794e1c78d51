// Registering and removing medicines on real files: the new record, the
// renumbering of records and pictures, and a removal whose write fails half
// way leaving the old list exactly as it was.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <csignal>

#include "core/medicine_file.h"
#include "medicine/medicine_pictures.h"
#include "medicine_logic/medicine_list.h"
#include "medicine_logic/medicine_registry.h"
#include "support/crash_child.h"
#include "support/data_fixture.h"
#include "support/files.h"

namespace {

// A list of medicines "薬1".."薬n", each with its own picture name, and a
// picture file (its content names it) for the numbers given.
struct Registry {
  DataFixture f;
  QString image_dir;
  Registry(int count, std::initializer_list<int> pictures) {
    image_dir = QDir(f.data_dir).filePath(QStringLiteral("画像Data"));
    QDir().mkpath(image_dir);
    MedicineFile file(f.data_dir);
    if (file.OpenMedicineFile(/*create=*/true)) return;
    for (int n = 1; n <= count; ++n) {
      MedicineRecord r;
      r.MedName = QStringLiteral("薬%1").arg(n);
      r.Comment = QStringLiteral("説明%1").arg(n);
      r.RemainCount = QString::number(n * 10);
      r.Status = QStringLiteral("継続");
      r.ImageFile = PictureName(n);
      r.OwnRec = n;
      file.Write(n, r);
    }
    file.Close();
    for (int n : pictures) WriteRaw(Picture(n), QByteArray("picture of 薬") + QByteArray::number(n));
  }
  QString ListPath() const { return QDir(f.data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }
  QString Picture(int n) const { return QDir(image_dir).filePath(PictureName(n)); }
  QList<MedicineRecord> Records() const {
    QList<MedicineRecord> out;
    const QByteArray bytes = ReadAll(ListPath());
    for (qsizetype at = 0; at + MedicineRecord::kSize <= bytes.size(); at += MedicineRecord::kSize) {
      out.append(MedicineRecord::Decode(QByteArrayView(bytes).sliced(at, MedicineRecord::kSize)));
    }
    return out;
  }
  // What each picture file holds, by number ("" when there is none).
  QStringList PictureContents(int up_to) const {
    QStringList out;
    for (int n = 1; n <= up_to; ++n) out << QString::fromUtf8(ReadAll(Picture(n)));
    return out;
  }
  QStringList Names() const {
    QStringList out;
    for (const MedicineRecord& r : Records()) out << r.MedName;
    return out;
  }
  // What is wrong between the list and the pictures after removing 薬`removed`
  // from 薬1..薬`count` (each with its picture): the list must be the old one
  // or the new one, every medicine must have its own picture under its
  // number, and nothing of the removal may be left. Empty when all agree.
  QString Disagreement(int count, int removed) const {
    QStringList all, rest;
    for (int n = 1; n <= count; ++n) {
      all << QStringLiteral("薬%1").arg(n);
      if (n != removed) rest << QStringLiteral("薬%1").arg(n);
    }
    const QStringList names = Names();
    if (names != all && names != rest) return QStringLiteral("list: ") + names.join(u',');
    const QList<MedicineRecord> records = Records();
    for (int i = 0; i < records.size(); ++i) {
      if (records[i].OwnRec != i + 1) return QStringLiteral("OwnRec of %1").arg(i + 1);
      const QString want = QStringLiteral("picture of ") + records[i].MedName;
      const QString got = QString::fromUtf8(ReadAll(Picture(i + 1)));
      if (got != want) return QStringLiteral("picture %1 holds \"%2\"").arg(i + 1).arg(got);
    }
    if (QFileInfo::exists(Picture(records.size() + 1))) return QStringLiteral("a picture past the list");
    const QStringList left = QDir(image_dir).entryList(QDir::Files) +
                             QDir(f.data_dir).entryList({QStringLiteral("*_KILL.dat"), QStringLiteral("*削除中*")});
    for (const QString& name : left) {
      if (!name.startsWith(u'G')) return QStringLiteral("left behind: ") + name;
    }
    return {};
  }
};

}  // namespace

class MedicineRegistryTest : public QObject {
  Q_OBJECT

 private slots:
  void FullWidthForms_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addRow("half-width katakana with marks") << "ﾚｷｯﾌﾟ錠"
                                                    << "レキップ錠";
    QTest::addRow("voiced") << "ﾉﾙﾊﾞｽｸ錠"
                            << "ノルバスク錠";
    QTest::addRow("ascii and a trailing space") << "PFD内服液 "
                                                << "ＰＦＤ内服液　";
    QTest::addRow("brackets and middle dot") << "ｱｾﾞﾗｽﾁﾝ塩酸塩錠｢日医工｣"
                                             << "アゼラスチン塩酸塩錠「日医工」";
    QTest::addRow("a mark that joins nothing") << "ｱﾞ"
                                               << "ア゛";
    QTest::addRow("kanji and hiragana stay") << "葛根湯かっこん"
                                             << "葛根湯かっこん";
  }
  void FullWidthForms() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(FullWidthForm(name), shown);
  }

  void TypedNamesAndDuplicates() {
    QCOMPARE(TypedNameToRegister(QStringLiteral("　ＡＢＣ錠 ")), QString("ABC錠"));
    QCOMPARE(TypedNameToRegister(QStringLiteral("レキップ")), QString("ﾚｷｯﾌﾟ"));
    QCOMPARE(TypedNameToRegister(QStringLiteral("  \u3000 ")), QString());
    const QStringList names{"ﾉﾙﾊﾞｽｸ錠", "膵外分泌機能検査用PFD内服液 ", "ABC錠"};
    QCOMPARE(FindDuplicate(names, QStringLiteral("ABC錠")), 2);
    QCOMPARE(FindDuplicate(names, QStringLiteral("膵外分泌機能検査用PFD内服液 ")), 1);
    QCOMPARE(FindDuplicate(names, QStringLiteral("膵外分泌機能検査用PFD内服液")), 1);
    QCOMPARE(FindDuplicate(names, QStringLiteral(" ABC錠")), -1);  // only trailing spaces are ignored
    QCOMPARE(FindDuplicate(names, QStringLiteral("ABC")), -1);
  }

  void AppendToAnEmptyList() {
    Registry reg(0, {});
    WriteRaw(reg.Picture(1), "left over");
    const Registration added = AppendMedicine(reg.f.data_dir, reg.image_dir, QStringLiteral("ﾚｷｯﾌﾟ錠"),
                                              QDate(2024, 5, 15), /*remove_leftover_picture=*/true);
    QVERIFY(!added.error);
    QCOMPARE(added.number, 1);
    MedicineRecord expected;
    expected.MedName = QStringLiteral("ﾚｷｯﾌﾟ錠");
    expected.RegDate = QStringLiteral("2024/05/15");
    expected.Status = QStringLiteral("継続");
    expected.OwnRec = 1;
    QCOMPARE(ReadAll(reg.ListPath()), expected.Encode());
    QVERIFY(!QFile::exists(reg.Picture(1)));
  }

  void AppendKeepsTheRecordsBefore() {
    Registry reg(2, {});
    const QByteArray before = ReadAll(reg.ListPath());
    const Registration added =
        AppendMedicine(reg.f.data_dir, reg.image_dir, QStringLiteral("ABC錠"), QDate(2024, 5, 15), false);
    QCOMPARE(added.number, 3);
    const QByteArray after = ReadAll(reg.ListPath());
    QCOMPARE(after.left(before.size()), before);
    QCOMPARE(reg.Records().at(2).OwnRec, 3);
  }

  // count, removed, pictures before → the names left, their ImageFile and
  // OwnRec, and what the picture files hold afterwards.
  void Removal_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QList<int>>("pictures");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("contents");
    QTest::addRow("record 2 of 3") << 3 << 2 << QList<int>{2, 3} << QStringList{"薬1", "薬3"}
                                   << QStringList{"", "picture of 薬3", ""};
    QTest::addRow("the last record") << 3 << 3 << QList<int>{1, 2, 3} << QStringList{"薬1", "薬2"}
                                     << QStringList{"picture of 薬1", "picture of 薬2", ""};
    QTest::addRow("record 1 where record 2 has no picture")
        << 3 << 1 << QList<int>{3} << QStringList{"薬2", "薬3"} << QStringList{"", "picture of 薬3", ""};
    QTest::addRow("the only record") << 1 << 1 << QList<int>{1} << QStringList{} << QStringList{""};
  }
  void Removal() {
    QFETCH(int, count);
    QFETCH(int, removed);
    QFETCH(QList<int>, pictures);
    QFETCH(QStringList, names);
    QFETCH(QStringList, contents);
    Registry reg(count, {});
    for (int n : pictures) WriteRaw(reg.Picture(n), QByteArray("picture of 薬") + QByteArray::number(n));
    const QList<MedicineRecord> before = reg.Records();

    QVERIFY(!RemoveMedicine(reg.f.data_dir, reg.image_dir, removed));

    const QList<MedicineRecord> after = reg.Records();
    QCOMPARE(ReadAll(reg.ListPath()).size(), qsizetype(names.size()) * MedicineRecord::kSize);
    QStringList got;
    for (int i = 0; i < after.size(); ++i) {
      got << after[i].MedName;
      QCOMPARE(after[i].OwnRec, i + 1);
      QCOMPARE(after[i].ImageFile, PictureName(i + 1));
      // Everything else of a moved record is as it was.
      MedicineRecord was = before[i < removed - 1 ? i : i + 1];
      was.OwnRec = i + 1;
      was.ImageFile = PictureName(i + 1);
      QCOMPARE(after[i], was);
    }
    QCOMPARE(got, names);
    QCOMPARE(reg.PictureContents(count), contents);
    QVERIFY(!QFile::exists(QDir(reg.f.data_dir).filePath(QString::fromUtf8(kRemovalFileName))));
  }

  void RemovalOfARecordNotInTheList() {
    Registry reg(2, {1, 2});
    const QByteArray before = ReadAll(reg.ListPath());
    QCOMPARE(RemoveMedicine(reg.f.data_dir, reg.image_dir, 3).code, kErrorBadRecordNumber);
    QCOMPARE(RemoveMedicine(reg.f.data_dir, reg.image_dir, 0).code, kErrorBadRecordNumber);
    QCOMPARE(ReadAll(reg.ListPath()), before);
    QCOMPARE(reg.PictureContents(2), (QStringList{"picture of 薬1", "picture of 薬2"}));
  }

  // The disk fills up (here: the process may not write a file longer than
  // two records) while the new list is written: the old list and every
  // picture stay as they were, and no temporary list is left.
  void RemovalWhoseWriteFailsLeavesTheOldList() {
    Registry reg(4, {1, 2, 3, 4});
    const QByteArray before = ReadAll(reg.ListPath());
    const QString temp = QDir(reg.f.data_dir).filePath(QString::fromUtf8(kRemovalFileName));

    struct rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2 * MedicineRecord::kSize + 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const FileError e = RemoveMedicine(reg.f.data_dir, reg.image_dir, 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    QVERIFY(e);
    QCOMPARE(ReadAll(reg.ListPath()), before);
    QVERIFY(!QFile::exists(temp));
    QCOMPARE(reg.PictureContents(4),
             (QStringList{"picture of 薬1", "picture of 薬2", "picture of 薬3", "picture of 薬4"}));
  }

  void LeftoverTemporaryListIsRemoved() {
    Registry reg(2, {});
    const QString temp = QDir(reg.f.data_dir).filePath(QString::fromUtf8(kRemovalFileName));
    const QByteArray list = ReadAll(reg.ListPath());
    WriteRaw(temp, list.left(MedicineRecord::kSize));
    const RemovalRecovery done = FinishInterruptedRemoval(reg.f.data_dir, reg.image_dir);
    QVERIFY(!done.error);
    QVERIFY(done.notice.IsEmpty());
    QVERIFY(!QFile::exists(temp));
    QCOMPARE(ReadAll(reg.ListPath()), list);
  }

  // A folder standing where a picture of the removal, or its staging name,
  // should be cannot be moved: the removal is refused, naming the folder,
  // before anything changes.
  void RemovalRefusedByAFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addRow("the removed picture") << PictureName(2);
    QTest::addRow("a later picture") << PictureName(4);
    QTest::addRow("a staging name") << QStringLiteral("削除中_") + PictureName(3);
  }
  void RemovalRefusedByAFolder() {
    QFETCH(QString, folder);
    Registry reg(4, {1, 2, 3, 4});
    const QString path = QDir(reg.image_dir).filePath(folder);
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    const QByteArray list = ReadAll(reg.ListPath());
    const QStringList pictures = reg.PictureContents(4);

    const FileError e = RemoveMedicine(reg.f.data_dir, reg.image_dir, 2);

    QCOMPARE(e.cause, FileError::Cause::kFolderInPlace);
    QCOMPARE(e.file_name, folder);
    QCOMPARE(ReadAll(reg.ListPath()), list);
    QCOMPARE(reg.PictureContents(4), pictures);
    QVERIFY(!QFile::exists(QDir(reg.f.data_dir).filePath(QString::fromUtf8(kRemovalIntentFileName))));
  }

  // Each change of the removal fails in turn (as in a write-protected
  // picture folder or a full disk; the tests run as root, where protection
  // does not hold, so the failure is injected): the failure is reported,
  // and once start-up has finished or undone what was left, the list and
  // the pictures agree.
  void RemovalWhoseChangeFailsAtEachStep() {
    int steps = 0;
    {
      Registry reg(4, {1, 2, 3, 4});
      QVERIFY(!RemoveMedicine(reg.f.data_dir, reg.image_dir, 2, [&](int step) { return steps = step, 0; }));
    }
    QVERIFY(steps >= 10);
    for (int fail_at = 1; fail_at <= steps; ++fail_at) {
      Registry reg(4, {1, 2, 3, 4});
      const FileError e =
          RemoveMedicine(reg.f.data_dir, reg.image_dir, 2, [&](int step) { return step == fail_at ? EACCES : 0; });
      QVERIFY2(e, qPrintable(QStringLiteral("step %1").arg(fail_at)));
      QCOMPARE(e.code, 70);
      const RemovalRecovery recovered = FinishInterruptedRemoval(reg.f.data_dir, reg.image_dir);
      QVERIFY(!recovered.error);
      QVERIFY2(reg.Disagreement(4, 2).isEmpty(),
               qPrintable(QStringLiteral("failed at %1: %2").arg(fail_at).arg(reg.Disagreement(4, 2))));
    }
  }

  // The process is killed before each change of the removal in turn; the
  // next start finishes or undoes it, and says so.
  void RemovalKilledAtEachStep() {
    bool killed = true;
    int kill_at = 1;
    for (; killed; ++kill_at) {
      Registry reg(4, {1, 2, 3, 4});
      killed =
          RunKilledAt(kill_at, [&](const StepHook& hook) { RemoveMedicine(reg.f.data_dir, reg.image_dir, 2, hook); });
      const RemovalRecovery recovered = FinishInterruptedRemoval(reg.f.data_dir, reg.image_dir);
      QVERIFY(!recovered.error);
      QVERIFY2(reg.Disagreement(4, 2).isEmpty(),
               qPrintable(QStringLiteral("killed at %1: %2").arg(kill_at).arg(reg.Disagreement(4, 2))));
      // Told whenever an intent file was found, silent when none was written.
      if (killed && kill_at > 2) QVERIFY(!recovered.notice.IsEmpty());
      if (!killed) QCOMPARE(reg.Names(), (QStringList{"薬1", "薬3", "薬4"}));
    }
    QVERIFY(kill_at > 10);
  }

  // An intent file whose list is neither the one before nor the one after
  // (changed by hand meanwhile) is reported and left alone.
  void RecoveryThatCannotTellIsReported() {
    Registry reg(4, {1, 2, 3, 4});
    WriteRaw(QDir(reg.f.data_dir).filePath(QString::fromUtf8(kRemovalIntentFileName)), "remove\r\n2\r\n6\r\n");
    const QByteArray list = ReadAll(reg.ListPath());
    const RemovalRecovery recovered = FinishInterruptedRemoval(reg.f.data_dir, reg.image_dir);
    QCOMPARE(recovered.error.cause, FileError::Cause::kDamaged);
    QCOMPARE(ReadAll(reg.ListPath()), list);
  }
};

QTEST_GUILESS_MAIN(MedicineRegistryTest)
#include "test_medicine_registry.moc"

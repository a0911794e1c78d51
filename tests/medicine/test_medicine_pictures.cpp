// Pictures and web addresses: picture names and shown sizes, reading by
// content, the JPEG written and a failed one, the remembered folder, and the
// addresses the search sites and "URL起動" open.
#include <sys/resource.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <csignal>

#include "medicine/medicine_pictures.h"
#include "medicine_logic/web_search.h"
#include "support/files.h"

namespace {

// Builds a test picture of 10-pixel squares alternating red and pale blue, so encoders have real
// detail to compress; for example pixel (15, 3) gives 1 + 0 = 1, odd, so it is red.
QImage Checkers(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, ((x / 10 + y / 10) % 2) ? qRgb(200, 30, 30) : qRgb(240, 240, 255));
  }
  return image;
}

// Encodes the image in the given Qt format into memory and returns the bytes that landed in the
// buffer.
QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

}  // namespace

// Exercises the picture helpers and the search-address helpers as free functions; every private
// slot is one test, and each slot with a _data twin runs once per row, reading the row through
// QFETCH.
class MedicinePicturesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row pairs a record number with its expected picture name; the number is padded to four
  // digits after G, and a fifth digit (12345) widens the name rather than being cut off.
  void Names_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("name");
    QTest::addRow("1") << 1 << "G0001.jpg";
    QTest::addRow("12") << 12 << "G0012.jpg";
    QTest::addRow("9999") << 9999 << "G9999.jpg";
    QTest::addRow("12345") << 12345 << "G12345.jpg";
  }
  void Names() {
    QFETCH(int, record);
    QFETCH(QString, name);
    QCOMPARE(PictureName(record), name);
  }

  void ShownSizes_data() {
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("twips");
    // Heights are always 1380 and widths keep the aspect ratio: 1380 × 300 / 200 = 2070 for the
    // wide picture, 1380 × 200 / 300 = 920 for the tall one.
    QTest::addRow("wide") << QSize(300, 200) << QSize(2070, 1380);
    QTest::addRow("tall") << QSize(200, 300) << QSize(920, 1380);
    QTest::addRow("square") << QSize(64, 64) << QSize(1380, 1380);
    // A zero-sized picture has no shown size, so the expected value is a null QSize.
    QTest::addRow("empty") << QSize(0, 0) << QSize();
  }
  void ShownSizes() {
    QFETCH(QSize, pixels);
    QFETCH(QSize, twips);
    QCOMPARE(ShownPictureTwips(pixels), twips);
  }

  // The sample picture is bitmap data named .jpg; a PNG or GIF named .jpg
  // reads as well, and the name alone makes nothing a picture.
  void ReadByContent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("code");
    // Qt writes no GIF; a red 3 x 2 one, byte by byte.
    const QByteArray gif =
        QByteArray::fromHex("47494638396103000200f00000ff000000000021f90400000000002c0000000003000200000202845f003b");
    QTest::addRow("bitmap named jpg") << Encoded(Checkers(30, 20), "BMP") << QSize(30, 20) << 0;
    QTest::addRow("png named jpg") << Encoded(Checkers(30, 20), "PNG") << QSize(30, 20) << 0;
    QTest::addRow("gif named jpg") << gif << QSize(3, 2) << 0;
    QTest::addRow("jpeg") << Encoded(Checkers(30, 20), "JPEG") << QSize(30, 20) << 0;
    // A result code of 0 means the read succeeded; text and an empty file both fail with the same
    // code.
    QTest::addRow("text") << QByteArray("this is no picture") << QSize(0, 0) << kErrorNotAPicture;
    QTest::addRow("empty file") << QByteArray() << QSize(0, 0) << kErrorNotAPicture;
  }
  void ReadByContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(int, code);
    QTemporaryDir dir;
    // Every row is written under the same .jpg name, so only the bytes decide whether it loads.
    const QString path = dir.filePath(QStringLiteral("G0001.jpg"));
    QVERIFY(WriteRaw(path, bytes));
    QImage image;
    QCOMPARE(LoadPictureFile(path, &image).code, code);
    // On failure the image stays default-constructed, whose size is 0 × 0, which the failing rows
    // expect.
    QCOMPARE(image.size(), size);
  }

  void ReadingAMissingFile() {
    QTemporaryDir dir;
    QImage image;
    // A file that does not exist gives code 53, not the not-a-picture code.
    QCOMPARE(LoadPictureFile(dir.filePath(QStringLiteral("G0001.jpg")), &image).code, 53);
  }

  void SavedAsJpegAtItsOwnSize() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("G0007.jpg"));
    // The file starts out holding text, so passing proves the save replaces what was there.
    QVERIFY(WriteRaw(path, "the former picture"));
    // SavePictureJpeg returns a FileError that tests false on success.
    QVERIFY(!SavePictureJpeg(Checkers(300, 200), path, kPictureJpegQuality));
    const QByteArray bytes = ReadAll(path);
    // FF D8 FF is the JPEG start-of-image marker, so the content is JPEG whatever the old bytes
    // were.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    QImageReader reader(path);
    // QImageReader detects the format from the content, not from the .jpg suffix.
    QCOMPARE(QString::fromLatin1(reader.format()), QString("jpeg"));
    QCOMPARE(reader.size(), QSize(300, 200));

    // The quality is the one asked for: a file written at 70 is smaller than
    // one at 100 and larger than one at 10.
    const QString high = dir.filePath(QStringLiteral("high.jpg"));
    const QString low = dir.filePath(QStringLiteral("low.jpg"));
    QVERIFY(!SavePictureJpeg(Checkers(300, 200), high, 250));  // above 100 counts as 100
    QVERIFY(!SavePictureJpeg(Checkers(300, 200), low, 10));
    // The comparison is made against the file saved at kPictureJpegQuality, since the same picture
    // at a higher quality encodes to more bytes.
    QVERIFY(ReadAll(high).size() > bytes.size());
    QVERIFY(ReadAll(low).size() < bytes.size());
  }

  void TransparentPartsAreStoredOnWhite() {
    QTemporaryDir dir;
    QImage clear(40, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString path = dir.filePath(QStringLiteral("G0001.jpg"));
    QVERIFY(!SavePictureJpeg(clear, path, kPictureJpegQuality));
    const QImage back(path);
    // JPEG has no alpha, so the centre of a fully transparent square must read back close to white
    // (gray above 245), not black.
    QVERIFY(qGray(back.pixel(20, 20)) > 245);
  }

  // A write that fails half way (the disk is full) reports it and leaves
  // the picture that was there.
  void FailedWriteKeepsTheFormerPicture() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("G0007.jpg"));
    const QByteArray former = Encoded(Checkers(20, 20), "JPEG");
    QVERIFY(WriteRaw(path, former));
    struct rlimit saved {};
    // The current limits are saved so they can be put back right after the save, before any check
    // runs under the 512-byte cap.
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it makes
    // the write fail with an error instead.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 512;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const FileError e = SavePictureJpeg(Checkers(300, 200), path, kPictureJpegQuality);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    QVERIFY(e);
    QCOMPARE(ReadAll(path), former);
    // Only the original name remains, so no partly written temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"G0007.jpg"});
  }

  void NoPictureWritesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("G0001.jpg"));
    // A null image counts as success but creates no file.
    QVERIFY(!SavePictureJpeg(QImage(), path, kPictureJpegQuality));
    QVERIFY(!QFile::exists(path));
  }

  void PlaceholderIsAPicture() {
    const QImage placeholder = PlaceholderPicture();
    QVERIFY(!placeholder.isNull());
    QVERIFY(placeholder.width() > 0 && placeholder.height() > 0);
  }

  void RememberedFolder() {
    QTemporaryDir dir;
    // The trailing slash matters because the settings folder is joined to the file name by plain
    // concatenation.
    const QString settings = dir.path() + QStringLiteral("/");
    QString folder = QStringLiteral("unchanged");
    // With no file yet the result is kNone and the output argument is left untouched.
    QCOMPARE(ReadRememberedFolder(settings, &folder), RememberedFolder::kNone);
    QCOMPARE(folder, QString("unchanged"));

    // A file path is given; only its folder, with a trailing slash, is remembered.
    QVERIFY(!RememberPictureFolder(settings, QStringLiteral("/home/花子/写真/錠剤.png")));
    const QString file = settings + QString::fromUtf8(kPictureFolderFileName);
    // The folder is stored in double quotes with a CRLF ending, and its Japanese characters are
    // not written as UTF-8.
    QCOMPARE(ReadAll(file), QByteArray("\"/home/\x89\xd4\x8e\x71/\x8e\xca\x90\x5e/\"\r\n"));
    QCOMPARE(ReadRememberedFolder(settings, &folder), RememberedFolder::kRead);
    QCOMPARE(folder, QString("/home/花子/写真/"));

    QVERIFY(WriteRaw(file, QByteArray()));
    // An empty file is kUnreadable, which is distinct from a missing one (kNone).
    QCOMPARE(ReadRememberedFolder(settings, &folder), RememberedFolder::kUnreadable);
  }

  // The address handed to the shell is read the way the shell reads it
  // (tolerantly); decoded, it is the prefix, the name and the keyword
  // exactly, whatever the name holds. The address line shows it readably.
  void SiteAddresses_data() {
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("shown");
    QTest::addRow("with a keyword") << 1 << "ﾚｷｯﾌﾟ錠"
                                    << "くすりのしおり"
                                    << "https://www.google.com/search?q=ﾚｷｯﾌﾟ錠くすりのしおり";
    QTest::addRow("without") << 3 << "ﾚｷｯﾌﾟ錠"
                             << ""
                             << "https://search.yahoo.co.jp/search?p=ﾚｷｯﾌﾟ錠";
    QTest::addRow("no medicine shown") << 4 << ""
                                       << ""
                                       << "https://www.kegg.jp/medicus-bin/search_drug?search_keyword=";
    // Here "%12" would be a valid escape, so the literal percent must appear as %25 even in the
    // readable form.
    QTest::addRow("percent and hex digits") << 1 << "ｸﾞﾘｾﾘﾝ浣腸｢ﾔﾏｾﾞﾝ｣ 50%120mL"
                                            << "副作用"
                                            << "https://www.google.com/search?q=ｸﾞﾘｾﾘﾝ浣腸｢ﾔﾏｾﾞﾝ｣ 50%25120mL副作用";
    QTest::addRow("percent then 12") << 2 << "ｱｽﾞﾉｰﾙうがい液 0.1%12mL"
                                     << ""
                                     << "https://www.bing.com/search?q=ｱｽﾞﾉｰﾙうがい液 0.1%2512mL";
    QTest::addRow("percent, no hex") << 5 << "A%zzB"
                                     << ""
                                     << "https://www.qlife.jp/meds/search/?k=A%25zzB";
    // These characters would split the query, start a new item or begin a fragment, so they stay
    // escaped even when shown readably.
    QTest::addRow("query characters") << 1 << "A&B=C+D#E?"
                                      << ""
                                      << "https://www.google.com/search?q=A%26B%3DC%2BD%23E%3F";
    QTest::addRow("spaces, full-width") << 1 << "ロキソニン　錠 60mg"
                                        << "効能"
                                        << "https://www.google.com/search?q=ロキソニン　錠 60mg効能";
  }
  void SiteAddresses() {
    QFETCH(int, site);
    QFETCH(QString, name);
    QFETCH(QString, keyword);
    QFETCH(QString, shown);
    const QString address = SiteAddress(site, name, keyword);
    // Parsing tolerantly matches how the shell reads the address it is handed.
    const QUrl url(address, QUrl::TolerantMode);
    QVERIFY(url.isValid());
    const QString prefix = SiteOf(site).prefix;
    // Everything before the query must match the prefix up to its '?'.
    QCOMPARE(url.toString(QUrl::RemoveQuery) + u'?', prefix.section(u'?', 0, 0) + u'?');
    QVERIFY(!url.hasFragment());
    // One query item, the site's key, whose value is the name and keyword.
    QCOMPARE(url.query(QUrl::FullyDecoded), prefix.section(u'?', 1) + name + keyword);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 1);
    // The prefix's query part is "key=", so chopped(1) drops the '=' to get the key.
    QCOMPARE(query.queryItemValue(prefix.section(u'?', 1).chopped(1), QUrl::FullyDecoded), name + keyword);
    QCOMPARE(ReadableAddress(address), shown);
  }

  // Every prefix is https://, a host, the path and query key of its kind.
  void SiteTable() {
    // Endings are listed in site order, so site k is checked against endings[k - 1].
    const QStringList endings{
        "/search?q=", "/search?q=", "/search?p=", "/medicus-bin/search_drug?search_keyword=", "/meds/search/?k="};
    for (int k = 1; k <= kSearchSiteCount; ++k) {
      const SearchSite& site = SiteOf(k);
      QVERIFY(site.prefix.startsWith(QStringLiteral("https://")));
      QVERIFY2(site.prefix.endsWith(endings[k - 1]), qPrintable(site.prefix));
      // Each site's label must appear inside its own prefix.
      QVERIFY2(site.prefix.contains(site.label), qPrintable(site.label));
    }
  }

  void SavedAddressesThatOpen_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::addRow("https") << "https://www.rad-ar.or.jp/siori/" << true;
    QTest::addRow("http") << "http://example.jp/" << true;
    QTest::addRow("upper case") << "HTTP://example.jp/" << false;
    QTest::addRow("host only") << "www.example.jp" << false;
    QTest::addRow("empty") << "" << false;
  }
  void SavedAddressesThatOpen() {
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QCOMPARE(OpensAsWebAddress(text), opens);
  }
};

// Creates the application object and runs every private slot of the test class.
QTEST_MAIN(MedicinePicturesTest)
#include "test_medicine_pictures.moc"

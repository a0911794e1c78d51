// Draws data/romaji_table.png, the Hepburn romanisation table shown on the
// settings screen as an aid for the romaji search of the drug catalogue.
//
//   g++ -std=c++20 -fPIC tools/make_romaji_table.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_romaji_table
//   QT_QPA_PLATFORM=offscreen ./make_romaji_table data/romaji_table.png
//   ./make_romaji_table --list      (every kana and its romaji, one a line)
//
// The romaji are spelt exactly as the catalogue's search keys spell them
// (tools/make_catalogue.py): shi, chi, tsu, fu, ji, long vowels as written
// ("ou", "uu"), the long-vowel mark as "-", a small tsu as "t" and ン as "n".
// The examples at the bottom are real rows of data/catalogue.tsv.
//
// The picture is 680 x 1580 pixels: the settings screen shows it in a frame
// about 700 pixels wide and 557 high and scrolls it up by about 1024 pixels.
// Needs the Noto Sans CJK JP font.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 1580;
constexpr int kMargin = 14;
constexpr int kGap = 2;  // between cells
constexpr int kCellHeight = 56;
constexpr int kHeaderHeight = 32;

const QString kFamily = QStringLiteral("Noto Sans CJK JP");

// Soft colours, dark text.
const QColor kPage(0xFF, 0xFF, 0xFF);
const QColor kBand(0xE8, 0xEF, 0xF9);
const QColor kNavy(0x1F, 0x3A, 0x7A);
const QColor kText(0x22, 0x22, 0x22);
const QColor kSubText(0x44, 0x44, 0x44);
const QColor kCell(0xF7, 0xF9, 0xFC);
const QColor kCellLine(0xC3, 0xCD, 0xDC);
const QColor kEmpty(0xEE, 0xEF, 0xF1);
const QColor kMark(0xFF, 0xF1, 0xBF);  // spellings to look out for
const QColor kMarkText(0x9A, 0x2C, 0x14);
const QColor kRowTint(0xF2, 0xF6, 0xFB);

// The picture is stored with a palette: every colour above, and for every
// ink on every ground the in-between shades its smoothed edges take.
QList<QRgb> Palette() {
  const QColor inks[] = {kNavy, kText, kSubText, kMarkText, kCellLine};
  const QColor grounds[] = {kPage, kBand, kCell, kEmpty, kMark, kRowTint};
  QList<QRgb> table;
  for (const QColor& g : grounds) table.append(g.rgb());
  for (const QColor& ink : inks) {
    table.append(ink.rgb());
    for (const QColor& g : grounds) {
      constexpr int kSteps = 7;  // shades strictly between ink and ground
      for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / (kSteps + 1);
        table.append(qRgb(int(g.red() + (ink.red() - g.red()) * t + 0.5),
                          int(g.green() + (ink.green() - g.green()) * t + 0.5),
                          int(g.blue() + (ink.blue() - g.blue()) * t + 0.5)));
      }
    }
  }
  return table;  // 6 + 5 * (1 + 6 * 7) = 221 colours
}

struct Kana {
  const char* kana;  // katakana; empty for a blank cell
  const char* romaji;
  bool mark = false;  // Hepburn spelling that differs from the plain row
};

using Row = std::vector<Kana>;

// --- table contents --------------------------------------------------------

const std::vector<Row> kSeion = {
    {{"ア", "a"}, {"イ", "i"}, {"ウ", "u"}, {"エ", "e"}, {"オ", "o"}},
    {{"カ", "ka"}, {"キ", "ki"}, {"ク", "ku"}, {"ケ", "ke"}, {"コ", "ko"}},
    {{"サ", "sa"}, {"シ", "shi", true}, {"ス", "su"}, {"セ", "se"}, {"ソ", "so"}},
    {{"タ", "ta"}, {"チ", "chi", true}, {"ツ", "tsu", true}, {"テ", "te"}, {"ト", "to"}},
    {{"ナ", "na"}, {"ニ", "ni"}, {"ヌ", "nu"}, {"ネ", "ne"}, {"ノ", "no"}},
    {{"ハ", "ha"}, {"ヒ", "hi"}, {"フ", "fu", true}, {"ヘ", "he"}, {"ホ", "ho"}},
    {{"マ", "ma"}, {"ミ", "mi"}, {"ム", "mu"}, {"メ", "me"}, {"モ", "mo"}},
    {{"ヤ", "ya"}, {"", ""}, {"ユ", "yu"}, {"", ""}, {"ヨ", "yo"}},
    {{"ラ", "ra"}, {"リ", "ri"}, {"ル", "ru"}, {"レ", "re"}, {"ロ", "ro"}},
    {{"ワ", "wa"}, {"", ""}, {"", ""}, {"", ""}, {"ヲ", "o", true}},
    {{"ン", "n"}},
};

const std::vector<Row> kDakuon = {
    {{"ガ", "ga"}, {"ギ", "gi"}, {"グ", "gu"}, {"ゲ", "ge"}, {"ゴ", "go"}},
    {{"ザ", "za"}, {"ジ", "ji", true}, {"ズ", "zu"}, {"ゼ", "ze"}, {"ゾ", "zo"}},
    {{"ダ", "da"}, {"ヂ", "ji", true}, {"ヅ", "zu", true}, {"デ", "de"}, {"ド", "do"}},
    {{"バ", "ba"}, {"ビ", "bi"}, {"ブ", "bu"}, {"ベ", "be"}, {"ボ", "bo"}},
};

const std::vector<Row> kHandakuon = {
    {{"パ", "pa"}, {"ピ", "pi"}, {"プ", "pu"}, {"ペ", "pe"}, {"ポ", "po"}},
};

// Sounds written with a small ァィゥェォ; katakana only, as in drug names.
const std::vector<Row> kSmallVowel = {
    {{"ファ", "fa"}, {"フィ", "fi"}, {"フェ", "fe"}, {"フォ", "fo"}, {"ヴ", "vu"}},
    {{"ティ", "ti"}, {"ディ", "di"}, {"デュ", "dyu"}, {"シェ", "she"}, {"ジェ", "je"}},
    {{"チェ", "che"}, {"ウィ", "wi"}, {"ウェ", "we"}, {"ウォ", "wo"}, {"ヴァ", "va"}},
};

const std::vector<Row> kYouonLeft = {
    {{"キャ", "kya"}, {"キュ", "kyu"}, {"キョ", "kyo"}},
    {{"シャ", "sha", true}, {"シュ", "shu", true}, {"ショ", "sho", true}},
    {{"チャ", "cha", true}, {"チュ", "chu", true}, {"チョ", "cho", true}},
    {{"ニャ", "nya"}, {"ニュ", "nyu"}, {"ニョ", "nyo"}},
    {{"ヒャ", "hya"}, {"ヒュ", "hyu"}, {"ヒョ", "hyo"}},
    {{"ミャ", "mya"}, {"ミュ", "myu"}, {"ミョ", "myo"}},
};

const std::vector<Row> kYouonRight = {
    {{"リャ", "rya"}, {"リュ", "ryu"}, {"リョ", "ryo"}},
    {{"ギャ", "gya"}, {"ギュ", "gyu"}, {"ギョ", "gyo"}},
    {{"ジャ", "ja", true}, {"ジュ", "ju", true}, {"ジョ", "jo", true}},
    {{"ビャ", "bya"}, {"ビュ", "byu"}, {"ビョ", "byo"}},
    {{"ピャ", "pya"}, {"ピュ", "pyu"}, {"ピョ", "pyo"}},
};

struct Example {
  const char* name;  // as a user would read it on the package
  const char* key;   // the catalogue's search key
};

struct Rule {
  const char* text;
  std::vector<Example> examples;
};

// Every example is a whole row of the catalogue (name, key).
const std::vector<Rule> kRules = {
    {"のばす「ー」は「-」（ハイフン）", {{"カロナール原末", "karona-rugenmatsu"}}},
    {"「ウ」でのばす音は\n書いたとおり", {{"キョウニン水", "kyouninsui"}, {"ショウキョウ", "shoukyou"}}},
    {"小さい「ッ」は、いつも「t」", {{"レキップ錠", "rekitpujou"}, {"アンソッコウ", "ansotkou"}}},
    {"「ン」は、いつも「n」", {{"アセトアミノフェン", "asetoaminofen"}}},
    {"小さい「ャュョ」のつく音", {{"シャクヤク末", "shakuyakumatsu"}}},
    {"錠・散・末・液も読みのまま", {{"錠  jou    散  san", nullptr}, {"末  matsu    液  eki", nullptr}}},
};

// --- drawing ---------------------------------------------------------------

QFont Font(int pixels, QFont::Weight weight = QFont::Normal) {
  QFont font(kFamily);
  font.setPixelSize(pixels);
  font.setWeight(weight);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QString Hiragana(const QString& katakana) {
  QString out = katakana;
  for (QChar& ch : out) {
    const char16_t u = ch.unicode();
    if (u >= 0x30A1 && u <= 0x30F6) ch = QChar(char16_t(u - 0x60));
  }
  return out;
}

// A section title with a thin rule under it; returns the y below it.
int SectionTitle(QPainter& p, int x, int y, int width, const QString& title) {
  p.setFont(Font(17, QFont::Bold));
  p.setPen(kNavy);
  p.drawText(QRect(x + 2, y, width, kHeaderHeight - 6), Qt::AlignLeft | Qt::AlignVCenter, title);
  p.setPen(QPen(kNavy, 1.5));
  p.drawLine(x, y + kHeaderHeight - 4, x + width, y + kHeaderHeight - 4);
  return y + kHeaderHeight + 2;
}

void Cell(QPainter& p, const QRectF& box, const Kana& k, bool withHiragana) {
  const QString kana = QString::fromUtf8(k.kana);
  QPainterPath path;
  path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  if (kana.isEmpty()) {
    p.fillPath(path, kEmpty);
    return;
  }
  p.fillPath(path, k.mark ? kMark : kCell);
  p.setPen(QPen(kCellLine, 1));
  p.drawPath(path);

  const QFont big = Font(25, QFont::Medium);
  const QFont small = Font(14);
  const QString hira = withHiragana ? Hiragana(kana) : QString();
  const int bigWidth = QFontMetrics(big).horizontalAdvance(kana);
  const int smallWidth = hira.isEmpty() ? 0 : QFontMetrics(small).horizontalAdvance(hira) + 4;
  const qreal left = box.left() + (box.width() - bigWidth - smallWidth) / 2;
  const QRectF kanaBox(left, box.top() + 2, bigWidth, 32);

  p.setFont(big);
  p.setPen(kText);
  p.drawText(kanaBox, Qt::AlignLeft | Qt::AlignVCenter, kana);
  if (!hira.isEmpty()) {
    p.setFont(small);
    p.setPen(kSubText);
    p.drawText(QRectF(kanaBox.right() + 4, box.top() + 10, smallWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, hira);
  }
  p.setFont(Font(16, k.mark ? QFont::Bold : QFont::Medium));
  p.setPen(k.mark ? kMarkText : kNavy);
  p.drawText(QRectF(box.left(), box.top() + 33, box.width(), 22), Qt::AlignHCenter | Qt::AlignVCenter,
             QString::fromUtf8(k.romaji));
}

// Draws rows of equal cells across width; returns the y below the grid.
int Grid(QPainter& p, int x, int y, int width, int columns, const std::vector<Row>& rows, bool withHiragana) {
  const qreal cellWidth = (width - (columns - 1) * kGap) / qreal(columns);
  for (const Row& row : rows) {
    for (int c = 0; c < int(row.size()); ++c) {
      const QRectF box(x + c * (cellWidth + kGap), y, cellWidth, kCellHeight);
      Cell(p, box, row[c], withHiragana);
    }
    y += kCellHeight + kGap;
  }
  return y;
}

// Returns the lowest y drawn on.
int Draw(QPainter& p) {
  p.fillRect(QRect(0, 0, kWidth, kHeight), kPage);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  const int inner = kWidth - 2 * kMargin;
  const int half = (inner - 16) / 2;
  const int rightX = kMargin + half + 16;

  // Heading band.
  QPainterPath band;
  band.addRoundedRect(QRectF(kMargin, 10, inner, 96), 10, 10);
  p.fillPath(band, kBand);
  p.setFont(Font(27, QFont::Bold));
  p.setPen(kNavy);
  p.drawText(QRect(kMargin, 16, inner, 40), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ヘボン式ローマ字表"));
  p.setFont(Font(16));
  p.setPen(kText);
  p.drawText(QRect(kMargin, 56, inner, 24), Qt::AlignHCenter | Qt::AlignVCenter,
             QStringLiteral("おくすりの検索は、カタカナでもローマ字でもできます。"));
  // Legend of the marked cells.
  const QRectF swatch(kMargin + 128, 84, 26, 16);
  QPainterPath sw;
  sw.addRoundedRect(swatch, 3, 3);
  p.fillPath(sw, kMark);
  p.setPen(QPen(kCellLine, 1));
  p.drawPath(sw);
  p.setFont(Font(14));
  p.setPen(kSubText);
  p.drawText(QRectF(swatch.right() + 8, 80, inner, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("つづりに気をつけたい音（shi, chi, tsu, fu, ji など）"));

  // Plain syllables on the left; voiced, half-voiced and small-vowel sounds
  // on the right.
  const int top = 118;
  int left = SectionTitle(p, kMargin, top, half, QStringLiteral("清音（せいおん）"));
  left = Grid(p, kMargin, left, half, 5, kSeion, true);

  int right = SectionTitle(p, rightX, top, half, QStringLiteral("濁音（だくおん）"));
  right = Grid(p, rightX, right, half, 5, kDakuon, true);
  right = SectionTitle(p, rightX, right + 12, half, QStringLiteral("半濁音（はんだくおん）"));
  right = Grid(p, rightX, right, half, 5, kHandakuon, true);
  right = SectionTitle(p, rightX, right + 12, half, QStringLiteral("小さいァィゥェォのつく音"));
  right = Grid(p, rightX, right, half, 5, kSmallVowel, false);

  // A search hint in the space left beside the ン row.
  p.setFont(Font(15));
  p.setPen(kSubText);
  p.drawText(QRect(rightX + 4, right + 8, half - 4, left - right - 8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("名前の一部だけでも探せます（例：reki）。\n"
                            "大文字・小文字や全角・半角の\n違いは気にしなくて大丈夫です。"));

  // Contracted sounds, two panels of three columns.
  int y = std::max(left, right) + 16;
  const int youonTop =
      SectionTitle(p, kMargin, y, inner, QStringLiteral("拗音（ようおん）　小さい「ャ」「ュ」「ョ」のつく音"));
  const int youonLeft = Grid(p, kMargin, youonTop, half, 3, kYouonLeft, true);
  const int youonRight = Grid(p, rightX, youonTop, half, 3, kYouonRight, true);
  y = std::max(youonLeft, youonRight) + 16;

  // How the catalogue keys write long vowels, small tsu and ン.
  y = SectionTitle(p, kMargin, y, inner, QStringLiteral("のばす音・小さい「ッ」・「ン」の書き方（検索キーの例）"));
  const QFont ruleFont = Font(16, QFont::Medium);
  const QFont nameFont = Font(16);
  const QFont keyFont = Font(17, QFont::Bold);
  const int ruleWidth = 248;
  const int lineHeight = 27;
  bool tint = false;
  for (const Rule& rule : kRules) {
    const int lines = std::max<int>(int(rule.examples.size()), QString::fromUtf8(rule.text).count('\n') + 1);
    const int h = lines * lineHeight + 12;
    if (tint) p.fillRect(QRect(kMargin, y, inner, h), kRowTint);
    tint = !tint;
    p.setFont(ruleFont);
    p.setPen(kText);
    p.drawText(QRect(kMargin + 8, y + 6, ruleWidth, lines * lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(rule.text));
    int ey = y + 6;
    for (const Example& ex : rule.examples) {
      const int ex0 = kMargin + ruleWidth + 16;
      const QRect line(ex0, ey, inner - ruleWidth - 24, lineHeight);
      if (ex.key == nullptr) {
        p.setFont(keyFont);
        p.setPen(kNavy);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(ex.name));
      } else {
        const QString name = QString::fromUtf8(ex.name);
        p.setFont(nameFont);
        p.setPen(kText);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, name);
        const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
        const int arrowX = ex0 + std::max(nameWidth, 150) + 8;
        p.setPen(kSubText);
        p.drawText(QRect(arrowX, ey, 24, lineHeight), Qt::AlignCenter, QStringLiteral("→"));
        p.setFont(keyFont);
        p.setPen(kNavy);
        p.drawText(QRect(arrowX + 30, ey, line.right() - arrowX - 30, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(ex.key));
      }
      ey += lineHeight;
    }
    y += h;
  }
  p.setPen(QPen(kCellLine, 1));
  p.drawLine(kMargin, y, kMargin + inner, y);
  return y;
}

void List(const std::vector<Row>& rows) {
  for (const Row& row : rows)
    for (const Kana& k : row)
      if (k.kana[0] != '\0') std::printf("%s\t%s\n", k.kana, k.romaji);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--list")) {
    for (const auto* rows : {&kSeion, &kDakuon, &kHandakuon, &kSmallVowel, &kYouonLeft, &kYouonRight}) List(*rows);
    for (const Rule& rule : kRules)
      for (const Example& ex : rule.examples)
        if (ex.key) std::printf("=%s\t%s\n", ex.name, ex.key);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png | --list\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);

  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 DPI
  image.setDotsPerMeterY(3780);
  int bottom = 0;
  {
    QPainter painter(&image);
    bottom = Draw(painter);
  }
  if (bottom > kHeight - 6) {
    std::fprintf(stderr, "the table needs %d pixels but the picture is %d high\n", bottom + 6, kHeight);
    return 1;
  }
  const QImage indexed =
      image.convertToFormat(QImage::Format_Indexed8, Palette(), Qt::ThresholdDither | Qt::AvoidDither);
  QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
  writer.setQuality(0);  // smallest file
  if (!writer.write(indexed)) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}

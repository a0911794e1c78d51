// The floor of start-up: a bare Qt program that shows what the program's
// main window shows when it first appears, the plainest way. Eight buttons
// (five screens, three system buttons) beside a table of the days from the
// day file's first day to a month after today, today's row near the top; the
// medicine list read into a table of its own page, and a page for the drug
// catalogue, which is read into it after the first paint as the program
// does. Reads the same data folder ($XDG_DATA_HOME/yakutoki/DataCabinet/).
// Built with first_paint_probe.cpp, it reports its first paint as the
// program does.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

QByteArray ReadWhole(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringDecoder& Sjis() {
  static QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
  return decoder;
}

QString Text(QByteArrayView field) {
  qsizetype end = field.indexOf('\0');
  if (end < 0) end = field.size();
  while (end > 0 && field[end - 1] == ' ') --end;
  return Sjis().decode(field.first(end));
}

QTableView* TableOf(QStandardItemModel* model) {
  auto* view = new QTableView;
  view->setModel(model);
  return view;
}

QStandardItemModel* Days(const QByteArray& bytes, int* today_row) {
  static const QString labels[] = {QStringLiteral("なし"), QStringLiteral("待ち"), QStringLiteral("忘れ"),
                                   QStringLiteral("飲んだ"), QStringLiteral("中止")};
  static const QColor colours[] = {QColor(255, 255, 255), QColor(255, 255, 160), QColor(255, 160, 160),
                                   QColor(160, 230, 160), QColor(200, 200, 200)};
  static const QString weekdays = QStringLiteral("日月火水木金土");
  const int count = static_cast<int>(bytes.size() / 409);
  const QDate first = QDate::fromString(QString::fromLatin1(bytes.first(10)), QStringLiteral("yyyy/MM/dd"));
  const QDate today = QDate::currentDate();
  const int rows = std::min(count, static_cast<int>(first.daysTo(today.addDays(30))) + 1);
  *today_row = static_cast<int>(first.daysTo(today));
  auto* model = new QStandardItemModel(rows, 12);
  for (int r = 0; r < rows; ++r) {
    const QByteArrayView b = QByteArrayView(bytes).sliced(static_cast<qsizetype>(r) * 409, 409);
    const QDate d = QDate::fromString(QString::fromLatin1(b.first(10)), QStringLiteral("yyyy/MM/dd"));
    model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    model->setItem(r, 1, new QStandardItem(d.toString(QStringLiteral("yyyy年MM月dd日"))));
    const int wd = static_cast<quint8>(b[10]);
    model->setItem(r, 2, new QStandardItem(wd >= 1 && wd <= 7 ? QString(weekdays[wd - 1]) : QString()));
    for (int s = 0; s < 4; ++s) {
      const int code = std::min<int>(static_cast<quint8>(b[313 + s]), 4);
      auto* item = new QStandardItem(labels[code]);
      item->setBackground(colours[code]);
      model->setItem(r, 3 + s, item);
    }
    model->setItem(r, 7, new QStandardItem(Text(b.sliced(11, 302))));
    model->setItem(r, 8, new QStandardItem(Text(b.sliced(317, 42))));
    model->setItem(r, 9, new QStandardItem(Text(b.sliced(359, 42))));
    model->setItem(r, 10, new QStandardItem(QString::number(qFromLittleEndian<qint32>(b.data() + 401))));
    model->setItem(r, 11, new QStandardItem(QString::number(qFromLittleEndian<qint32>(b.data() + 405))));
  }
  return model;
}

QStandardItemModel* Medicines(const QByteArray& bytes) {
  static constexpr int kWidths[14] = {102, 402, 5, 5, 5, 5, 12, 402, 12, 30, 1878, 105, 12, 5};
  const int count = static_cast<int>(bytes.size() / 2984);
  auto* model = new QStandardItemModel(count, 14);
  for (int r = 0; r < count; ++r) {
    qsizetype at = static_cast<qsizetype>(r) * 2984;
    for (int f = 0; f < 14; ++f) {
      model->setItem(r, f, new QStandardItem(Text(QByteArrayView(bytes).sliced(at, kWidths[f]))));
      at += kWidths[f];
    }
  }
  return model;
}

QStandardItemModel* Catalogue(const QByteArray& tsv) {
  const QList<QByteArray> lines = tsv.split('\n');
  auto* model = new QStandardItemModel(static_cast<int>(lines.size()), 2);
  int r = 0;
  for (const QByteArray& line : lines) {
    const qsizetype tab = line.indexOf('\t');
    if (line.startsWith('#') || tab <= 0) continue;
    model->setItem(r, 0, new QStandardItem(QString::fromUtf8(line.first(tab))));
    model->setItem(r, 1, new QStandardItem(QString::fromUtf8(line.sliced(tab + 1)).trimmed()));
    ++r;
  }
  model->setRowCount(r);
  return model;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString base = qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
  const QDir data(base + QStringLiteral("/yakutoki/DataCabinet"));

  QMainWindow window;
  auto* central = new QWidget;
  auto* row = new QHBoxLayout(central);
  auto* buttons = new QVBoxLayout;
  for (const char* label : {"服薬記録", "おくすり", "残薬計算", "服薬実績", "各種設定", "説明書", "最小化", "終了"}) {
    buttons->addWidget(new QPushButton(QString::fromUtf8(label)));
  }
  row->addLayout(buttons);
  auto* pages = new QStackedWidget;
  int today_row = 0;
  QTableView* days = TableOf(Days(ReadWhole(data.filePath(QStringLiteral("Myイベント.dat"))), &today_row));
  days->setColumnHidden(10, true);
  days->setColumnHidden(11, true);
  pages->addWidget(days);
  pages->addWidget(TableOf(Medicines(ReadWhole(data.filePath(QStringLiteral("おくすりリスト.dat"))))));
  // The catalogue's page is filled once the window has been painted, as the
  // program fills it.
  auto* catalogue = new QTableView;
  pages->addWidget(catalogue);
  row->addWidget(pages, 1);
  window.setCentralWidget(central);
  window.resize(1200, 733);
  window.show();
  days->scrollTo(days->model()->index(std::max(0, today_row - 3), 0), QAbstractItemView::PositionAtTop);
  QTimer::singleShot(
      0, catalogue, [catalogue] { catalogue->setModel(Catalogue(ReadWhole(QStringLiteral(":/data/catalogue.tsv")))); });
  return QApplication::exec();
}

// Renders the user manual from its HTML source into the PDF that ships
// beside the program. Usage: make_manual <manual.html> <output.pdf>
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_manual <manual.html> <output.pdf>\n");
    return 2;
  }
  QFile source(QString::fromLocal8Bit(argv[1]));
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make_manual: cannot read %s\n", argv[1]);
    return 1;
  }
  QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
  pdf.setTitle(QStringLiteral("ヤクトキ ユーザーマニュアル"));
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
  pdf.setResolution(300);
  QTextDocument doc;
  // Lay the text out for the PDF's resolution, not the screen's, so points are points.
  doc.documentLayout()->setPaintDevice(&pdf);
  doc.setHtml(QString::fromUtf8(source.readAll()));
  doc.setPageSize(QSizeF(pdf.width(), pdf.height()));
  doc.print(&pdf);
  return 0;
}

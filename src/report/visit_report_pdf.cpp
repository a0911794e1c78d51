/*
 * Lays a VisitReport out as A4 pages and writes it as a PDF. Lay walks the report in a fixed order
 * (medicines, the dose record with the weekly chart and per-slot tally, missed doses, remaining
 * stock, then diary lines) and hands each block to Flow, which tracks the vertical position and
 * starts new pages. PaintVisitReport runs Lay twice over the same device: first with no painter,
 * only to count pages, then with a painter, so every footer can show "page / total".
 * SaveVisitReportPdf paints into a memory buffer and writes the file only after painting has
 * finished.
 */
#include "report/visit_report_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "core/date_text.h"
#include "core/settings_csv.h"
#include "report/weekly_chart.h"

namespace {

const QString kFontFamily = QStringLiteral("Noto Sans CJK JP");
constexpr double kBodyPoints = 10.5;
constexpr double kHeadingPoints = 13;
constexpr double kTitlePoints = 18;
// Flow applies this on all four sides itself; PaintVisitReport sets the device's own page margins
// to zero.
constexpr double kMarginMm = 15;
constexpr double kPictureMm = 14;
constexpr double kChartHeightMm = 88;

const PerSlot<QString> kSlotNames{QStringLiteral("朝"), QStringLiteral("昼"), QStringLiteral("夜"),
                                  QStringLiteral("その他")};
// Indexed by QDate::dayOfWeek, which gives 1 for Monday through 7 for Sunday and 0 for an invalid
// date, so entry 0 is an empty string.
const std::array<QString, 8> kWeekdays{QString(),
                                       QStringLiteral("月"),
                                       QStringLiteral("火"),
                                       QStringLiteral("水"),
                                       QStringLiteral("木"),
                                       QStringLiteral("金"),
                                       QStringLiteral("土"),
                                       QStringLiteral("日")};

QString LongDay(const QDate& d) {
  // An invalid date gives an empty string rather than a text with zeros.
  return d.isValid() ? QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day()) : QString();
}
QString DayWithWeekday(const QDate& d) { return LongDay(d) + QStringLiteral("（%1）").arg(kWeekdays[d.dayOfWeek()]); }

QFont Font(double points, bool bold = false) {
  QFont f(kFontFamily);
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// Weights are relative: Table divides the page width among columns in proportion to them, so only
// their ratios matter.
struct Column {
  QString title;
  double weight;  // share of the width
  Qt::Alignment align = Qt::AlignLeft;
};

// Lays blocks down a page from the top, starting a new page where a block
// does not fit. Run once without painting to count the pages, then again
// with the painter.
class Flow {
 public:
  // mm_ converts millimetres to device units from the device's vertical DPI; a 300 dpi PDF gives
  // 300 / 25.4 ≈ 11.81 units per mm. The usable page loses one 8-point line at the bottom, which
  // Footer fills.
  Flow(QPagedPaintDevice& device, QPainter* painter, int pages)
      : device_(device), painter_(painter), pages_(pages), mm_(device.logicalDpiY() / 25.4) {
    const double margin = kMarginMm * mm_;
    page_ = QRectF(margin, margin, device.width() - 2 * margin, device.height() - 2 * margin - Line(Font(8)));
    y_ = page_.top();
  }

  // After a finished pass this is the number of pages, since Finish does not advance it.
  int Page() const { return page_number_; }
  double Mm() const { return mm_; }
  double Width() const { return page_.width(); }

  double Line(const QFont& font) const { return QFontMetricsF(font, &device_).lineSpacing(); }
  // The rectangle is 1e7 tall so wrapping is never cut short; the result is at least one line, so
  // an empty text still moves the position down.
  double TextHeight(const QString& text, const QFont& font, double width) const {
    const QRectF r =
        QFontMetricsF(font, &device_).boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::max(r.height(), Line(font));
  }

  // Room for `height` on this page, or a new one.
  void Need(double height) {
    // The second test lets a block taller than a whole page be placed on a fresh page instead of
    // breaking to new pages without end.
    if (y_ + height <= page_.bottom() || y_ == page_.top()) return;
    NewPage();
  }
  // The footer belongs to the page being left, so it is drawn before the break; the device only
  // gets a new page when painting, so the counting pass changes nothing on it.
  void NewPage() {
    Footer();
    if (painter_ != nullptr) device_.newPage();
    ++page_number_;
    y_ = page_.top();
  }
  // Draws the last page's footer; Lay must call it once at the end or the last page has none.
  void Finish() { Footer(); }
  void Space(double mm) { y_ += mm * mm_; }

  // The whole wrapped text moves to the next page when it does not fit; it is never split across
  // pages.
  void Text(const QString& text, const QFont& font, Qt::Alignment align = Qt::AlignLeft) {
    const double h = TextHeight(text, font, page_.width());
    Need(h);
    if (painter_ != nullptr) {
      painter_->setFont(font);
      painter_->setPen(Qt::black);
      painter_->drawText(QRectF(page_.left(), y_, page_.width(), h), align | Qt::TextWordWrap, text);
    }
    y_ += h;
  }

  // Space before the heading, then a rule under its text at least 1 device unit thick (about 3.5
  // units at 300 dpi), then space before the content.
  void Heading(const QString& text) {
    Space(4);
    // A heading keeps at least two lines of what follows with it.
    Need(Line(Font(kHeadingPoints, true)) + 3 * Line(Font(kBodyPoints)));
    Text(text, Font(kHeadingPoints, true));
    if (painter_ != nullptr) {
      painter_->setPen(QPen(QColor(60, 60, 60), std::max(1.0, 0.3 * mm_)));
      painter_->drawLine(QPointF(page_.left(), y_), QPointF(page_.right(), y_));
    }
    Space(2);
  }

  // A table with a header row; a row whose cells wrap grows. `pictures`,
  // when given, go into the first column, one per row (empty: none).
  void Table(const std::vector<Column>& columns, const std::vector<QStringList>& rows,
             const std::vector<QString>* pictures = nullptr) {
    // Example: the tally table's weights 1.6 + 1 + 1 + 1 + 1 + 1.2 = 6.8 give the slot column 1.6
    // / 6.8 ≈ 23.5 % of the width, about 42 mm of the 180 mm between margins on A4.
    double total = 0;
    for (const Column& c : columns) total += c.weight;
    std::vector<double> widths;
    for (const Column& c : columns) widths.push_back(page_.width() * c.weight / total);
    const QFont head = Font(kBodyPoints, true);
    const QFont body = Font(kBodyPoints);
    const double pad = 1.2 * mm_;
    // A row is as tall as its tallest wrapped cell, plus padding above and below; a cell missing
    // from the list counts as empty through QStringList::value, and a row with a picture is at
    // least 14 mm tall.
    auto row_height = [&](const QStringList& cells, const QFont& font, bool picture) {
      double h = Line(font);
      for (size_t i = 0; i < columns.size(); ++i)
        h = std::max(h, TextHeight(cells.value(static_cast<qsizetype>(i)), font, widths[i] - 2 * pad));
      if (picture) h = std::max(h, kPictureMm * mm_);
      return h + 2 * pad;
    };
    QStringList titles;
    for (const Column& c : columns) titles << c.title;
    const double head_height = row_height(titles, head, false);
    // In the counting pass this does nothing, so both passes advance y_ by the same heights and
    // break pages at the same rows.
    auto draw_row = [&](const QStringList& cells, const QFont& font, double h, bool header, const QString& picture) {
      if (painter_ == nullptr) return;
      double x = page_.left();
      painter_->setFont(font);
      for (size_t i = 0; i < columns.size(); ++i) {
        const QRectF cell(x, y_, widths[i], h);
        if (header) painter_->fillRect(cell, QColor(232, 232, 232));
        painter_->setPen(QPen(QColor(120, 120, 120), std::max(1.0, 0.2 * mm_)));
        painter_->drawRect(cell);
        painter_->setPen(Qt::black);
        if (i == 0 && !picture.isEmpty()) {
          QImageReader reader(picture);
          const QSize size = reader.size();
          // A picture whose size cannot be read, such as a missing file, leaves the cell empty
          // instead of failing the report.
          if (size.isValid() && size.height() > 0) {
            const double side = kPictureMm * mm_;
            // Fits inside the cell's padded width and a 14 mm height, keeping the picture's
            // proportions.
            const QSizeF shown = QSizeF(size).scaled(QSizeF(widths[i] - 2 * pad, side), Qt::KeepAspectRatio);
            // Decoded at the size it is printed: quick, and the file small.
            reader.setScaledSize(QSize(static_cast<int>(shown.width()), static_cast<int>(shown.height())));
            const QImage image = reader.read();
            if (!image.isNull()) painter_->drawImage(QRectF(QPointF(x + pad, y_ + pad), shown), image);
          }
        } else {
          painter_->drawText(cell.adjusted(pad, pad, -pad, -pad),
                             (header ? Qt::AlignHCenter : columns[i].align) | Qt::AlignVCenter | Qt::TextWordWrap,
                             cells.value(static_cast<qsizetype>(i)));
        }
        x += widths[i];
      }
    };
    // The header and the first row are placed together, so a header never sits alone at a page's
    // foot.
    Need(head_height + (rows.empty() ? 0 : row_height(rows.front(), body, pictures != nullptr)));
    draw_row(titles, head, head_height, true, QString());
    y_ += head_height;
    for (size_t r = 0; r < rows.size(); ++r) {
      // When given, `pictures` must have an entry for every row, since it is indexed by row
      // number.
      const QString picture = pictures != nullptr ? (*pictures)[r] : QString();
      const double h = row_height(rows[r], body, pictures != nullptr && !picture.isEmpty());
      // Rows break pages here instead of through Need, so the header row can be drawn again at the
      // top of the new page.
      if (y_ + h > page_.bottom()) {
        NewPage();
        // The header again on the new page.
        draw_row(titles, head, head_height, true, QString());
        y_ += head_height;
      }
      draw_row(rows[r], body, h, false, picture);
      y_ += h;
    }
  }

  // The weekly chart, drawn as on the screen, the width of the page.
  void Chart(const VisitReport& report) {
    // Always 88 mm tall across the full text width; the whole chart moves to the next page if it
    // does not fit.
    const double h = kChartHeightMm * mm_;
    Need(h);
    if (painter_ != nullptr) {
      // Drawn at the screen's scale (its fonts and lines are sized for it)
      // on a sharp picture, then placed on the page.
      // A little larger than the printed size, so the chart's labels keep
      // clear of each other as on the screen's taller chart.
      constexpr double kPixelsPerMm = 96 / 25.4 * 1.35;
      // Example: on A4 the text width is about 180 mm and kPixelsPerMm ≈ 5.10, so the chart is
      // drawn about 918 × 449 logical pixels.
      const QSize logical(static_cast<int>(page_.width() / mm_ * kPixelsPerMm),
                          static_cast<int>(kChartHeightMm * kPixelsPerMm));
      // The image holds three times as many pixels, and the device pixel ratio of 3 lets the chart
      // painter keep working in the logical size.
      QImage image(logical * 3, QImage::Format_RGB32);
      image.setDevicePixelRatio(3);
      image.fill(Qt::white);
      {
        QPainter chart(&image);
        chart.setRenderHint(QPainter::Antialiasing);
        chart.setFont(Font(9));
        // Weeks first_week through last_week inclusive, with a vertical grid line every 4 weeks;
        // the value range keeps ChartScale's defaults.
        ChartScale scale;
        scale.p = report.first_week;
        scale.q = report.last_week + 1;
        scale.r = 4;
        PaintWeeklyChart(chart, QRectF(QPointF(0, 0), QSizeF(logical)), report.weeks, scale);
      }
      painter_->drawImage(QRectF(page_.left(), y_, page_.width(), h), image);
    }
    y_ += h;
  }

 private:
  // Drawn into the band below page_ kept free by the constructor, with the report name on the left
  // and "page / total" on the right.
  void Footer() {
    if (painter_ == nullptr) return;
    const QFont f = Font(8);
    painter_->setFont(f);
    painter_->setPen(QColor(80, 80, 80));
    const QRectF line(page_.left(), page_.bottom() + 0.5 * Line(f), page_.width(), Line(f));
    painter_->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ヤクトキ　受診用レポート"));
    painter_->drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1 / %2 ページ").arg(page_number_).arg(pages_));
  }

  QPagedPaintDevice& device_;
  QPainter* painter_;
  int pages_;
  double mm_;
  QRectF page_;
  double y_ = 0;
  int page_number_ = 1;
};

// The slot's time, when set, goes on a second line under its name in a table header.
QString SlotHeader(const VisitReport& r, int s) {
  return r.slot_times[s].isEmpty() ? kSlotNames[s] : kSlotNames[s] + u'\n' + r.slot_times[s];
}

// A slot with nothing counted in any category is left out of the tally and weekday tables.
bool SlotUsed(const SlotTally& t) { return t.taken + t.forgotten + t.stopped + t.unanswered > 0; }

int ForgottenCount(const VisitReport& r) {
  int n = 0;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) n += r.tally[s].forgotten;
  return n;
}

// Both passes must make exactly the same calls in the same order, or the page count from the first
// pass would not match the pages painted.
void Lay(Flow& flow, const VisitReport& r) {
  flow.Text(QStringLiteral("受診用レポート"), Font(kTitlePoints, true));
  flow.Space(1);
  flow.Text(QStringLiteral("期間：%1～%2　　作成日：%3").arg(LongDay(r.from), LongDay(r.to), LongDay(r.made)),
            Font(kBodyPoints));

  flow.Heading(QStringLiteral("飲んでいるおくすり"));
  if (r.medicines.empty()) {
    flow.Text(QStringLiteral("飲んでいるおくすりはありません。"), Font(kBodyPoints));
  } else {
    // The picture column appears only if at least one medicine has a picture; then each row gets
    // an empty first cell and one pictures entry, in row order.
    bool any_picture = false;
    for (const VisitMedicine& m : r.medicines) any_picture = any_picture || !m.picture.isEmpty();
    std::vector<Column> columns;
    if (any_picture) columns.push_back({QStringLiteral("写真"), 1.3});
    columns.push_back({QStringLiteral("くすり名"), 3.2});
    for (int s = kFirstSlot; s <= kLastSlot; ++s) columns.push_back({SlotHeader(r, s), 0.8, Qt::AlignHCenter});
    columns.push_back({QStringLiteral("処方病院"), 3.6});
    std::vector<QStringList> rows;
    std::vector<QString> pictures;
    for (const VisitMedicine& m : r.medicines) {
      QStringList cells;
      if (any_picture) cells << QString();
      cells << m.name;
      for (int s = kFirstSlot; s <= kLastSlot; ++s) cells << m.units[s];
      cells << m.hospital;
      rows.push_back(cells);
      pictures.push_back(m.picture);
    }
    flow.Table(columns, rows, any_picture ? &pictures : nullptr);
  }

  flow.Heading(QStringLiteral("服薬の記録"));
  // A first_week of 0 or below is taken as no finished week in the period, and the chart is
  // replaced by a sentence.
  if (r.first_week > 0) {
    flow.Chart(r);
    flow.Text(QStringLiteral("棒：週ごとの服用率（％）　赤い線：4週ごとの服用率"), Font(9));
    flow.Space(2);
  } else {
    flow.Text(QStringLiteral("この期間に終わった週がないため、週ごとのグラフはありません。"), Font(kBodyPoints));
  }
  std::vector<QStringList> rows;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const SlotTally& t = r.tally[s];
    if (!SlotUsed(t)) continue;
    // A negative percent is printed as a dash instead of a number.
    const int percent = t.TakenPercent();
    rows.push_back({r.slot_times[s].isEmpty() ? kSlotNames[s] : kSlotNames[s] + u' ' + r.slot_times[s],
                    QString::number(t.taken), QString::number(t.forgotten), QString::number(t.stopped),
                    QString::number(t.unanswered),
                    percent < 0 ? QStringLiteral("－") : QStringLiteral("%1％").arg(percent)});
  }
  if (rows.empty()) {
    flow.Text(QStringLiteral("この期間に服薬の予定はありませんでした。"), Font(kBodyPoints));
  } else {
    flow.Table({{QStringLiteral("時間帯"), 1.6},
                {QStringLiteral("飲んだ"), 1, Qt::AlignRight},
                {QStringLiteral("忘れた"), 1, Qt::AlignRight},
                {QStringLiteral("中止"), 1, Qt::AlignRight},
                {QStringLiteral("未入力"), 1, Qt::AlignRight},
                {QStringLiteral("飲んだ割合"), 1.2, Qt::AlignRight}},
               rows);
  }

  flow.Heading(QStringLiteral("飲み忘れ"));
  const int forgotten = ForgottenCount(r);
  // No missed doses gives a sentence, up to kForgottenListed gives one row per dose, and more
  // gives counts per weekday and slot.
  if (forgotten == 0) {
    flow.Text(QStringLiteral("この期間の飲み忘れはありません。"), Font(kBodyPoints));
  } else if (forgotten <= kForgottenListed) {
    std::vector<QStringList> list;
    for (const ForgottenDose& f : r.forgotten) list.push_back({DayWithWeekday(f.day), kSlotNames[f.slot]});
    flow.Table({{QStringLiteral("日付"), 3}, {QStringLiteral("時間帯"), 1.5}}, list);
  } else {
    flow.Text(QStringLiteral("飲み忘れは %1 回ありました。曜日と時間帯ごとの回数です。").arg(forgotten),
              Font(kBodyPoints));
    flow.Space(1);
    std::vector<Column> columns{{QStringLiteral("曜日"), 1}};
    std::vector<int> used;
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      if (!SlotUsed(r.tally[s])) continue;
      used.push_back(s);
      columns.push_back({kSlotNames[s], 1, Qt::AlignRight});
    }
    std::vector<QStringList> by_day;
    // d runs 1 to 7 as QDate weekdays, Monday first, matching kWeekdays and the first index of
    // forgotten_by_weekday.
    for (int d = 1; d <= 7; ++d) {
      QStringList cells{kWeekdays[d]};
      for (int s : used) cells << QString::number(r.forgotten_by_weekday[d][s]);
      by_day.push_back(cells);
    }
    flow.Table(columns, by_day);
  }

  flow.Heading(QStringLiteral("残薬"));
  if (r.stock.empty()) {
    flow.Text(QStringLiteral("残薬の記録はありません。"), Font(kBodyPoints));
  } else {
    if (!r.check_day.isEmpty()) flow.Text(QStringLiteral("残薬確認日：%1").arg(r.check_day), Font(kBodyPoints));
    flow.Space(1);
    std::vector<QStringList> list;
    for (const VisitStock& s : r.stock) list.push_back({s.name, s.stock, s.zero_day, s.needed, s.request});
    flow.Table({{QStringLiteral("くすり名"), 3.6},
                {QStringLiteral("残薬数"), 1.1, Qt::AlignRight},
                {QStringLiteral("残薬ゼロ日"), 1.7, Qt::AlignHCenter},
                {QStringLiteral("必要数"), 1.1, Qt::AlignRight},
                {QStringLiteral("処方依頼数"), 1.3, Qt::AlignRight}},
               list);
  }

  // The diary section, heading included, is left out entirely when no diary line was chosen.
  if (!r.diary.empty()) {
    flow.Heading(QStringLiteral("日記から"));
    std::vector<QStringList> list;
    for (const auto& [day, text] : r.diary) list.push_back({DayWithWeekday(day), text});
    flow.Table({{QStringLiteral("日付"), 1.6}, {QStringLiteral("日記"), 5}}, list);
  }
  flow.Finish();
}

}  // namespace

// Zero device margins make the page rectangle the whole sheet, so Flow's own margins are the only
// ones; the returned count is taken from the counting pass.
int PaintVisitReport(QPagedPaintDevice& device, const VisitReport& report) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  Flow count(device, nullptr, 0);
  Lay(count, report);
  const int pages = count.Page();
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Flow flow(device, &painter, pages);
  Lay(flow, report);
  return pages;
}

FileError SaveVisitReportPdf(const VisitReport& report, const QString& path, int* pages) {
  // Laid out in memory, then written whole: a failure leaves the file that
  // was there.
  QByteArray bytes;
  {
    // The block ends the writer and the buffer before the bytes are handed to WriteWholeFile.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // At 300 dpi, Flow's millimetre unit is about 11.81 device units.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("受診用レポート"));
    pdf.setCreator(QStringLiteral("ヤクトキ"));
    const int n = PaintVisitReport(pdf, report);
    if (pages != nullptr) *pages = n;
  }
  return WriteWholeFile(path, bytes);
}

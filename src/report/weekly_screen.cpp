/*
 * Builds the weekly adherence screen: a title, a range label, a chart surface, week buttons, a
 * visit report button and a floating advice panel. ShowWeeklyScreen rebuilds the week table from
 * the data directory, resets the offset to 0 and draws the first window. The week buttons move the
 * offset one step and ask ChartWindowAt for the weeks to draw. DrawWeeklyChart gives the chart a
 * pointer to the screen's own table together with a scale, and sets the range label and the spoken
 * description from that same scale. The advice document is read from disk each time the panel
 * opens, and the panel is sized again on every screen resize while it is visible.
 */
#include "report/weekly_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

#include "core/messages.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "report/rtf_reader.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

// These texts are the hover help of the controls. The two error place strings are passed to
// ReportError as the place a failure is reported from.
const QString WeeklyScreen::kWeekButtonHelp = QStringLiteral(
    "グラフの日付範囲を移動します。データは週単位です。実績が週に満たない場合は表示されません。"
    "本日以降はデータがありません。");
const QString WeeklyScreen::kAdviceButtonHelp = QStringLiteral("ワンポイントアドバイスの画面を表示します。");
const QString WeeklyScreen::kBackHelp = QStringLiteral("ワンポイントアドバイスの画面を非表示にします。");
const QString WeeklyScreen::kRangeHelp = QStringLiteral("描画されているデータの日付範囲を表示します。");
const QString WeeklyScreen::kAdviceErrorPlace = QStringLiteral(" リッチテキスト読込:  4128  ");
const QString WeeklyScreen::kTableErrorPlace = QStringLiteral("服薬実績表示");

namespace {

const QString kAdviceFileName = QStringLiteral("飲みわすれ防止.rtf");
// These are the upper limits of the advice panel's size. PlaceAdvice shrinks the panel below them
// on a small screen.
constexpr int kAdviceWidthTwips = 10500;
constexpr int kAdviceHeightTwips = 9000;

}  // namespace

// ---------------------------------------------------------------- chart surface

WeeklyChartView::WeeklyChartView(QWidget* parent) : QWidget(parent) {
  setObjectName(WeeklyScreenNames::kChart);
  setAccessibleName(QStringLiteral("週ごとの服薬達成率グラフ"));
  setMinimumSize(Twips(6000), Twips(3000));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  SetHoverHelp(this, QString());

  // As a child of the chart, the notice sits over the drawing. It stays hidden until OnWeekButton
  // finds no window for the new offset.
  no_data_ = new QLabel(QStringLiteral("No Data"), this);
  no_data_->setObjectName(WeeklyScreenNames::kNoData);
  no_data_->setAlignment(Qt::AlignCenter);
  no_data_->setFont(Sized(no_data_->font(), 20, true));
  no_data_->setStyleSheet(
      QStringLiteral("color: rgb(255,0,0); background: rgb(255,255,255); border: 2px solid rgb(255,0,0);"
                     "padding: 6px 18px;"));
  no_data_->adjustSize();
  no_data_->hide();
}

// Only the pointer is kept, so the table must outlive the view. A new table assigned by the screen
// to its member is picked up at the next paint.
void WeeklyChartView::SetChart(const WeeklyTable* table, const ChartScale& scale) {
  table_ = table;
  scale_ = scale;
  update();
}

void WeeklyChartView::Render(QPainter& painter, const QRectF& area) const {
  // Before any SetChart, painting uses this empty table instead of dereferencing null.
  static const WeeklyTable kEmpty;
  PaintWeeklyChart(painter, area, table_ != nullptr ? *table_ : kEmpty, scale_, ScreenScale());
}

void WeeklyChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Render(painter, QRectF(rect()));
}

void WeeklyChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  no_data_->adjustSize();
  // This keeps the notice centred. For example, a 400×200 chart and a 120×40 label give a position
  // of (140, 80).
  no_data_->move((width() - no_data_->width()) / 2, (height() - no_data_->height()) / 2);
}

// ---------------------------------------------------------------- advice panel

AdvicePanel::AdvicePanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("飲み忘れ防止ワンポイントアドバイス"), QColor(214, 232, 255), parent) {
  viewer_ = new QTextBrowser(this);
  viewer_->setObjectName(WeeklyScreenNames::kAdviceViewer);
  viewer_->setAccessibleName(QStringLiteral("ワンポイントアドバイス"));
  // The browser does not follow clicked links itself, so the advice document is never replaced by
  // a link target.
  viewer_->setOpenLinks(false);
  // Tab goes on to "戻る"; the viewer holds no links to step through.
  viewer_->setTabChangesFocus(true);
  viewer_->setCursor(Qt::IBeamCursor);
  // The text area draws through its viewport, which has a cursor of its own, so the I-beam is set
  // there as well.
  viewer_->viewport()->setCursor(Qt::IBeamCursor);
  SetHoverHelp(viewer_, QString());

  back_ = new QPushButton(QStringLiteral("戻る"), this);
  back_->setObjectName(WeeklyScreenNames::kBack);
  back_->setCursor(Qt::ArrowCursor);
  SetHoverHelp(back_, WeeklyScreen::kBackHelp);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(back_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Caption());
  layout->addWidget(viewer_, 1);
  layout->addLayout(bottom);

  connect(back_, &QPushButton::clicked, this, &AdvicePanel::BackPressed);
  // The back button and the panel's close request both end in BackPressed, so the screen handles
  // them in one place: HideAdvice.
  connect(this, &FloatingPanel::CloseRequested, this, &AdvicePanel::BackPressed);
}

// ---------------------------------------------------------------- screen

WeeklyScreen::WeeklyScreen(const Services& services, AppPaths paths, QWidget* parent)
    : QWidget(parent), s_(services), paths_(std::move(paths)) {
  setObjectName(WeeklyScreenNames::kScreen);
  setAccessibleName(QStringLiteral("服薬実績"));
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  title_ = new QLabel(QStringLiteral("服薬実績（週ごとの服薬達成率）"), this);
  title_->setObjectName(WeeklyScreenNames::kTitle);
  title_->setFont(Sized(title_->font(), 14, true));

  range_label_ = new QLabel(this);
  range_label_->setObjectName(WeeklyScreenNames::kRange);
  // The label reads out the range it shows; what it is goes in the description.
  range_label_->setAccessibleDescription(QStringLiteral("グラフの日付範囲"));
  range_label_->setFont(Sized(range_label_->font(), 12, true));
  range_label_->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
  SetHoverHelp(range_label_, kRangeHelp);

  chart_ = new WeeklyChartView(this);

  older_ = new QPushButton(QStringLiteral("先週"), this);
  older_->setObjectName(WeeklyScreenNames::kOlderWeek);
  newer_ = new QPushButton(QStringLiteral("次週"), this);
  newer_->setObjectName(WeeklyScreenNames::kNewerWeek);
  advice_button_ = new QPushButton(QStringLiteral("飲み忘れ防止ワンポイントアドバイス"), this);
  advice_button_->setObjectName(WeeklyScreenNames::kAdviceButton);
  for (QPushButton* b : {older_, newer_}) {
    b->setMinimumSize(Twips(1400), Twips(500));
    SetHoverHelp(b, kWeekButtonHelp);
  }
  advice_button_->setMinimumHeight(Twips(500));
  SetHoverHelp(advice_button_, kAdviceButtonHelp);
  visit_report_ = new QPushButton(QStringLiteral("受診用レポート"), this);
  visit_report_->setObjectName(WeeklyScreenNames::kVisitReport);
  visit_report_->setMinimumHeight(Twips(500));
  SetHoverHelp(visit_report_, kVisitReportHelp);

  auto* head = new QHBoxLayout;
  head->addWidget(title_);
  head->addSpacing(Twips(600));
  head->addWidget(range_label_);
  head->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(older_);
  buttons->addWidget(newer_);
  buttons->addStretch(1);
  buttons->addWidget(visit_report_);
  buttons->addWidget(advice_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(300), Twips(200), Twips(300), Twips(200));
  layout->addLayout(head);
  layout->addWidget(chart_, 1);
  layout->addLayout(buttons);

  // The panel is kept out of the layout so it floats above the screen. It stays hidden until
  // ShowAdvice.
  advice_ = new AdvicePanel(this);
  advice_->hide();

  // Tab order runs through the bottom buttons and then into the advice panel's viewer and its back
  // button.
  setTabOrder(older_, newer_);
  setTabOrder(newer_, visit_report_);
  setTabOrder(visit_report_, advice_button_);
  setTabOrder(advice_button_, advice_->Viewer());
  setTabOrder(advice_->Viewer(), advice_->BackButton());

  // Index 1 moves the offset to -1 (older) and index 2 moves it to +1 (newer); see OnWeekButton.
  connect(older_, &QPushButton::clicked, this, [this] { OnWeekButton(1); });
  connect(newer_, &QPushButton::clicked, this, [this] { OnWeekButton(2); });
  connect(advice_button_, &QPushButton::clicked, this, &WeeklyScreen::ShowAdvice);
  connect(visit_report_, &QPushButton::clicked, this, &WeeklyScreen::VisitReportRequested);
  connect(advice_, &AdvicePanel::BackPressed, this, &WeeklyScreen::HideAdvice);

  // The chart is drawn once before any table is loaded, from the empty default table. Grid lines
  // fall every 4 weeks and the axis runs from 0 to 110 in steps of 10.
  DrawWeeklyChart(2, kChartWeeks + 1, 4, 0, 110, 10);
}

QString WeeklyScreen::AdvicePath() const { return paths_.shared_dir + kAdviceFileName; }

void WeeklyScreen::ShowWeeklyScreen() {
  chart_->NoDataLabel()->hide();
  // A non-empty FileError counts as failure here. Other outcomes keep the table BuildWeeklyTable
  // filled in for today.
  if (FileError e = BuildWeeklyTable(paths_.data_dir, s_.clock.Today(), &table_)) {
    // The chart then shows no weeks rather than the old ones.
    table_ = WeeklyTable();
    ReportError(s_.dialogs, kTableErrorPlace, e);
  }
  // Offset 0 is the window FirstChartWindow picks for the number of weeks in the table.
  offset_ = 0;
  const ChartWindow w = FirstChartWindow(table_.WeekCount());
  DrawWeeklyChart(w.p, w.q, 4, 0, 110, 10);
}

void WeeklyScreen::DrawWeeklyChart(int p, int q, int r, double s, double top, double step) {
  const ChartScale scale{p, q, r, s, top, step};
  // The chart and ComputeChart get the same scale, so the label and the spoken bars match the
  // picture.
  chart_->SetChart(&table_, scale);
  const ChartContent content = ComputeChart(table_, scale);
  range_label_->setText(content.range);
  // The bars as text, for those who hear the screen.
  chart_->setAccessibleDescription(ChartDescription(content, scale));
}

void WeeklyScreen::OnWeekButton(int index) {
  chart_->NoDataLabel()->hide();
  // For example, at offset 0, pressing "先週" tries -1. If ChartWindowAt returns nothing, "No Data"
  // is shown and the offset goes back to 0, so the next press starts from a window that was drawn.
  const int remembered = offset_;
  offset_ += index == 1 ? -1 : 1;
  const std::optional<ChartWindow> w = ChartWindowAt(table_.WeekCount(), offset_);
  if (!w) {
    chart_->NoDataLabel()->show();
    chart_->NoDataLabel()->raise();
    offset_ = remembered;
    return;
  }
  DrawWeeklyChart(w->p, w->q, 4, 0, 110, 10);
}

void WeeklyScreen::ShowAdvice() {
  // The document is parented to the viewer. On failure it is deleted here; on success the viewer
  // takes it over.
  auto* document = new QTextDocument(advice_->Viewer());
  if (FileError e = LoadRtfFile(AdvicePath(), document)) {
    delete document;
    advice_->hide();
    ReportError(s_.dialogs, kAdviceErrorPlace, e);
    return;
  }
  // The viewer deletes the document it showed before, which it owns.
  advice_->Viewer()->setDocument(document);
  // The panel is sized and placed before it is shown, so it appears in its final place.
  PlaceAdvice();
  advice_->show();
  advice_->raise();
  advice_->Viewer()->setFocus(Qt::OtherFocusReason);
}

void WeeklyScreen::HideAdvice() {
  // Focus is checked before hiding, because hiding moves focus away. It is sent back to the advice
  // button only when it was inside the panel.
  const bool had_focus = advice_->isAncestorOf(QApplication::focusWidget());
  advice_->hide();
  if (had_focus) advice_button_->setFocus(Qt::OtherFocusReason);
}

void WeeklyScreen::PlaceAdvice() {
  // Each side is the screen's size less 300 twips, kept between 3000 twips and the panel limit.
  // For example, a screen 8000 twips wide gives min(10500, max(3000, 7700)) = 7700.
  const QSize size(std::min(Twips(kAdviceWidthTwips), std::max(Twips(3000), width() - Twips(300))),
                   std::min(Twips(kAdviceHeightTwips), std::max(Twips(3000), height() - Twips(300))));
  advice_->resize(size);
  // The first time in the middle of the screen; afterwards where the user left it.
  if (!advice_placed_) {
    // std::max(0, …) keeps the panel's top edge from going above the screen when the panel is
    // taller than the screen.
    advice_->move((width() - size.width()) / 2, std::max(0, (height() - size.height()) / 2));
    advice_placed_ = true;
  } else {
    // The remembered position is passed through the panel's WithinReach before it is used again.
    advice_->move(advice_->WithinReach(advice_->pos()));
  }
}

void WeeklyScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // While the panel is hidden, nothing is done; the panel is placed the next time it is shown.
  if (advice_->isVisible()) PlaceAdvice();
}

// The weekly adherence screen "服薬実績": the chart of the last 24 weeks with
// its range label, the week buttons, and the advice panel.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "core/app_paths.h"
#include "platform/services.h"
#include "report/weekly_chart.h"
#include "report_logic/weekly_table.h"
#include "ui/floating_panel.h"

class QLabel;
class QPushButton;
class QTextBrowser;

// The object names of the weekly screen's controls (the design names), which
// the screen gives them and tests find them by.
struct WeeklyScreenNames {
  static constexpr char kScreen[] = "Form4";
  static constexpr char kTitle[] = "Form4_title";
  static constexpr char kChart[] = "Picture1";
  static constexpr char kRange[] = "Label1";
  static constexpr char kNoData[] = "Label_NoData";
  static constexpr char kOlderWeek[] = "Command1_1";  // "先週"
  static constexpr char kNewerWeek[] = "Command1_2";  // "次週"
  static constexpr char kAdviceButton[] = "Command2";
  static constexpr char kVisitReport[] = "CommandVisitReport";
  static constexpr char kAdvicePanel[] = "Frame1";  // every floating panel's name
  static constexpr char kAdviceViewer[] = "RichTextBox1";
  static constexpr char kBack[] = "Command3";  // "戻る"
  // Week button 1 "先週" or 2 "次週".
  static QString WeekButton(int index) { return QString::fromUtf8(index == 1 ? kOlderWeek : kNewerWeek); }
};

// The chart surface "Picture1": draws the chart it was last given at
// whatever size it has, so it is drawn afresh on every resize.
class WeeklyChartView : public QWidget {
  Q_OBJECT

 public:
  explicit WeeklyChartView(QWidget* parent = nullptr);
  void SetChart(const WeeklyTable* table, const ChartScale& scale);
  const ChartScale& Scale() const { return scale_; }
  // The chart as the surface shows it now, for a picture of any size.
  void Render(QPainter& painter, const QRectF& area) const;
  // The "No Data" notice over the chart, which the screen shows past the
  // weeks the table holds.
  QLabel* NoDataLabel() const { return no_data_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const WeeklyTable* table_ = nullptr;
  ChartScale scale_;
  QLabel* no_data_;
};

// The advice panel "Frame1": a read-only viewer of the advice document and
// "戻る". The user moves it by dragging its frame.
class AdvicePanel : public FloatingPanel {
  Q_OBJECT

 public:
  explicit AdvicePanel(QWidget* parent = nullptr);
  QTextBrowser* Viewer() const { return viewer_; }
  QPushButton* BackButton() const { return back_; }

 Q_SIGNALS:
  // "戻る", or Escape in the panel.
  void BackPressed();

 private:
  QTextBrowser* viewer_;
  QPushButton* back_;
};

class WeeklyScreen : public QWidget {
  Q_OBJECT

 public:
  WeeklyScreen(const Services& services, AppPaths paths, QWidget* parent = nullptr);

  // Called each time the menu opens the screen: the table is built anew from
  // the daily record file, the offset goes back to 0 and the latest weeks are
  // drawn.
  void ShowWeeklyScreen();
  // Draws weeks p .. q - 1 (grid lines every r weeks, values s..top every
  // step) and puts the range into the range label.
  void DrawWeeklyChart(int p, int q, int r, double s, double top, double step);
  // Week button 1 "先週" (one week older) or 2 "次週" (one week newer).
  void OnWeekButton(int index);
  // The advice button: reads the advice document into the viewer and shows
  // the panel; a failure is reported and the panel stays hidden.
  void ShowAdvice();
  // "戻る".
  void HideAdvice();

  const WeeklyTable& Table() const { return table_; }
  int Offset() const { return offset_; }
  QString AdvicePath() const;

  static inline const QString kVisitReportHelp =
      QStringLiteral("受診のときに医師や薬剤師に見せるレポートを作ります（PDFで保存・印刷）。");
  static const QString kWeekButtonHelp;
  static const QString kAdviceButtonHelp;
  static const QString kBackHelp;
  static const QString kRangeHelp;
  static const QString kAdviceErrorPlace;
  static const QString kTableErrorPlace;

 Q_SIGNALS:
  // "受診用レポート": the program opens the report's window.
  void VisitReportRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceAdvice();

  Services s_;
  AppPaths paths_;
  WeeklyTable table_;
  int offset_ = 0;
  bool advice_placed_ = false;

  QLabel* title_;
  QLabel* range_label_;
  WeeklyChartView* chart_;
  QPushButton* older_;
  QPushButton* visit_report_ = nullptr;
  QPushButton* newer_;
  QPushButton* advice_button_;
  AdvicePanel* advice_;
};

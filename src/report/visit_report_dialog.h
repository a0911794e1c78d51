#pragma once
// The window of the report to bring to a consultation: the period, the
// diary lines to put in (none unless ticked), the pages as they will be
// printed, and "PDFで保存…", "印刷…", "閉じる".

#include <QDate>
#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

#include "report_logic/visit_report.h"

class Dialogs;
class Shell;
class QDateEdit;
class QLabel;
class QListWidget;
class QPrintPreviewWidget;
class QPushButton;

class VisitReportDialog : public QDialog {
  Q_OBJECT

 public:
  // What the program gives the window: the report of a period with the
  // chosen diary days, and the diary lines of a period to choose from.
  struct Source {
    std::function<VisitReport(const QDate& from, const QDate& to, const std::vector<QDate>& diary_days)> report;
    std::function<std::vector<std::pair<QDate, QString>>(const QDate& from, const QDate& to)> diary;
  };

  VisitReportDialog(Dialogs& dialogs, Shell& shell, Source source, const QDate& today, const QString& save_folder,
                    QWidget* parent = nullptr);

  const VisitReport& Report() const { return report_; }
  // The period shown; Return in a date field applies it.
  void SetPeriod(const QDate& from, const QDate& to);
  // Writes the report where the user chooses; the message says where it went.
  void SaveAsPdf();
  void Print();

 private:
  void Rebuild();
  void FillDiary();
  std::vector<QDate> ChosenDiaryDays() const;

  Dialogs& dialogs_;
  Shell& shell_;
  Source source_;
  QDate today_;
  QString save_folder_;
  VisitReport report_;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QListWidget* diary_ = nullptr;
  QPrintPreviewWidget* preview_ = nullptr;
  QLabel* pages_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* print_ = nullptr;
};

/*
 * A dialog lets the user pick a report period and diary lines, shows the report in a print
 * preview, and saves it as a PDF or prints it. Changing either date refills the diary list and
 * then rebuilds the report; checking a diary line only rebuilds it. Rebuild asks source_.report
 * for a new VisitReport and keeps it in report_. The preview, the PDF save and the printout all
 * paint from that kept report, so each shows the report as it was last built.
 */
#include "report/visit_report_dialog.h"
#include "core/file_place.h"
#include "report/visit_report_pdf.h"

#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/messages.h"
#include "platform/dialogs.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"

namespace {

// The place name given to ReportError when saving fails.
const QString kSavePlace = QStringLiteral("受診用レポート保存");

QDateEdit* DateBox(const QDate& date, const QString& name, QWidget* parent) {
  auto* box = new QDateEdit(date, parent);
  box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  box->setCalendarPopup(true);
  box->setAccessibleName(name);
  return box;
}

}  // namespace

VisitReportDialog::VisitReportDialog(Dialogs& dialogs, Shell& shell, Source source, const QDate& today,
                                     const QString& save_folder, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      shell_(shell),
      source_(std::move(source)),
      today_(today),
      save_folder_(save_folder) {
  setObjectName(QStringLiteral("VisitReportDialog"));
  setWindowTitle(QStringLiteral("受診用レポート — ヤクトキ"));
  setFont(Sized(font(), 12));
  auto* root = new QVBoxLayout(this);

  auto* period = new QHBoxLayout;
  auto* period_label = new QLabel(QStringLiteral("期間"), this);
  // 12 × 7 − 1 = 83 days back; with today counted, the default period covers 84 days, which is
  // whole weeks.
  from_ = DateBox(today.addDays(-(kVisitReportWeeks * 7 - 1)), QStringLiteral("期間の始め"), this);
  from_->setObjectName(QStringLiteral("reportFrom"));
  to_ = DateBox(today, QStringLiteral("期間の終わり"), this);
  to_->setObjectName(QStringLiteral("reportTo"));
  period_label->setBuddy(from_);
  period->addWidget(period_label);
  period->addWidget(from_);
  period->addWidget(new QLabel(QStringLiteral("～"), this));
  period->addWidget(to_);
  period->addStretch();
  pages_ = new QLabel(this);
  pages_->setObjectName(QStringLiteral("reportPages"));
  period->addWidget(pages_);
  root->addLayout(period);
  SetHoverHelp(from_, QStringLiteral("レポートの期間の始めの日です。"));
  SetHoverHelp(to_, QStringLiteral("レポートの期間の終わりの日です。"));

  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* diary_label = new QLabel(QStringLiteral("レポートに入れる日記（チェックした行だけ）"), this);
  diary_label->setWordWrap(true);
  diary_ = new QListWidget(this);
  diary_->setObjectName(QStringLiteral("reportDiary"));
  diary_->setAccessibleName(QStringLiteral("レポートに入れる日記"));
  diary_label->setBuddy(diary_);
  left->addWidget(diary_label);
  left->addWidget(diary_, 1);
  middle->addLayout(left, 1);

  preview_ = new QPrintPreviewWidget(this);
  preview_->setObjectName(QStringLiteral("reportPreview"));
  preview_->setAccessibleName(QStringLiteral("印刷の見本"));
  preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
  preview_->setZoomMode(QPrintPreviewWidget::FitToWidth);
  // The preview calls back each time updatePreview runs, and it paints report_ as last built.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { PaintVisitReport(*printer, report_); });
  middle->addWidget(preview_, 3);
  root->addLayout(middle, 1);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(QStringLiteral("PDFで保存…"), this);
  save_->setObjectName(QStringLiteral("reportSave"));
  print_ = new QPushButton(QStringLiteral("印刷…"), this);
  print_->setObjectName(QStringLiteral("reportPrint"));
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("reportClose"));
  SetHoverHelp(save_, QStringLiteral("レポートをPDFファイルに保存します。"));
  SetHoverHelp(print_, QStringLiteral("レポートを印刷します。"));
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(print_);
  buttons->addWidget(close);
  root->addLayout(buttons);
  connect(save_, &QPushButton::clicked, this, &VisitReportDialog::SaveAsPdf);
  connect(print_, &QPushButton::clicked, this, &VisitReportDialog::Print);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Enter in the dialog starts a save.
  save_->setDefault(true);

  // The diary is refilled first, so Rebuild reads the checks of the new, all-unchecked list.
  connect(from_, &QDateEdit::dateChanged, this, [this] {
    FillDiary();
    Rebuild();
  });
  connect(to_, &QDateEdit::dateChanged, this, [this] {
    FillDiary();
    Rebuild();
  });
  // FillDiary blocks this signal while it fills the list, so only the user's check changes rebuild
  // the report.
  connect(diary_, &QListWidget::itemChanged, this, [this] { Rebuild(); });
  // As large as it is useful, within the screen's free area: every button
  // stays on the screen of a small laptop too.
  const QScreen* where =
      parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  // A fixed size is used when no screen is known.
  const QRect free = where != nullptr ? where->availableGeometry() : QRect(0, 0, 1366, 768);
  // The margins keep the frame and buttons inside the free area; for example, a free area of
  // 1366×728 gives a size of 1100×668.
  resize(std::min(1100, free.width() - 40), std::min(820, free.height() - 60));
  // The first fill and build are done here because the date signals were connected only after the
  // boxes got their starting dates.
  FillDiary();
  Rebuild();
}

void VisitReportDialog::SetPeriod(const QDate& from, const QDate& to) {
  // The blockers stop each setDate from refilling and rebuilding on its own, so the list and
  // report are built once, from both new dates.
  const QSignalBlocker a(from_), b(to_);
  from_->setDate(from);
  to_->setDate(to);
  FillDiary();
  Rebuild();
}

void VisitReportDialog::FillDiary() {
  // Clearing drops earlier checks, and the blocker keeps the adding of items from firing
  // itemChanged.
  const QSignalBlocker block(diary_);
  diary_->clear();
  // Without a diary source, the list stays empty.
  if (!source_.diary) return;
  const auto lines = source_.diary(from_->date(), to_->date());
  if (lines.empty()) {
    auto* none = new QListWidgetItem(QStringLiteral("この期間の日記はありません。"));
    // The placeholder can't be checked and carries no date, so ChosenDiaryDays never returns it.
    none->setFlags(Qt::NoItemFlags);
    diary_->addItem(none);
  }
  for (const auto& [day, text] : lines) {
    auto* item = new QListWidgetItem(day.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("　") + text);
    // The date is kept in UserRole, so ChosenDiaryDays gets it without parsing the text.
    item->setData(Qt::UserRole, day);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    diary_->addItem(item);
  }
}

std::vector<QDate> VisitReportDialog::ChosenDiaryDays() const {
  std::vector<QDate> days;
  for (int i = 0; i < diary_->count(); ++i)
    if (diary_->item(i)->checkState() == Qt::Checked) days.push_back(diary_->item(i)->data(Qt::UserRole).toDate());
  return days;
}

void VisitReportDialog::Rebuild() {
  QDate from = from_->date(), to = to_->date();
  // Reversed dates are swapped for the report only; the boxes keep what was entered, and FillDiary
  // passes them to source_.diary unswapped.
  if (from > to) std::swap(from, to);
  // Without a report source, the preview shows an empty report.
  report_ = source_.report ? source_.report(from, to, ChosenDiaryDays()) : VisitReport{};
  preview_->updatePreview();
  // The page count is read after updatePreview so that it belongs to the new report.
  pages_->setText(QStringLiteral("%1 ページ").arg(preview_->pageCount()));
  // The accessible name follows the text, so screen readers hear the page count.
  pages_->setAccessibleName(pages_->text());
}

void VisitReportDialog::SaveAsPdf() {
  const QString suggested =
      QDir(save_folder_)
          .filePath(QStringLiteral("受診用レポート_%1.pdf").arg(today_.toString(QStringLiteral("yyyy_MM_dd"))));
  QString path =
      dialogs_.SaveFileName(QStringLiteral("受診用レポートをPDFで保存"), suggested, QStringLiteral("PDF (*.pdf)"));
  // An empty path means the user cancelled.
  if (path.isEmpty()) return;
  // The check ignores case, so a name ending in ".PDF" keeps its extension and gets no second one.
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  // A FileError that tests true means the save failed; it is reported, and the saved-place message
  // is skipped.
  if (FileError e = SaveVisitReportPdf(report_, path)) {
    ReportError(dialogs_, kSavePlace, e);
    return;
  }
  TellFilePlace(dialogs_, shell_, {QStringLiteral("受診用レポートを保存しました。"), QStringLiteral("保存した場所：")},
                path);
}

void VisitReportDialog::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog ask(&printer, this);
  ask.setWindowTitle(QStringLiteral("受診用レポートを印刷"));
  // Cancelling the print dialog prints nothing.
  if (ask.exec() != QDialog::Accepted) return;
  // The printout is the report as last rebuilt, the same one the preview shows.
  PaintVisitReport(printer, report_);
}

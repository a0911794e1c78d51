// The remaining-medicine screen "残薬管理": the table of the medicines with
// their units and counted stock, the four consultation date fields, the
// date list panel, the prescription calculation, the hospital filter and
// the report for the spreadsheet program.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include "core/app_paths.h"
#include "core/numbered.h"
#include "platform/services.h"
#include "remaining_logic/consultation_dates.h"
#include "remaining_logic/date_list.h"
#include "remaining_logic/remaining_report.h"
#include "remaining_logic/remaining_table.h"

class DateListPanel;
class Grid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Object names: the screen "Form3"; the table "VSFlexGrid1"; the date
// fields "Text1_1" .. "Text1_4" with their labels "Label1_1" .. "Label1_4";
// the hospital label "Label1_5" and selector "Combo1"; the calculation
// button "Command1_0" (the panel has "Command1_1"); the date list button
// "Command2"; the report button "Command3"; the message box "Text2"; the
// report sheet "VSFlexGrid3" (never shown); the panel with its own.
class RemainingScreen : public QWidget {
  Q_OBJECT

 public:
  // The object names of the screen's controls. The date fields and their
  // captions are numbered by field (1..4): DateField(k), DateCaption(k).
  struct Names {
    static constexpr char kScreen[] = "Form3";
    static constexpr char kTable[] = "VSFlexGrid1";
    static constexpr char kPrompt[] = "Text2";
    static constexpr char kDateCaptionPattern[] = "Label1_%1";
    static constexpr char kDateFieldPattern[] = "Text1_%1";
    static constexpr char kDateListButton[] = "Command2";
    static constexpr char kCalculateButton[] = "Command1_0";
    static constexpr char kHospitalCaption[] = "Label1_5";
    static constexpr char kHospitalSelector[] = "Combo1";
    static constexpr char kReportButton[] = "Command3";
    static constexpr char kVisitReportButton[] = "CommandVisitReport";
    static QString DateCaption(int field) { return QString::fromUtf8(kDateCaptionPattern).arg(field); }
    static QString DateField(int field) { return QString::fromUtf8(kDateFieldPattern).arg(field); }
  };

  RemainingScreen(const Services& services, AppPaths paths, QWidget* parent = nullptr);

  // The main window opens the screen: label 4 gets its two lines, the
  // filter, the panel and the active field start afresh, and the table is
  // filled.
  void OpenRemainingScreen();
  // The table from the medicine list file, then the consultation dates
  // (written with their defaults when the file is missing).
  void FillRemainingTable();
  void LoadConsultationDates();
  // False when the file could not be written (reported).
  bool SaveConsultationDates();

  // Enter in date field k (1..4).
  void ApplyDateEntry(int field);
  void BuildDateList();
  // "処方数計算".
  void CalculatePrescription();
  // A click into date field k.
  void ClickDateField(int field);
  // A click (or Return) on row `row` of the date list.
  void PickDate(int row);
  // The date list button.
  void ToggleDateList();
  void ShowDateListPanel(bool shown);
  // The hospital selector's entries: "全病院", then the hospitals as the
  // medicine list screen lists them (after its empty first entry).
  void SetHospitalEntries(const QStringList& hospitals);
  // An entry of the selector chosen.
  void FilterByHospital(const QString& hospital);
  // What the selector reads ("処方病院名を選択" until an entry is chosen).
  QString HospitalText() const;
  // The report button: the sheet written as a numbered workbook and opened.
  void WriteReport();
  // A cell of the table edited by the user: the row goes back to its medicine.
  void WriteBackRow(int row, int col);

  Grid* Table() const { return table_; }
  QLineEdit* DateFieldBox(int field) const { return fields_[static_cast<size_t>(field)]; }
  int ActiveField() const { return active_; }
  DateFields Fields() const;
  void SetFields(const DateFields& fields);
  // Rows of the table that stand for medicines (1 .. count).
  int MedicineRows() const { return static_cast<int>(rows_.size()); }

  static QColor FieldColour(int field);
  static QString FieldHelp(int field);
  static const QString kShowListCaption;
  static const QString kHideListCaption;
  static const QString kListButtonHelp;
  static const QString kCalculateHelp;
  static const QString kHospitalHelp;
  static const QString kReportHelp;

 Q_SIGNALS:
  // "受診用レポート": the program opens the report's window.
  void VisitReportRequested();
  // A row edit changed a medicine's units or stock in the list file.
  void MedicinesChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildDateFields();
  void BuildButtons();
  void LayOutScreen();
  void PlacePanel();
  void LayOutTable(int rows);
  void LayOutDateList(int rows);
  void PaintDateFields();
  void ShowMessage(const QString& text, double seconds);
  void OnTableCellChanged();
  void RestoreCell(int row, int col);
  void ColourCell(int row, int col);
  // Columns 10 to 14 of a row, and the zero day's colour, from its figures.
  void ShowFigures(int row);
  // The calculated columns of one row, or of every row, emptied: figures
  // worked out from other units or dates wait for the next calculation.
  void ClearFigures(int row);
  void OnDateFieldChanged();
  // Some shown medicine row has no calculated figures.
  bool FiguresMissing() const;

  Services s_;
  AppPaths paths_;
  int active_ = kNoField;
  // The medicine rows: what the file holds (an edit counts once it is
  // written) and the figures of the last calculation. The table shows them.
  std::vector<RemainingRow> rows_;
  // The rows the hospital filter hides, by index into rows_.
  std::vector<bool> hidden_;
  // The selector's entries, and the one the user chose (none until one is).
  QStringList hospital_entries_{kAllHospitals};
  std::optional<QString> chosen_hospital_;
  // The days of the date list as its grid shows them.
  DateList date_list_;
  // The date list panel is shown; its button then offers to hide it.
  bool list_shown_ = false;
  bool filling_ = false;
  // The date fields the shown figures were calculated with.
  DateFields figures_fields_{};
  bool panel_placed_ = false;
  // Where the table begins: below the row of fields, or below its wrapped
  // rows when the screen is narrow.
  int table_top_ = 1250;

  Numbered<QLabel*, kDateFieldCount> labels_{};
  Numbered<QLineEdit*, kDateFieldCount> fields_{};
  QLabel* hospital_label_;
  QComboBox* hospital_;
  QPushButton* calculate_;
  QPushButton* list_button_;
  QPushButton* report_;
  QPushButton* visit_report_ = nullptr;
  // Marks the rows of the medicines that will run out before the next
  // consultation, as of today's answers.
  void MarkShortMedicines(const std::vector<MedicineRecord>& records);
  QLabel* message_;
  Grid* table_;
  DateListPanel* panel_;
};

#pragma once
#include <QWidget>

#include "schedule_logic/schedule_state.h"

class Grid;
class QListWidget;
class QListWidgetItem;

// The object names of the panel's controls, which the panel gives them and
// tests find them by.
struct TimeEntryNames {
  static constexpr char kPanel[] = "TimeEntryPanel";
  static constexpr char kCountGrid[] = "VSFlexGrid6";
  static constexpr char kUnitsList[] = "unitsList";
  static constexpr char kTimeGrid[] = "timeGrid";
  static constexpr char kTimeList[] = "timeList";
};

// The standard dose time entry and the units entry of the medicine list
// screen: the time grid with its list of half-hour times, and the count grid
// with its list of units. The time entry is complete here; the count grid is
// only laid out, the medicine list screen fills it and handles its clicks.
class TimeEntryPanel : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kTransferHoverText =
      QStringLiteral("設定した服薬時間を保存します。日ごとやおくすりごとなど個別の設定はできません。");
  static inline const QString kSaveHoverText = QStringLiteral("現在の画面を保存します。");

  explicit TimeEntryPanel(QWidget* parent = nullptr);

  // Column 1 of rows 1..4 of the time grid.
  void ShowStandardTimes(const PerSlot<QString>& times);
  PerSlot<QString> TimeCells() const;

  // The slot whose time a pick in the time list replaces; 0 before any.
  int SelectedSlot() const { return selected_slot_; }
  void SelectSlot(int slot);
  // A pick in the time list, as the list shows it (leading spaces included).
  void PickTime(const QString& entry);

  Grid* CountGrid() const { return count_grid_; }
  QListWidget* UnitsList() const { return units_list_; }

  // The entries of the two lists, first the empty entry.
  static QStringList TimeListEntries();
  static QStringList UnitsListEntries();

 private:
  void OnTimeGridMoved();
  void OnTimeListClicked(QListWidgetItem* item);

  Grid* time_grid_;
  QListWidget* time_list_;
  Grid* count_grid_;
  QListWidget* units_list_;
  int selected_slot_ = 0;
};

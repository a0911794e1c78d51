// The event editor "イベント内容登録" (Frame4): the event list as an
// editable grid (VSFlexGrid2 of the settings screen), the kind picker
// (List2) shown while the kind column is worked in and "修正・保存"
// (Command10). The settings screen hosts it.
//
// Saving writes the rows that hold something: a row whose content and kind
// are both empty is not an event and is left out, so the ten spare rows
// below the list never turn into blank events, and emptying a row deletes
// that event. A row with a kind but no content (the default list's third
// line) is kept: it is an entry waiting for its text.
#pragma once
#include <QGroupBox>
#include <vector>

#include "core/file_error.h"
#include "record_logic/events.h"

class Dialogs;
class Grid;
class QListWidget;
class QPushButton;

// The object names of the editor's controls (the design names), which the
// editor gives them and tests find them by.
struct EventEditorNames {
  static constexpr char kEditor[] = "Frame4";
  static constexpr char kGrid[] = "VSFlexGrid2";
  static constexpr char kKindPicker[] = "List2";
  static constexpr char kSave[] = "Command10";
};

class EventEditor : public QGroupBox {
  Q_OBJECT

 public:
  EventEditor(Dialogs& dialogs, const QString& settings_dir, QWidget* parent = nullptr);

  // Reads the event list file (writing the default list when there is none)
  // into the editor grid, with ten spare rows below the events.
  void LoadEventList();
  // "修正・保存": asks, saves the rows and loads the list again.
  void SaveEventList();
  // What the grid holds now, row 1 to the last.
  std::vector<EventEntry> Rows() const;
  // The kind picker stands on `host` (the screen holding the panel), just
  // right of the panel, instead of inside it: the panel then needs no more
  // width than the grid's. The host hides the picker with the panel.
  void SetPickerOutside(QWidget* host);

  Grid* EditorGrid() const { return grid_; }
  QListWidget* KindPicker() const { return picker_; }
  // The row a kind picked in the picker goes to: the grid's current row as
  // the last move left it.
  int KindRow() const { return kind_row_; }

 Q_SIGNALS:
  // The file was rewritten; the record screen's event list is to show it.
  void EventListSaved();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
  void OnCurrentCellChanged();
  // The picker beside row `row`, shown or hidden.
  void PlacePicker(int top, bool shown);
  void PickKind();

  Dialogs& dialogs_;
  QString settings_dir_;
  Grid* grid_;
  QListWidget* picker_;
  QPushButton* save_;
  int kind_row_ = 0;
  bool picker_outside_ = false;
};

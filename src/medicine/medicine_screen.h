// The medicine list screen "おくすり登録": the drug catalogue with its search,
// the user's medicine list, and the details of one medicine, in three views
// (register from the catalogue, edit the details, see the whole list).
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include <vector>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/medicine_file.h"
#include "platform/services.h"
#include "schedule_logic/schedule_state.h"

class CataloguePanel;
class DetailPanel;
class Grid;
class TimeEntryPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
struct ImportChoice;

// The screen's three views, each with its button: registering from the
// catalogue, the details of one medicine, and the whole list.
enum class MedicineView { kRegister, kDetails, kAll };
inline constexpr int kMedicineViews = 3;

class MedicineListScreen : public QWidget {
  Q_OBJECT

 public:
  // The object names of the screen's controls; the catalogue and detail
  // panels name theirs (CataloguePanel::Names, DetailPanel::Names). The view
  // buttons are numbered from 1 in the order of the views.
  struct Names {
    static constexpr char kScreen[] = "Form2";
    static constexpr char kViewButtonPattern[] = "Command5_%1";
    static constexpr char kListPanel[] = "おくすりリスト";
    static constexpr char kListGrid[] = "VSFlexGrid1";
    static constexpr char kTypedNameBox[] = "Text3";
    static constexpr char kRegisterTypedButton[] = "Command8";
    static constexpr char kRemoveButton[] = "Command7_0";
    static constexpr char kTransientMessage[] = "コメント表示";
    static constexpr char kQrButton[] = "CommandQR";
  };

  enum class SaveResult {
    kSaved,
    kNG,       // no medicine shown: nothing to save
    kRefused,  // the user's texts cannot be stored as they are; nothing written
  };

  MedicineListScreen(const Services& services, const AppPaths& paths, const ScheduleState& schedule,
                     QWidget* parent = nullptr);

  // Loads the drug catalogue into its panel and marks its first entry, once;
  // later calls do nothing. Start-up asks for it after the main window's
  // first paint, and whatever needs the catalogue before then asks first.
  void LoadCatalogue();
  // Start-up: the hospital lists, the list, the detail grid, the site
  // buttons, the last confirmed row shown, row tracking on, and the view.
  void LoadMedicineList(qint16 last_row);

  // 1 "おくすりリスト登録", 2 "おくすり詳細登録", 3 "おくすり全表示".
  void ShowView(MedicineView view);
  MedicineView View() const { return view_; }

  // Re-reads the whole medicine list file into the list grid, and the units
  // due per slot with it.
  void RefreshMedicineList();
  // Fills the detail panel from the current row, after asking about unsaved
  // edits.
  void ShowCurrentMedicine();
  // Asks what to do with unsaved edits of the panel; true when the caller
  // may go on (nothing to ask, saved, or discarded), false when a save was
  // refused and the edits are still in the panel.
  bool CheckUnsavedEdits();
  SaveResult SaveMedicineDetails();
  // Shows which areas were saved and clears the modified flags. False when
  // the program began to end during its pauses.
  bool ShowSavedNotices();
  void ClearDetailPanel();
  void RebuildHospitalLists();
  // Shows a short notice for `seconds`; 0 hides the box at once.
  void ShowTransientMessage(const QString& text, double seconds);
  void HideHospitalList();
  // The time columns of the list after the standard dose times changed.
  void ShowStandardTimes();

  // Double-click in the catalogue: asks, then registers the name.
  void RegisterFromCatalogue(const QString& name);
  // "おくすりリストへ登録" with the name typed in Text3.
  void RegisterTypedName();
  // Registers a name without asking: the duplicate check, the new record,
  // "登録しました。", the list rebuilt and the panel emptied. The new record's
  // number, or 0 when nothing was registered. Every way of registering goes
  // through here.
  int RegisterName(const QString& name, bool select_continued = true);
  // "QRコードから登録": reads a pharmacy's medicine-notebook data, shows what
  // was read for the user to check, and registers what they ticked.
  void RegisterFromQrCode();
  // Registers the drugs of an import the way RegisterName registers one
  // name, then sets their units, hospital, stock and comment. All or
  // nothing: everything is checked before the first write, and a failure
  // half way takes back what this import appended. The number registered.
  int RegisterImported(const std::vector<ImportChoice>& choices);
  // "おくすりリストから削除".
  void RemoveMedicine();
  // Where the list shows a row, on the screen (empty when out of view).
  QRect RowOnScreen(int row) const;
  // Start-up: the web search site buttons, once.
  void BuildSiteButtons();

  qint16 CurrentRow() const { return current_row_; }
  bool RowTracking() const { return tracking_; }
  // The name of every medicine listed, in order.
  QStringList ListedNames() const;
  // The medicines the list shows, as read when it was last filled; medicine
  // m is in grid row m + 1.
  const std::vector<MedicineRecord>& ListedMedicines() const { return listed_; }

  TimeEntryPanel* TimeEntry() const;
  QPushButton* ViewButton(MedicineView view) const;

  // Hover texts.
  static const QString kListGridHelp;
  static QString ViewButtonHelp(MedicineView view);
  static const QString kTypedNameHelp;
  static const QString kRegisterButtonHelp;
  static const QString kQrButtonHelp;

 Q_SIGNALS:
  // "標準時間の転送" and "保存" were pressed; the program runs their sequences.
  void TransferRequested();
  void SaveRequested();
  // A save or a removal changed the medicines the schedule is built from.
  void MedicinesChanged();
  // Medicines with units per slot came in by an import: the units and the
  // standard dose times may no longer agree.
  void MedicinesImported();
  // The row the user last confirmed in the list (saved at exit).
  void CurrentRowChanged(qint16 row);
  // The prescribing hospitals in the order of their first record, first
  // the empty entry, for every list of hospitals.
  void HospitalsRebuilt(const QStringList& hospitals);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildListPanel();
  void BuildViewButtons();
  void LayOutListGrid(int rows);
  void LayOutView();
  void SetListColumnsForView();
  void SetCurrentRow(int row);
  void ColourRow(int row, const QColor& colour);
  void OnListCellChanged();
  void OnListClicked();
  int LastListRow() const;
  // The medicine a list row shows, or nullptr for a header or spare row.
  const MedicineRecord* ListedAt(int row) const;
  void EndChange();
  // The checks every registration makes before it writes: a name the field
  // can hold, and none already in the list (whose row is shown in magenta).
  bool NameRegistrable(const QString& name);
  // What follows every registration: the notice, the whole catalogue shown
  // again, the list rebuilt and the panel emptied.
  void EndRegistration(bool select_continued);

  Dialogs& dialogs_;
  Waiter& waiter_;
  Clock& clock_;
  bool catalogue_loaded_ = false;
  AppPaths paths_;
  const ScheduleState& schedule_;

  MedicineView view_ = MedicineView::kRegister;
  qint16 current_row_ = 1;
  int remembered_col_ = 1;
  // What the list grid shows, and what the screen decides from.
  std::vector<MedicineRecord> listed_;
  bool tracking_ = false;
  // A mouse button went down on the list, and the row it moved to was shown.
  bool list_pressed_ = false;
  bool shown_by_press_ = false;
  bool building_ = false;  // the list grid is being rebuilt or moved by the program
  bool site_buttons_built_ = false;

  CataloguePanel* catalogue_;
  QGroupBox* list_panel_;
  Grid* list_grid_;
  DetailPanel* detail_;
  QScrollArea* detail_scroll_;
  std::array<QPushButton*, kMedicineViews> view_buttons_{};
  QLineEdit* typed_name_;
  QPushButton* register_typed_;
  QPushButton* register_qr_;
  QPushButton* remove_;
  QLabel* transient_;
};

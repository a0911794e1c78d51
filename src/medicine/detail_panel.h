// The detail panel "おくすり詳細登録" of the medicine list screen: the details
// of one medicine (name, comment, picture, web address, units per slot,
// price, status, hospital, memo), the standard dose times, the web search,
// and the commands "標準時間の転送", "保存" and "おくすりリストから削除".
//
// It shows a medicine and keeps track of what the user changed since (the
// three modified flags); what a save or a removal does to the files is the
// screen's.
#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

#include <array>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "medicine_logic/medicine_list.h"
#include "platform/services.h"

class Grid;
class PictureArea;
class TimeEntryPanel;
class WebSearchPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Rows of the detail grid.
enum DetailRow {
  kDetailNumberHeader = 0,
  kDetailName = 1,
  kDetailComment = 2,
  kDetailRegDate = 3,
  kDetailImageFile = 4,
  kDetailSiteUrl = 5,
  kDetailOwnRec = 6,
};

// The editing areas and their modified flags.
enum class ModifiedArea { kTexts, kPicture, kUnits };
inline constexpr std::array<ModifiedArea, 3> kModifiedAreas{ModifiedArea::kTexts, ModifiedArea::kPicture,
                                                            ModifiedArea::kUnits};

class QBoxLayout;

class DetailPanel : public QGroupBox {
  Q_OBJECT

 public:
  // The object names of the panel and its controls. The count grid and the
  // time entry come with the time entry panel, the picture area and the web
  // search with theirs.
  struct Names {
    static constexpr char kPanel[] = "おくすり詳細登録";
    static constexpr char kDetailGridBox[] = "DetailGridBox";
    static constexpr char kDetailGrid[] = "VSFlexGrid2";
    static constexpr char kOpenUrlButton[] = "Command9";
    static constexpr char kContinuedOption[] = "Option_継続";
    static constexpr char kStoppedOption[] = "Option_中止";
    static constexpr char kHospitalSlot[] = "HospitalSlot";
    static constexpr char kHospitalFrame[] = "Frame_処方病院名";
    static constexpr char kHospitalCaption[] = "Label_処方病院名";
    static constexpr char kHospitalBox[] = "Text5";
    static constexpr char kHospitalList[] = "List3";
    static constexpr char kMemoCaption[] = "Label_備考";
    static constexpr char kMemoBox[] = "Text4";
    static constexpr char kTransferButton[] = "Command_標準時間の転送";
    static constexpr char kSaveButton[] = "Command_保存";
    static constexpr char kRemoveButton[] = "Command7_1";
    static constexpr char kTextsSavedNotice[] = "Text_保存1";
    static constexpr char kPictureSavedNotice[] = "Text_保存2";
    static constexpr char kUnitsSavedNotice[] = "Text_保存3";
  };

  static inline const QString kHospitalPrompt = QStringLiteral("処方病院名");
  static inline const QString kMemoInitial = QStringLiteral("備考");
  static inline const QString kSavedText = QStringLiteral("保存しました。");
  static inline const QString kPictureSavedText = QStringLiteral("画像を保存しました。");
  static inline const QString kOpeningSiteText = QStringLiteral("指定のサイトにアクセスしています。");

  DetailPanel(const Services& services, const AppPaths& paths, QWidget* parent = nullptr);

  // Lays the detail grid out (start-up).
  void LayOutDetailGrid();

  // Shows a medicine of the list. A picture that cannot be read is returned
  // as the error; the placeholder shows in its place and the rest of the
  // medicine is shown all the same.
  FileError ShowMedicine(const MedicineRecord& record);
  // Empties the details, the units, the price and the memo, and shows the
  // placeholder as wide as high. The hospital and the status stay.
  void Clear();

  // The record number of the medicine shown; 0 when none.
  int RecordNumber() const { return record_number_; }
  // What a save stores, as the panel holds it. The picture's name and the
  // registration date are set by the save.
  MedicineDetails Details() const;
  void SetRegDate(const QString& date);
  void SetImageFileName(const QString& name);
  QString ShownName() const { return shown_.name; }

  qint16 Modified(ModifiedArea area) const { return modified_[static_cast<size_t>(area)]; }
  void SetModified(ModifiedArea area, qint16 value) { modified_[static_cast<size_t>(area)] = value; }
  bool HasUnsavedEdits() const;
  void ClearModified();

  // The saved notices of the areas with edits, one after another, and the
  // flags back to 0. Waits (events keep running); false when the program
  // began to end meanwhile.
  bool ShowSavedNotices();

  // "服薬 継続" selected, as after a registration from the catalogue.
  void SelectContinued();
  void HideHospitalList();
  bool HospitalListOpen() const;
  // The hospital list: its entries, the first one empty.
  void SetHospitalEntries(const QStringList& entries);

  // "URL起動".
  void OpenSavedAddress();

  Grid* CountGrid() const;
  TimeEntryPanel* TimeEntry() const { return time_entry_; }
  PictureArea* Picture() const { return picture_; }
  WebSearchPanel* WebSearch() const { return web_search_; }
  QLabel* SavedNotice(ModifiedArea area) const { return notices_.at(static_cast<size_t>(area)); }
  int CountSelectedRow() const { return count_selected_row_; }

  // Selecting a row of the count grid (1..5): highlights it; the price row
  // asks for the price.
  void SelectCountRow(int row);
  // A pick in the units list, as the list shows it.
  void PickUnits(const QString& entry);

  // Hover texts.
  static QString DetailGridHelp(int row);
  static inline const QString kCountGridHelp = QStringLiteral(
      "選択したおくすりの服薬数を設定します。薬価は入力できます。　処方により服薬しなくなった場合は０を設定します。　自由数は自由時間に服薬する数になります。");
  static inline const QString kMemoHelp = QStringLiteral(
      "このおくすりに関してのコメントを入力します。処方された理由や医師から受けた注意点などのメモを入力してください。");
  static inline const QString kHospitalBoxHelp =
      QStringLiteral("処方病院名を入力します。保存ボタンで登録すると、次回から下のリストに表示されます。");
  static inline const QString kHospitalListHelp =
      QStringLiteral("処方病院名を選択します。新規登録は上のテキスト箱に入力後保存存ボタンで登録します。");
  static inline const QString kOpenUrlHelp =
      QStringLiteral("検索サイトのURLが保存されているとこのボタンで起動します。");
  static inline const QString kRemoveHelp =
      QStringLiteral("登録されたおくすりを「おくすりリスト」から削除します。詳細情報も削除され元に戻せません。");

  // Side by side when the two columns fit in `width` pixels, otherwise the
  // doses below the medicine (large text, a small screen).
  void FitWidth(int width);

 Q_SIGNALS:
  void TransferRequested();
  void SaveRequested();
  void RemoveRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The comment's row as tall as the comment needs, within limits.
  void FitCommentRow();

  QBoxLayout* columns_ = nullptr;
  QWidget* detail_box_ = nullptr;
  void OnDetailCurrentCellChanged();
  void OnDetailCellEdited(int row, int col);
  void OnCountGridMoved();
  void OnCountGridClicked(int row, int col);
  void ColourUnitCells(const QColor& colour);
  void OnHospitalEdited(const QString& text);
  void OnMemoChanged();
  void OpenHospitalList();
  void OnHospitalChosen(QListWidgetItem* item);
  void PlaceHospitalFrame();
  void SetNoticeWidth(int twips);

  Dialogs& dialogs_;
  Waiter& waiter_;
  AppPaths paths_;
  // The medicine shown, as the panel holds it: what a save stores, but for
  // the hospital, the status and the memo, which are read from their
  // controls. The grids show it; the user's edits of the comment and the
  // web address are taken into it when the cell is accepted.
  MedicineDetails shown_;
  int record_number_ = 0;
  // The hospital box still shows its prompt instead of a hospital: the
  // medicine has none until one is typed or chosen.
  bool hospital_prompt_ = true;
  std::array<qint16, kModifiedAreas.size()> modified_{};
  int count_selected_row_ = 0;
  bool count_pressing_ = false;
  bool filling_ = false;  // the program is writing into the controls

  Grid* detail_grid_ = nullptr;
  QPushButton* open_url_ = nullptr;
  PictureArea* picture_ = nullptr;
  TimeEntryPanel* time_entry_ = nullptr;
  QRadioButton* continued_ = nullptr;
  QRadioButton* stopped_ = nullptr;
  QWidget* hospital_slot_ = nullptr;
  QFrame* hospital_frame_ = nullptr;
  QLineEdit* hospital_ = nullptr;
  QListWidget* hospital_list_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* transfer_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* remove_ = nullptr;
  WebSearchPanel* web_search_ = nullptr;
  std::array<QLabel*, kModifiedAreas.size()> notices_{};
  // The texts box's own caption while it tells of a web page being opened,
  // and how many openings stand.
  QString text_notice_;
  int opening_site_shown_ = 0;
};

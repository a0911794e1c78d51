// The catalogue panel "おくすりデータベース" of the medicine list screen: the
// catalogue grid, the search box with its three buttons, the hit and progress
// counters and the searching notice.
#pragma once

#include <QElapsedTimer>
#include <QGroupBox>
#include <QString>

#include <vector>

#include "medicine_logic/catalogue.h"

class Grid;
class Waiter;
class QLabel;
class QLineEdit;
class QPushButton;

class CataloguePanel : public QGroupBox {
  Q_OBJECT

 public:
  // The object names of the panel and its controls (the design names tests
  // and tools find the controls by).
  struct Names {
    static constexpr char kPanel[] = "おくすりデータベース";
    static constexpr char kGrid[] = "VSFlexGrid4";
    static constexpr char kSearchBox[] = "検索箱1";
    static constexpr char kSearchAllButton[] = "全検索";
    static constexpr char kSearchWithinButton[] = "絞込検索";
    static constexpr char kRedisplayButton[] = "再表示";
    static constexpr char kHitCounter[] = "Label_Hit";
    static constexpr char kProgressCounter[] = "Label_Counter";
    static constexpr char kSearchingNotice[] = "Text_検索中";
  };

  explicit CataloguePanel(Waiter& waiter, QWidget* parent = nullptr);
  ~CataloguePanel() override;

  // The catalogue the grid is filled from; start-up passes LoadCatalogue().
  void SetCatalogue(CatalogueTable table);
  const CatalogueTable& Catalogue() const { return table_; }

  // Lays the grid out and fills it from the catalogue, every row visible.
  void FillCatalogueGrid();
  // "全検索" and Enter in the search box.
  void SearchAll();
  // "絞込検索".
  void SearchWithin();
  // "再表示": counters back to their resting texts and the grid filled afresh.
  void Redisplay();
  // Un-hides every catalogue row, in catalogue order. The counters keep
  // their text.
  void ShowAllRows();
  // Every row again in catalogue order, the box emptied and the counter
  // showing them all (after a registration: the box and the counter say
  // what the grid shows).
  void ClearSearch();

  Grid* CatalogueGrid() const { return grid_; }
  QLineEdit* SearchBox() const { return search_box_; }
  // The last normalised query.
  const QString& SearchText() const { return search_text_; }
  bool Searching() const { return searching_; }

  // Hover texts of the controls.
  static const QString kSearchAllHelp;
  static const QString kSearchWithinHelp;
  static const QString kRedisplayHelp;
  static const QString kGridHelp;

 Q_SIGNALS:
  // Double-click on a catalogue row: the name in its column 1, to register.
  void RegisterRequested(const QString& name);
  // A search started (true) or ended (false); the searching notice follows it.
  void SearchingChanged(bool searching);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The text a data row shows in a column, from the rows it was filled with.
  QString RowText(int row, int col) const;
  // A data row (from 1) the searches have not hidden.
  bool RowShown(int row) const;
  // Shared frame of both searches: notice, counters, hidden grid, result.
  void RunSearch(bool within);
  void BeginSearch(int total);
  void ReportProgress(const SearchProgress& progress);
  void EndSearch(const SearchOutcome& outcome);
  void OnGridClicked();
  void OnGridDoubleClicked();

  Waiter& waiter_;
  CatalogueTable table_;
  // What the grid's data rows show, normalised, filled with the grid.
  std::vector<CatalogueRow> rows_;
  // Which of rows_ each grid row shows (grid row r is order_[r - 1]): a
  // search puts its best hits first.
  std::vector<int> order_;
  // Which grid rows the last search hid (grid row r is hidden_[r - 1]).
  std::vector<bool> hidden_;
  // Writes the rows into the grid in `order`, hiding those `hidden` marks
  // (indexed like rows_).
  void ShowInOrder(const std::vector<int>& order, const std::vector<bool>& hidden);
  bool InCatalogueOrder() const;
  QString search_text_;
  bool searching_ = false;
  QElapsedTimer last_repaint_;

  Grid* grid_;
  QLineEdit* search_box_;
  QPushButton* search_all_button_;
  QPushButton* search_within_button_;
  QPushButton* redisplay_button_;
  QLabel* hit_label_;
  QLabel* counter_label_;
  QLabel* notice_;
};

#pragma once
#include <QWidget>

class CataloguePanel;
class TimeEntryPanel;
class Waiter;
class QLabel;
class QPushButton;

// The medicine list screen: the drug catalogue with its search, and the
// standard dose times with their transfer command. The user's own list and
// the details of one medicine join them in the middle.
class MedicineListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit MedicineListScreen(Waiter& waiter, QWidget* parent = nullptr);
  // Loads the drug catalogue into its panel and marks its first entry.
  void LoadCatalogue();
  CataloguePanel* Catalogue() const { return catalogue_; }
  TimeEntryPanel* TimeEntry() const { return time_entry_; }
  QPushButton* TransferButton() const { return transfer_; }

 Q_SIGNALS:
  // "標準時間の転送" was pressed.
  void TransferRequested();

 private:
  CataloguePanel* catalogue_;
  TimeEntryPanel* time_entry_;
  QPushButton* transfer_;
  QLabel* list_place_;
};

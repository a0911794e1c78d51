#pragma once
#include <QWidget>

class CataloguePanel;
class TimeEntryPanel;
class QLabel;
class QPushButton;

// The medicine list screen: the drug catalogue with its search, and the
// standard dose times with their transfer command. The user's own list and
// the details of one medicine join them in the middle.
class MedicineListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit MedicineListScreen(QWidget* parent = nullptr);
  CataloguePanel* Catalogue() const { return catalogue_; }
  TimeEntryPanel* TimeEntry() const { return time_entry_; }
  QPushButton* TransferButton() const { return transfer_; }

 Q_SIGNALS:
  // "標準時間の転送" was pressed.
  void TransferRequested();
  void HoverHelp(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CataloguePanel* catalogue_;
  TimeEntryPanel* time_entry_;
  QPushButton* transfer_;
  QLabel* list_place_;
};

#pragma once
#include <QWidget>

class CataloguePanel;
class QLabel;

// The medicine list screen: the drug catalogue with its search on the left;
// the user's own list and the details of one medicine join it on the right.
class MedicineListScreen : public QWidget {
  Q_OBJECT

 public:
  explicit MedicineListScreen(QWidget* parent = nullptr);
  CataloguePanel* Catalogue() const { return catalogue_; }

 private:
  CataloguePanel* catalogue_;
  QLabel* list_place_;
};

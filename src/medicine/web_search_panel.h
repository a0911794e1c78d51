// The web search of the medicine details: one button per search site, the
// keyword options that steer a search towards a drug information source,
// "オプション解除", and the address line showing the address opened last.
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

#include "core/numbered.h"
#include "medicine_logic/web_search.h"

class Shell;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class WebSearchPanel : public QWidget {
  Q_OBJECT

 public:
  // The object names of the panel's controls. The site buttons are numbered
  // 1 to 5 (0 is the hidden template), the options 1 to 4:
  // QString(pattern).arg(k).
  struct Names {
    static constexpr char kPanel[] = "WebSearchPanel";
    static constexpr char kSiteColumn[] = "SiteButtons";
    static constexpr char kSiteButtonPattern[] = "Command3_%1";
    static constexpr char kOptionPattern[] = "Option1_%1";
    static constexpr char kClearButton[] = "Command4";
    static constexpr char kAddressLine[] = "Text2";
  };

  static inline const QString kClearOptionsHelp = QStringLiteral("設定したオプションを外します。");

  // `shown_name` gives the medicine name the detail panel shows.
  WebSearchPanel(Shell& shell, std::function<QString()> shown_name, QWidget* parent = nullptr);

  // Creates the five site buttons; a second call leaves them as they are.
  void BuildSiteButtons();
  // Site button k (1..5): the site's search for the shown medicine.
  void SearchSite(int k);
  // "オプション解除".
  void ClearOptions();
  // The caption of the selected keyword option; empty when none is.
  QString Keyword() const;

  QPushButton* SiteButton(int k) const;  // nullptr before BuildSiteButtons

  // Opens an address in the browser and returns at once.
  void OpenAddress(const QString& address);

 private:
  Shell& shell_;
  std::function<QString()> shown_name_;
  QWidget* site_column_;
  QPushButton* template_;
  Numbered<QPushButton*, kSearchSiteCount> sites_{};
  std::array<QRadioButton*, 4> options_{};
  QButtonGroup* option_group_;
  QPushButton* clear_;
  QLineEdit* address_;
};

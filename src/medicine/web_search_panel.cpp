/*
 * Builds the web search panel of the medicine details. It has a fixed-size column with a hidden
 * template button, to which BuildSiteButtons adds one button per search site. Beside it are four
 * exclusive keyword options, a clear button and a read-only address line. A site button calls
 * SearchSite with its number, which builds the address from the shown name and the checked
 * option's caption, displays it and asks the shell to open it.
 */
#include "medicine/web_search_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "medicine_logic/web_search.h"
#include "platform/shell.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

// The hidden template button gives the column of site buttons its left
// edge, its width and the top the others are counted from.
constexpr int kTemplateTopTwips = 0;
constexpr int kTemplateWidthTwips = 2000;
constexpr int kSiteButtonHeightTwips = 795;
// Button k stands at template top - 775 + k * 874.5 twips.
constexpr double kSiteButtonPitchTwips = 874.5;
constexpr int kSiteButtonOffsetTwips = 775;

// std::lround rounds halves away from zero. Site 1 is at 0 - 775 + 874.5 = 99.5, which gives 100
// twips. Site 2 is at 974 twips.
int SiteButtonTopTwips(int k) {
  return static_cast<int>(std::lround(kTemplateTopTwips - kSiteButtonOffsetTwips + k * kSiteButtonPitchTwips));
}

const QString kOptionCaptions[] = {QStringLiteral("くすりのしおり"), QStringLiteral("おくすり110番"),
                                   QStringLiteral("お薬検索"), QStringLiteral("Kegg")};

}  // namespace

WebSearchPanel::WebSearchPanel(Shell& shell, std::function<QString()> shown_name, QWidget* parent)
    : QWidget(parent), shell_(shell), shown_name_(std::move(shown_name)) {
  setObjectName(Names::kPanel);

  site_column_ = new QWidget(this);
  site_column_->setObjectName(Names::kSiteColumn);
  // The height reaches the bottom of the last site button, which is its top plus one button
  // height.
  site_column_->setFixedSize(Twips(kTemplateWidthTwips),
                             Twips(SiteButtonTopTwips(kSearchSiteCount) + kSiteButtonHeightTwips));
  template_ = new QPushButton(QStringLiteral("くすりのしおり"), site_column_);
  template_->setObjectName(QString::fromUtf8(Names::kSiteButtonPattern).arg(0));
  // BuildSiteButtons copies this x and width, so moving or widening the template moves every site
  // button.
  template_->setGeometry(0, Twips(kTemplateTopTwips), Twips(kTemplateWidthTwips), Twips(kSiteButtonHeightTwips));
  template_->setVisible(false);

  option_group_ = new QButtonGroup(this);
  auto* options = new QVBoxLayout;
  // The counter is the option's number. It becomes the group id that Keyword reads back and the
  // object-name suffix, while the caption array is indexed from 0.
  for (int i = 1; i <= 4; ++i) {
    const QString& caption = kOptionCaptions[i - 1];
    auto* option = new QRadioButton(caption, this);
    option->setObjectName(QString::fromUtf8(Names::kOptionPattern).arg(i));
    SetHoverHelp(option, QStringLiteral("サイト検索のオプションとして") + caption + QStringLiteral("を設定出来ます。"));
    option_group_->addButton(option, i);
    options_[static_cast<size_t>(i - 1)] = option;
    options->addWidget(option);
  }
  clear_ = new QPushButton(QStringLiteral("オプション解除"), this);
  clear_->setObjectName(Names::kClearButton);
  SetHoverHelp(clear_, kClearOptionsHelp);
  connect(clear_, &QPushButton::clicked, this, &WebSearchPanel::ClearOptions);
  options->addWidget(clear_);
  options->addStretch(1);
  address_ = new QLineEdit(this);
  address_->setObjectName(Names::kAddressLine);
  address_->setReadOnly(true);
  address_->setAccessibleName(QStringLiteral("検索したアドレス"));
  options->addWidget(address_);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(site_column_, 0, Qt::AlignTop);
  layout->addLayout(options, 1);
}

void WebSearchPanel::BuildSiteButtons() {
  // If site 1 exists the column is already built, so a second call adds no duplicates.
  if (sites_[1] != nullptr) return;
  const QRect place = template_->geometry();
  for (int k = 1; k <= kSearchSiteCount; ++k) {
    const QString caption = SiteOf(k).label;
    auto* button = new QPushButton(caption, site_column_);
    button->setObjectName(QString::fromUtf8(Names::kSiteButtonPattern).arg(k));
    button->setGeometry(place.x(), Twips(SiteButtonTopTwips(k)), place.width(), Twips(kSiteButtonHeightTwips));
    SetHoverHelp(button, caption + QStringLiteral("のサイトで設定したくすりを検索します。"));
    // k is captured by value, so each button searches its own site.
    connect(button, &QPushButton::clicked, this, [this, k] { SearchSite(k); });
    button->show();
    sites_[k] = button;
  }
  // The keyboard reaches the site buttons in their order, before the options.
  QWidget* previous = sites_[1];
  // Chains the tab order 1, 2, … up to the last site, then continues to option 1.
  for (int k = 2; k <= kSearchSiteCount; ++k) {
    setTabOrder(previous, sites_[k]);
    previous = sites_[k];
  }
  setTabOrder(previous, options_.front());
}

QPushButton* WebSearchPanel::SiteButton(int k) const { return k >= 1 && k <= kSearchSiteCount ? sites_[k] : nullptr; }

QString WebSearchPanel::Keyword() const {
  // The group's ids are the options' numbers, 1 to 4; -1 when none is chosen.
  const int chosen = option_group_->checkedId();
  return chosen >= 1 && chosen <= 4 ? kOptionCaptions[chosen - 1] : QString();
}

void WebSearchPanel::ClearOptions() {
  // An exclusive group keeps one button checked; let go of that for a moment.
  option_group_->setExclusive(false);
  // Only with exclusivity off can the last checked option be unchecked. Turning exclusivity back
  // on then leaves all four unchecked.
  for (QRadioButton* option : options_) option->setChecked(false);
  option_group_->setExclusive(true);
}

void WebSearchPanel::SearchSite(int k) {
  if (k < 1 || k > kSearchSiteCount) return;
  // With no name function the name is empty. With no option checked the keyword is empty.
  const QString address = SiteAddress(k, shown_name_ ? shown_name_() : QString(), Keyword());
  address_->setText(ReadableAddress(address));
  // Puts the cursor at the start so a long address shows its beginning.
  address_->setCursorPosition(0);
  OpenAddress(address);
}

void WebSearchPanel::OpenAddress(const QString& address) { shell_.OpenUrl(address); }

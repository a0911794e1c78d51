/*
 * Holds the program's own options on the settings screen: the alarm tone and the spoken
 * announcement, both passed straight to the alarm controller, and the text size, which is saved to
 * the settings folder. The constructor builds the controls, connects them and then calls Refresh,
 * so the controls start from what is in force. A check box change is written at once; if the write
 * fails, the box is set back to the controller's value. A size picked in the list only shows a
 * sample; OnSizeApplied alone saves it and emits TextSizeChosen.
 */
#include "settings/alarm_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "core/messages.h"
#include "core/settings_csv.h"
#include "platform/dialogs.h"
#include "schedule/alarm_controller.h"
#include "ui/hover_help.h"
#include "ui/text_scale.h"
#include "ui/twips.h"

const QString AlarmOptions::kToneHelp = QStringLiteral("服薬の時間にポップアップが出るとき、音でお知らせします。");
const QString AlarmOptions::kVoiceHelp =
    QStringLiteral("服薬の時間にポップアップが出るとき、音のあとに、飲むおくすりを声でお知らせします。");
const QString AlarmOptions::kSizeHelp =
    QStringLiteral("画面の文字の大きさを選びます。下に見本が出ます。「この大きさにする」で画面を作り直します。");

namespace {
const QString kOptionsPlace = QStringLiteral("各種設定保存");
}  // namespace

AlarmOptions::AlarmOptions(AlarmController& alarms, Dialogs& dialogs, QString settings_dir, QWidget* parent)
    : QWidget(parent), alarms_(alarms), dialogs_(dialogs), settings_dir_(std::move(settings_dir)) {
  setObjectName(Names::kOptions);
  SetHoverHelp(this, QString());

  tone_ = new QCheckBox(QStringLiteral("アラーム音を鳴らす"), this);
  tone_->setObjectName(Names::kToneBox);
  SetHoverHelp(tone_, kToneHelp);

  voice_ = new QCheckBox(QStringLiteral("声でお知らせ"), this);
  voice_->setObjectName(Names::kVoiceBox);
  SetHoverHelp(voice_, kVoiceHelp);
  voice_unavailable_ = new QLabel(this);
  voice_unavailable_->setObjectName(Names::kVoiceUnavailable);
  voice_unavailable_->setWordWrap(true);
  voice_unavailable_->hide();

  auto* size_label = new QLabel(QStringLiteral("文字の大きさ"), this);
  size_ = new QComboBox(this);
  size_->setObjectName(Names::kSizeList);
  size_->setAccessibleName(QStringLiteral("文字の大きさ"));
  size_label->setBuddy(size_);
  for (int percent : kTextSizes) size_->addItem(TextSizeLabel(percent), percent);
  SetHoverHelp(size_, kSizeHelp);
  SetHoverHelp(size_label, kSizeHelp);

  // One column: the settings screen keeps them under its buttons.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tone_);
  layout->addWidget(voice_);
  layout->addWidget(voice_unavailable_);
  layout->addSpacing(12);
  layout->addWidget(size_label);
  layout->addWidget(size_);
  preview_ = new QLabel(PreviewText(), this);
  preview_->setObjectName(Names::kSizePreview);
  preview_->setWordWrap(true);
  preview_->setAccessibleDescription(QStringLiteral("文字の大きさの見本"));
  preview_->hide();
  layout->addWidget(preview_);
  apply_ = new QPushButton(QStringLiteral("この大きさにする"), this);
  apply_->setObjectName(Names::kSizeApply);
  apply_->setEnabled(false);
  SetHoverHelp(apply_, QStringLiteral("選んだ文字の大きさで、画面をすぐに作り直します。"));
  layout->addWidget(apply_);

  connect(tone_, &QCheckBox::toggled, this, &AlarmOptions::OnToneToggled);
  connect(voice_, &QCheckBox::toggled, this, &AlarmOptions::OnVoiceToggled);
  // currentIndexChanged covers a size chosen in the list; highlighted covers an entry only passed
  // over in the open popup, so both show its sample.
  connect(size_, &QComboBox::currentIndexChanged, this, &AlarmOptions::ShowPreview);
  connect(size_, &QComboBox::highlighted, this, &AlarmOptions::ShowPreview);
  connect(apply_, &QPushButton::clicked, this, &AlarmOptions::OnSizeApplied);
  // Refresh needs every control made above, so it comes last.
  Refresh();
}

void AlarmOptions::Refresh() {
  // The blockers keep the programmatic setChecked and setCurrentIndex calls below from reaching
  // the toggled slots, which would write the same settings back, and from showing the sample.
  const QSignalBlocker quiet_tone(tone_);
  const QSignalBlocker quiet_size(size_);
  const QSignalBlocker quiet_voice(voice_);
  tone_->setChecked(alarms_.AlarmToneOn());
  // No engine or no Japanese voice: the option cannot be had, and says why.
  const QString unavailable = alarms_.VoiceUnavailable();
  voice_->setEnabled(unavailable.isEmpty());
  voice_->setChecked(unavailable.isEmpty() && alarms_.VoiceOn());
  voice_unavailable_->setText(unavailable);
  voice_unavailable_->setVisible(!unavailable.isEmpty());
  voice_->setAccessibleDescription(unavailable);
  saved_size_ = SavedTextSize(settings_dir_);
  // A saved size that is not in the list (findData gives -1) selects the first entry instead of
  // leaving the list empty.
  size_->setCurrentIndex(std::max(0, size_->findData(saved_size_)));
  preview_->hide();
  apply_->setEnabled(false);
}

void AlarmOptions::OnToneToggled(bool on) {
  // SetAlarmTone returns a FileError that tests true on failure; the box is then reset from
  // AlarmToneOn, blocked so the reset is not written again.
  if (FileError e = alarms_.SetAlarmTone(on)) {
    ReportError(dialogs_, kOptionsPlace, e);
    // What the box shows is what is in force.
    const QSignalBlocker quiet(tone_);
    tone_->setChecked(alarms_.AlarmToneOn());
  }
}

void AlarmOptions::OnVoiceToggled(bool on) {
  if (FileError e = alarms_.SetVoice(on)) {
    ReportError(dialogs_, kOptionsPlace, e);
    const QSignalBlocker quiet(voice_);
    voice_->setChecked(alarms_.VoiceOn());
  }
}

void AlarmOptions::OnSizeApplied() {
  const int percent = size_->currentData().toInt();
  // Choosing the size already saved writes nothing and emits nothing.
  if (percent == saved_size_) return;
  // On a failed save, saved_size_ and the windows stay at the old size.
  if (FileError e = SaveTextSize(settings_dir_, percent)) {
    ReportError(dialogs_, kOptionsPlace, e);
    return;
  }
  saved_size_ = percent;
  Q_EMIT TextSizeChosen(percent);
}

void AlarmOptions::ShowPreview(int index) {
  // The sample at the size looked at, from the size in force now.
  const int percent = size_->itemData(index).toInt();
  QFont font = preview_->font();
  // The application font is divided by ScreenScale() before the percent is applied: with a 15 pt
  // application font, a ScreenScale() of 1.25 and 150 %, the sample is 15 / 1.25 × 1.5 = 18 pt.
  font.setPointSizeF(QApplication::font().pointSizeF() / ScreenScale() * percent / 100.0);
  preview_->setFont(font);
  preview_->setText(PreviewText() + QStringLiteral("（%1）").arg(TextSizeLabel(percent)));
  preview_->show();
  // The button follows the current entry, not the one passed over, so a highlight alone never
  // enables it.
  apply_->setEnabled(size_->currentData().toInt() != saved_size_);
}

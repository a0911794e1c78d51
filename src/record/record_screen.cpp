#include "record/record_screen.h"

#include "ui/hover_help.h"
#include "ui/twips.h"
#include "platform/waiter.h"

RecordScreen::RecordScreen(Waiter& waiter, QWidget* parent) : QWidget(parent), waiter_(waiter) {
  setObjectName(QStringLiteral("Form1"));
  setAccessibleName(QStringLiteral("お知らせタイマー"));
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  next_alarm_ = new QLabel(QStringLiteral("Next Alert"), this);
  next_alarm_->setObjectName(QStringLiteral("NextAlert"));
  // The line says what it says; a fixed accessible name would hide it.
  next_alarm_->setAccessibleDescription(QStringLiteral("次のアラーム"));
  QFont f = next_alarm_->font();
  f.setPointSize(12);
  f.setBold(true);
  next_alarm_->setFont(f);
  next_alarm_->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));

  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("MessageBox"));
  message_->setAccessibleDescription(QStringLiteral("お知らせ"));
  message_->setStyleSheet(
      QStringLiteral("background: rgb(255,255,225); border: 1px solid rgb(160,160,120); padding: 4px;"));
  message_->setFont(f);
  message_->hide();

  title_ = new QLabel(QStringLiteral("お知らせタイマー"), this);
  title_->setObjectName(QStringLiteral("Form1_title"));
  title_->setAlignment(Qt::AlignCenter);
  QFont tf = title_->font();
  tf.setPointSize(18);
  title_->setFont(tf);
}

void RecordScreen::SetNextAlarmLine(const QString& text) { next_alarm_->setText(text); }

void RecordScreen::ShowStatusMessage(const QString& text, double seconds) {
  // Each message owns the box until another one is shown: a message shown by
  // a handler that ran during this one's wait is not hidden when this wait
  // ends, only by its own.
  const quint64 shown = ++message_serial_;
  message_->setText(text);
  message_->adjustSize();
  message_->show();
  message_->raise();
  if (seconds > 0) {
    WaitWithEvents(waiter_, seconds);
    if (message_serial_ == shown) message_->hide();
  }
}

void RecordScreen::UpdateTodayRow(int, const PerSlot<SlotStatus>&) {
  // The day grid arrives with the record grid; until then the record file
  // written by the caller is the only copy.
}

void RecordScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  next_alarm_->setGeometry(Twips(300), Twips(150), width() - Twips(600), Twips(400));
  message_->move(Twips(300), Twips(650));
  title_->setGeometry(0, 0, width(), height());
  title_->lower();
}

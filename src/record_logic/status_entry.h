// Recording a slot status on the day grid after the fact (the five status
// buttons and F1..F5): which entries are taken, and the write of one status.
#pragma once
#include <QDate>
#include <QString>

#include "core/file_error.h"
#include "core/messages.h"
#include "core/slots.h"

// F1..F5 (key codes 112..116) stand for the status codes 0..4; -1 for any
// other key.
int StatusCodeOfKey(int key_code);
inline constexpr int kFirstStatusKey = 112;

enum class StatusEntryCheck {
  kAccepted,
  kNoSlotCell,  // no current row, or a column other than the four slot cells
  kLaterDay,    // a day after today
};
// Checks in the order the entry makes them: the cell, then the day. The day
// is the row's column 1 text compared, as text, with today's.
StatusEntryCheck CheckStatusEntry(int row, int col, const QString& date_cell, const QDate& today);

Notice NoSlotCellNotice();
inline const QString kLaterDayNotice = QStringLiteral("本日以降は実績登録できません。");
inline const QString kSavedNotice = QStringLiteral("保存しました。");

// Sets one slot's status in record `rec` and its SaveFlag to 1; the other
// bytes of the record are written back as they were.
FileError WriteSlotStatus(const QString& data_dir, int rec, int slot, SlotStatus status);

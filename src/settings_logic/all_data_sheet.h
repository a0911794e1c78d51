// The all-data list as a workbook sheet, and the look the list on the
// settings screen and its export share.
#pragma once
#include <Qt>
#include <QtGlobal>

#include "report_logic/sheet.h"
#include "settings_logic/all_data.h"

// A column of the list: its width and how its texts stand in it.
struct AllDataColumnLook {
  int width_twips;
  Qt::Alignment align;
};
extern const AllDataColumnLook kAllDataColumnLooks[kAllDataColumns];

// Today's row is light cyan from its date on (0xRRGGBB).
inline constexpr quint32 kAllDataTodayBack = 0x00FFFF;

// The sheet of the list as the screen shows `data`: the titles in one fixed
// header row, grey and centred; one row per day, black on white in the
// column's alignment; today's row coloured; every cell in the list's font
// size `point_size`.
Sheet AllDataSheet(const AllData& data, int point_size);

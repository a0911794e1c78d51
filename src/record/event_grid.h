// The two grids that show the event list (the record screen's list and the
// editor's grid): the same columns, filled the same way.
#pragma once
#include <vector>

#include "record_logic/events.h"

class Grid;

// Ten spare rows follow the events, for new entries.
inline constexpr int kEventSpareRows = 10;
// The header row's captions, over the content and kind columns.
inline const EventEntry kEventGridHeader{QStringLiteral("内容"), QStringLiteral("区分")};

// Lays the grid out (hidden column 0, "内容" and "区分", every row
// `row_twips` high) and fills it with the events and the spare rows.
void FillEventGrid(Grid& grid, const std::vector<EventEntry>& events, int content_twips, int kind_twips, int row_twips);

// The content and kind columns sized to what they hold: the content column
// takes what it needs of the room the grid has, the kind column the rest;
// neither goes below its given width. A content still too long for its
// column wraps onto a second line of a taller row.
void FitEventColumns(Grid& grid, int content_min_twips, int kind_min_twips);

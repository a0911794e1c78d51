// The event list's two visible columns sized to what they hold: the content
// column takes what it needs of the room the list has, the kind column the
// rest; neither goes below its given width.
#pragma once

class Grid;

void FitEventColumns(Grid& list, int content_min_twips, int kind_min_twips);

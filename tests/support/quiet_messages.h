#pragma once
// The offscreen platform notes every size-hint change of a top-level window
// ("This plugin does not support propagateSizeHints()"), and the screens hide
// and show their grids all the time. This drops those lines, and any line
// holding one of `also`, and passes every other message on to the handler
// that was there before. A test run installs the test log's own handler, so
// call it again in each run (initTestCase); ours then goes in front.
#include <QStringList>

void QuietOffscreenNotes(const QStringList& also = {});

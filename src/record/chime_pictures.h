// The two pictures of the chime toggle: a ringing bell and a silenced one.
#pragma once
#include <QPixmap>

// A square picture `size` pixels wide, drawn for the screen's pixel ratio.
QPixmap ChimePicture(bool on, int size, qreal device_pixel_ratio = 1.0);

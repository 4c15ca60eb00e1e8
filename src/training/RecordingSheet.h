#pragma once

#include "client/Recording.h"

#include <QString>

class QWidget;

namespace kestrin {

class Sheet;

// The text a lap shows: its status unless it finished, "No time" for a finished lap without a
// time, else its time ("—" for a time that cannot be shown).
QString lapValue(const Lap& lap);

// The laps of one recording in a sheet of 480 × 480 points over `host`'s window; "Done" and
// Escape close it.
Sheet* presentRecording(QWidget* host, const Recording& recording);

} // namespace kestrin

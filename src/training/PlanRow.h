#pragma once

#include "client/Plan.h"

#include <QWidget>

namespace kestrin {

// The row of one planned session: a calendar tile, the name over "date · time · venue", and the
// discipline at the trailing edge. Keeps no state.
QWidget* planRow(const Plan& plan, QWidget* parent = nullptr);

} // namespace kestrin

#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The season-report questionnaire (shown in a sheet).
class ReportEditor : public QWidget {
    Q_OBJECT
public:
    explicit ReportEditor(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin

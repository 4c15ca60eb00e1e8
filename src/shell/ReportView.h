#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The "My report" section: the user's season report.
class ReportView : public QWidget {
    Q_OBJECT
public:
    explicit ReportView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin

#pragma once

#include "state/AppStore.h"

#include <QWidget>

namespace kestrin {

// The workspace window: header, status, sections and navigation menu.
class WorkspaceView : public QWidget {
    Q_OBJECT
public:
    explicit WorkspaceView(AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin

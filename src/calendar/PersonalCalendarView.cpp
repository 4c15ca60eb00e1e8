#include "calendar/PersonalCalendarView.h"

#include "design/SectionPlaceholder.h"

#include <QVBoxLayout>

namespace kestrin {

PersonalCalendarView::PersonalCalendarView(AppStore* store, QWidget* parent)
    : SectionScreen(parent) {
    Q_UNUSED(store);
    setObjectName(QStringLiteral("PersonalCalendarView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SectionPlaceholder(QStringLiteral("Calendar"), this));
}

} // namespace kestrin

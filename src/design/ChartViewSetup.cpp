#include "design/ChartViewSetup.h"

#include "design/chart/ChartStyle.h"

#include <QChartView>

namespace kestrin {

void setUpChartView(QChartView* view, ChartPointer pointer) {
    if (view->chart())
        chart::applyChartStyle(view->chart());
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->viewport()->setAutoFillBackground(false);
    view->setFocusPolicy(Qt::NoFocus);
    // The viewport hands a focus it takes to the view: it stays out of the Tab order too.
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    if (pointer == ChartPointer::tracked) {
        view->setMouseTracking(true);
        view->viewport()->setMouseTracking(true);
    }
}

} // namespace kestrin

#include "design/ChartViewSetup.h"

#include "design/chart/ChartStyle.h"
#include "state/AppLanguage.h"

#include <QChart>
#include <QChartView>

namespace kestrin {

void setUpChartView(QChartView* view, ChartPointer pointer) {
    if (view->chart())
        chart::applyChartStyle(view->chart());
    // The axes write their numbers in the interface language's form ("0,5"), as every number.
    const auto followLanguage = [view] {
        if (QChart* chart = view->chart()) {
            chart->setLocalizeNumbers(true);
            chart->setLocale(interfaceLocale());
        }
    };
    followLanguage();
    QObject::connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, view,
                     followLanguage);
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

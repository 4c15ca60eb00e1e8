#include "training/RecordingSheet.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "design/Divider.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrin {

QString lapValue(const Lap& lap) {
    if (lap.status != u"Finished")
        return lap.status;
    if (!lap.time)
        return QString::fromUtf8(LKey("No time"));
    return lapTime(*lap.time, interfaceLocale());
}

namespace {

QWidget* lapRow(int position, const Lap& lap, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("lap-") + QString::number(position));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(Metrics::controlSpacing, Metrics::controlSpacing,
                               Metrics::controlSpacing, Metrics::controlSpacing);
    auto* run = styled(new QLabel(row), TextRole::body);
    const auto translate = [run, position] {
        run->setText(L("Run") + u' ' + QString::number(position));
    };
    translate();
    QObject::connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, run,
                     translate);
    layout->addWidget(run);
    layout->addStretch(1);
    auto* value = styled(new LText(lapValue(lap), row), TextRole::figure);
    value->setObjectName(QStringLiteral("lap-value"));
    layout->addWidget(value);
    return row;
}

} // namespace

Sheet* presentRecording(QWidget* host, const Recording& recording) {
    auto* sheet = new Sheet(host, QSize(480, 480), recording.name);
    sheet->setObjectName(QStringLiteral("recording-sheet"));
    auto* content = sheet->content();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Metrics::wideSpacing, Metrics::wideSpacing, Metrics::wideSpacing,
                               Metrics::wideSpacing);
    column->setSpacing(Metrics::sheetSpacing);

    auto* name = styled(new LText(recording.name, content), TextRole::title);
    name->setObjectName(QStringLiteral("recording-title"));
    column->addWidget(name);
    auto* where = styled(new QLabel(content), TextRole::secondary);
    followLanguage(where, [where, recording] {
        where->setText(recording.venue + QStringLiteral(" · ") +
                       shownDay(recording.date, interfaceLocale()));
        where->setAccessibleName(where->text());
    });
    column->addWidget(where);
    Notice* notice = nullptr;
    if (recording.source && *recording.source == u"simulation") {
        notice = new Notice(QString(), content);
        notice->setObjectName(QStringLiteral("recording-simulation"));
        column->addWidget(notice);
    }

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("recording-laps"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    slimScrollBar(scroll, 0);
    auto* laps = new QWidget;
    auto* list = new QVBoxLayout(laps);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int index = 0; index < recording.laps.size(); ++index) {
        list->addWidget(lapRow(index + 1, recording.laps.at(index), laps));
        list->addWidget(new Divider(laps));
    }
    list->addStretch(1);
    setScrollContent(scroll, laps); // the sheet shows through
    column->addWidget(scroll, 1);

    auto* done = new LiquidButton(QString(), content);
    done->setObjectName(QStringLiteral("recording-done"));
    QObject::connect(done, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    column->addWidget(done, 0, Qt::AlignLeft);
    // Return in the runs closes the sheet, as "Done" does.
    sheet->setDefaultAction(done);
    // The sheet's words follow a language switch while it is open.
    // The runs take the focus, so that the keyboard scrolls a long list.
    const auto translate = [notice, done, scroll] {
        if (notice)
            notice->setText(L("This is a simulation record."));
        done->setLabel(L("Done"));
        scroll->setAccessibleName(L("Runs"));
    };
    translate();
    QObject::connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, sheet,
                     translate);
    sheet->present();
    return sheet;
}

} // namespace kestrin

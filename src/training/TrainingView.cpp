#include "training/TrainingView.h"

#include "client/Formats.h"
#include "design/ChoicePicker.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"
#include "training/RecordingList.h"
#include "training/RecordingSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace kestrin {

namespace {

int currentSeason() {
    return season(dayString(Clock::now()));
}

const char* const emptySeason =
    LKey("No recordings in this season. Record and sync a session with your kestrin recorder; "
         "this desktop app displays the saved results.");

} // namespace

TrainingView::TrainingView(const Workspace& workspace, QWidget* parent)
    : SectionScreen(parent), workspace(workspace), chosenYear(currentSeason()) {
    setObjectName(QStringLiteral("TrainingView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    column->addWidget(styled(new LText("Your training", this), TextRole::largeTitle));

    picker = new ChoicePicker(this);
    picker->setObjectName(QStringLiteral("training-season"));
    picker->setFixedWidth(220);
    auto* seasonRow = new TitledControl(L("Season"), picker, this, TextRole::body);
    seasonRow->setControlMaximumWidth(220);
    column->addWidget(seasonRow);
    // Any change of the choice counts, also one made through assistive technologies; the
    // offered seasons are filled in without one.
    connect(picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setYear(picker->itemData(index).toInt());
    });

    empty = new Notice(L(QString::fromUtf8(emptySeason)), this);
    empty->setObjectName(QStringLiteral("training-empty"));
    column->addWidget(empty);

    list = new RecordingList(this);
    column->addWidget(list);
    connect(list, &RecordingList::opened, this, &TrainingView::open);
    column->addStretch(1);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this, seasonRow] {
                seasonRow->setTitle(L("Season"));
                empty->setText(L(QString::fromUtf8(emptySeason)));
            });
    refresh();
}

TrainingView::~TrainingView() {
    // The sheet lives on the window: it goes with the screen that opened it.
    if (detailSheet)
        detailSheet->dismiss();
}

void TrainingView::setWorkspace(const Workspace& newer) {
    if (newer == workspace)
        return;
    workspace = newer;
    refresh();
}

void TrainingView::setYear(int year) {
    if (year == chosenYear)
        return;
    chosenYear = year;
    refresh();
}

void TrainingView::refresh() {
    const QList<Recording> all = workspace.allRecords();
    QList<int> years{currentSeason()};
    for (const auto& recording : all)
        years.append(season(recording.date));
    std::sort(years.begin(), years.end(), std::greater<>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    const QSignalBlocker quiet(picker);
    if (years != offered) {
        offered = years;
        picker->clear();
        for (const int year : offered)
            picker->addItem(teamSeasonLabel(year), year);
    }
    // A season that is no longer offered stays chosen, with no option shown.
    picker->setCurrentIndex(int(offered.indexOf(chosenYear)));
    picker->update();

    QList<Recording> records;
    for (const auto& recording : all) {
        if (season(recording.date) == chosenYear)
            records.append(recording);
    }
    empty->setVisible(records.isEmpty());
    if (records != list->records())
        list->setRecords(records);
}

Sheet* TrainingView::detail() const {
    return detailSheet && !detailSheet->isDismissed() ? detailSheet.data() : nullptr;
}

void TrainingView::open(const Recording& recording) {
    if (detail())
        return;
    detailSheet = presentRecording(this, recording);
}

} // namespace kestrin

#pragma once

#include "design/SectionScreen.h"

#include <QPointer>

namespace kestrin {

class ChoicePicker;
class Notice;
class RecordingList;
class Sheet;

// The "Training" section: a season's recordings with their laps.
class TrainingView : public SectionScreen {
    Q_OBJECT
public:
    explicit TrainingView(const Workspace& workspace, QWidget* parent = nullptr);
    ~TrainingView() override;

    void setWorkspace(const Workspace& workspace) override;

    // The chosen season as its start year; it starts at today's season.
    int year() const { return chosenYear; }
    void setYear(int year);
    // The seasons offered, newest first: today's and every season with a recording.
    const QList<int>& seasons() const { return offered; }
    // The open detail sheet, if any.
    Sheet* detail() const;

private:
    Workspace workspace;
    int chosenYear;
    QList<int> offered;
    ChoicePicker* picker;
    Notice* empty;
    RecordingList* list;
    QPointer<Sheet> detailSheet;

    void refresh();
    void open(const Recording& recording);
};

} // namespace kestrin

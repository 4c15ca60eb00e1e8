#pragma once

#include "client/Report.h"
#include "design/SectionScreen.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kestrin {

class AppStore;
// The "My report" section: the user's season report, loaded whenever the section comes on
// screen. It shows the given answers, offers to fill the report in, or says that the report
// service cannot be reached. Editing happens in the report editor, which the root view opens
// when the section asks the store for it.
class ReportView : public SectionScreen {
    Q_OBJECT
public:
    explicit ReportView(AppStore* store, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildRows(const Report& report);
    bool sharedWithStaff() const;

    QPointer<AppStore> store;
    QVBoxLayout* layout;
    QWidget* content = nullptr;
    bool shared = false;
};

} // namespace kestrin

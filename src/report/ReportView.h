#pragma once

#include "client/Report.h"
#include "design/SectionScreen.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class Eyebrow;
class LiquidButton;
class Notice;

// The "My report" section: the user's season report, loaded whenever the section comes on
// screen. It shows the given answers, offers to fill the report in, or says that the report
// service cannot be reached. Editing happens in the report editor, which the root view opens
// when the section asks the store for it.
// Made once: a newer report, workspace or language changes its texts in place; only the part
// under the title is made anew when what it offers changes (the answers, the invitation, the
// retry), the keyboard kept on the same control or its nearest neighbour.
class ReportView : public SectionScreen {
    Q_OBJECT
public:
    explicit ReportView(AppStore* store, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the part under the title offers.
    enum class Offer { invitation, answers, retry };

    Offer wanted() const;
    // Follows the store: the part under the title made anew when its offer changed, else its
    // texts taken in place.
    void follow();
    void retranslate();
    void showPrivacy();
    QWidget* buildBody();
    QWidget* buildRows(const Report& report, QWidget* parent);
    // The answers shown in place; false when the rows must be made anew (other questions).
    bool fillRows(const Report& report);
    bool sharedWithStaff() const;

    QPointer<AppStore> store;
    QWidget* content;
    QVBoxLayout* column;
    Eyebrow* eyebrow;
    QLabel* privacy;

    Offer offer = Offer::invitation;
    QWidget* body = nullptr;
    QWidget* rows = nullptr;
    // The questions the rows show, in their order.
    QStringList rowKeys;
    Notice* notice = nullptr;
    LiquidButton* action = nullptr;
};

} // namespace kestrin

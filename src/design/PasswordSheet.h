#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace kestrin {

class Sheet;

// The scaffold of the sheets that ask for the current password before they act (changing the
// password, exporting the account data, deleting the account): the sheet's heading, an optional
// explanation, the form (fields, notes, the message line) and, at the bottom, the cancel button
// on the leading side and the sheet's action on the trailing side. The room a message needs is
// measured in when the sheet is presented, so that the buttons keep their place when a message
// appears.
//
// The title and the explanation are English source texts: the scaffold shows them in the
// interface language and follows a change of it, and then calls retranslate(), where a sheet
// sets the texts of its own rows and buttons again.
class PasswordSheet : public QWidget {
    Q_OBJECT
public:
    PasswordSheet(const QString& title, const QString& explanation, QWidget* parent = nullptr);

protected:
    // Adds a row to the form, under the rows already there.
    void addRow(QWidget* row);
    // Ends the form with the buttons. The action is the sheet's default: Return in its password
    // field presses it while it is enabled.
    void addButtons(QAbstractButton* cancel, QAbstractButton* action);

    // What "Cancel" does while the sheet's work runs: it waits with the form (the work changes
    // something on the service, which goes on whatever the sheet does), or it stops the work (a
    // download that nothing keeps once the sheet is gone).
    enum class CancelWhileWorking { waits, stops };
    // While the sheet's work runs the whole form waits, by the kit's busy rule: the rows that
    // hold a control take no typing, and "Cancel" and Escape do not close the sheet unless
    // `cancel` stops the work. The action is the sheet's own busy part. After the work the
    // keyboard comes back to where it was, with everything typed kept.
    void setWorking(bool working, CancelWhileWorking cancel = CancelWhileWorking::waits);

    // Shows this scaffold as the content of a new sheet over `host`'s window, `width` wide and as
    // high as the form needs with the longest message: `showMessageRoom(true)` fills the message
    // line for the measure, `showMessageRoom(false)` empties it again. The sheet is read out by
    // the scaffold's title.
    Sheet* presentOver(QWidget* host, int width, const std::function<void(bool)>& showMessageRoom);

    // Closes the sheet this scaffold stands in, if any.
    void closeSheet();

    // The interface language changed: set the sheet's own texts again.
    virtual void retranslate() {}

private:
    void translateScaffold();

    QString titleSource;
    QString explanationSource;
    QLabel* heading;
    QLabel* explanationLabel = nullptr;
    QVBoxLayout* column;
    QList<QPointer<QWidget>> rows;
    QPointer<QAbstractButton> cancelButton;
    QPointer<QAbstractButton> actionButton;
};

} // namespace kestrin

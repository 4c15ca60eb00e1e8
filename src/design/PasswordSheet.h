#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace kestrin {

class Sheet;

// The scaffold of the sheets that ask for the current password before they act (changing the
// password, exporting the account data, deleting the account): the sheet's heading, an optional
// explanation, the form (fields, notes, the message line) and, at the bottom, the cancel button
// on the leading side and the sheet's action on the trailing side. The room a message needs is
// measured in when the sheet is presented, so that the buttons keep their place when a message
// appears. The caller translates every text.
class PasswordSheet : public QWidget {
    Q_OBJECT
public:
    PasswordSheet(const QString& title, const QString& explanation, QWidget* parent = nullptr);

protected:
    // Adds a row to the form, under the rows already there.
    void addRow(QWidget* row);
    // Ends the form with the buttons.
    void addButtons(QAbstractButton* cancel, QAbstractButton* action);

    // Shows this scaffold as the content of a new sheet over `host`'s window, `width` wide and as
    // high as the form needs with the longest message: `showMessageRoom(true)` fills the message
    // line for the measure, `showMessageRoom(false)` empties it again.
    Sheet* presentOver(QWidget* host, int width, const QString& accessibleTitle,
                       const std::function<void(bool)>& showMessageRoom);

    // Closes the sheet this scaffold stands in, if any.
    void closeSheet();

private:
    QVBoxLayout* column;
};

} // namespace kestrin

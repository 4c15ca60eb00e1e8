#pragma once

#include "design/FocusKeeping.h"

#include <QAbstractButton>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace kestrin {

class Atmosphere;

// A modal sheet over the window: the window dims, and a panel of fixed size with the window's
// background holds the sheet's content. It opens with the keyboard on its first field (a text, a
// picker, a date or a time, a switch), else on its first control, never on one that commits at
// once; a confirmation puts it on its safe choice itself. Everything below it takes no input
// until it is dismissed, by any path: Tab and Shift+Tab go round the sheet's controls; clicks,
// keys and shortcuts meant for the screen beneath (the window's own actions included) are
// dropped; focus that lands beneath comes back into the sheet; and the controls beneath refuse
// what assistive technologies ask of them: actions, text, values (see AccessibleControls.h).
// Escape dismisses it unless the sheet turns that off. Return works as in a dialog: on a focused
// button it presses that button, and from a control that leaves it (a one-line field, a picker,
// a check box, a list) it presses the sheet's default action, if the sheet has one and it is
// shown and enabled (a part that waits for work is disabled: a Return meanwhile sends nothing).
// A text area takes Return as a line break.
//
//   auto* sheet = new Sheet(this, {530, 630}, title);
//   auto* layout = new QVBoxLayout(sheet->content());
//   ...
//   sheet->present();
//
// The sheet deletes itself after it was dismissed (dismissed() is emitted first).
class Sheet : public QWidget {
    Q_OBJECT
public:
    Sheet(QWidget* host, QSize size, const QString& accessibleTitle);
    ~Sheet() override;

    QWidget* content() const { return panel; }
    // A sheet whose content changes its height (a form that shows a message) sets a new size.
    void setPanelSize(QSize size);
    void setEscapeDismisses(bool dismisses) { escapeDismisses = dismisses; }
    // Escape closes the sheet as `cancel` (its "Cancel") would, and waits with it: while that is
    // a busy part (the sheet's work is under way), Escape does nothing.
    void setEscapeWaitsWith(QWidget* cancel) { escapeCancel = cancel; }
    // The button Return presses from a field of the sheet (a form's Save).
    void setDefaultAction(QAbstractButton* action) { defaultAction = action; }
    QAbstractButton* defaultActionButton() const { return defaultAction; }
    // The sheet takes `host`'s locale now and whenever it changes, so that the texts shown in it
    // follow the interface language (presentContent does this).
    void followLocaleOf(QWidget* host);

    void present();
    void dismiss();
    bool isDismissed() const { return dismissedOnce; }

    // The sheet currently shown over a window, if any.
    static Sheet* current(QWidget* window);
    // The sheet that shows `widget`, if any.
    static Sheet* enclosing(const QWidget* widget);
    // Whether a sheet is open over `widget`'s window and `widget` lies beneath it: a control
    // that acts by a path the sheet cannot see (an accessible interface of its own, a timer)
    // asks this first.
    static bool blocks(const QWidget* widget);

    // Shows `content` as the only content of a new sheet over `host`'s window, `width` wide and
    // as high as the content needs at that width (at least `minimumHeight`), or of a fixed size.
    // The sheet follows the host's locale, so that texts shown in it follow the interface language.
    static Sheet* presentContent(QWidget* host, QWidget* content, int width,
                                 const QString& accessibleTitle, int minimumHeight = 0);
    static Sheet* presentContent(QWidget* host, QWidget* content, QSize size,
                                 const QString& accessibleTitle);

Q_SIGNALS:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* panel;
    Atmosphere* background;
    QSize panelSize;
    bool escapeDismisses = true;
    QPointer<QWidget> escapeCancel;
    QPointer<QAbstractButton> defaultAction;
    bool dismissedOnce = false;
    bool goingAway = false;
    // Where the keyboard was when the sheet came: it goes back there, or to the nearest control
    // that stands, when the sheet goes.
    FocusPlace opener;
    QPointer<QWidget> focusInside;
    QPointer<QWidget> localeHost;
    bool keepingInput = false;

    void place();
    // The controls of the panel that take focus by Tab, in the window's focus order.
    QList<QWidget*> focusableControls() const;
    // Where the keyboard starts: the first field (a text, a picker, a date or a time, a switch),
    // else the first control; never one that commits at once.
    QWidget* openingControl() const;
    // Whether `watched` is beneath this sheet while it is the one shown over its window.
    bool isBeneath(QObject* watched) const;
    void keepInput(bool keep);
    void bringFocusBack();
    // Return or Enter that the sheet's controls left: whether it was one the sheet acts on.
    bool pressOnReturn(const QKeyEvent* event);
    void layoutPanel();
};

} // namespace kestrin

#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace kestrin {

// The row of capsule buttons with which a screen switches its sections or tabs. One button per
// title (each title is also the value written and the button's identity); the button whose title
// equals the selection exactly is marked. It keeps no selection of its own beyond showing the
// owner's: a press emits the title, and the owner sets the selection back.
class WorkspaceSectionSwitcher : public QWidget {
    Q_OBJECT
public:
    WorkspaceSectionSwitcher(const QStringList& sections, const QString& selection,
                             QWidget* parent = nullptr);

    const QStringList& sections() const { return titles; }
    void setSections(const QStringList& sections);
    const QString& selection() const { return current; }
    // Marks the button of `selection`; a text that is no title marks none.
    void setSelection(const QString& selection);
    // The button of a title, or null.
    QAbstractButton* button(const QString& title) const;

Q_SIGNALS:
    // A button was pressed (also the one already marked).
    void chosen(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList titles;
    QString current;
    QScrollArea* scroll;
    QHBoxLayout* row;
    QList<QAbstractButton*> buttons;

    void rebuild();
    void refresh();
};

} // namespace kestrin

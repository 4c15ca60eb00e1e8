// The item being edited: its list keeps it shown, in its place, whatever search, filter or order
// the list applies, until its editing ends.

#include "design/FocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace kestrin {

namespace {

const QString editHoldName = QStringLiteral("kestrin-edit-hold");

// Whether `editor` and every part between it and `item` show (a closed disclosure hides them).
bool editHoldShows(const QWidget* editor, const QWidget* item) {
    for (const QWidget* up = editor; up && up != item; up = up->parentWidget()) {
        if (up->isHidden())
            return false;
    }
    return true;
}

// Watches one held item, as its child: a control of its window outside it taking the keyboard,
// or its editor closing, ends the edit.
class EditHoldWatch : public QObject {
public:
    explicit EditHoldWatch(QWidget* item) : QObject(item), item(item) {
        setObjectName(editHoldName);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // A menu popped up from the field, or the window left for another, keeps the edit.
            if (now && this->item && now->window() == this->item->window() &&
                !keeping::inside(this->item, now))
                endSoon();
        });
    }

    ~EditHoldWatch() override {
        // The item went while it was held (its list dropped it with its data): the list hears of
        // it once the widgets have gone, never while they go.
        if (ended && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(ended),
                                      Qt::QueuedConnection);
    }

    void hold(QWidget* editor, std::function<void()> whenEnded) {
        if (shownEditor != editor) {
            if (shownEditor)
                shownEditor->removeEventFilter(this);
            shownEditor = editor;
            editor->installEventFilter(this);
        }
        ended = std::move(whenEnded);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == shownEditor && event->type() == QEvent::Hide)
            endSoon();
        return false;
    }

private:
    QPointer<QWidget> item;
    QPointer<QWidget> shownEditor;
    std::function<void()> ended;
    bool due = false;

    bool editing() const {
        if (!item || !shownEditor || !editHoldShows(shownEditor, item))
            return false;
        const QWidget* focus = item->window()->focusWidget();
        return !focus || keeping::inside(item, focus);
    }

    // On the next turn, when the move or the close that ends the edit is done: the list then
    // applies its rules to the item (it may leave) while no signal of its own runs. An edit
    // taken up again meanwhile (the details opened again, the keyboard back) goes on.
    void endSoon() {
        if (due)
            return;
        due = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                due = false;
                if (editing())
                    return;
                setObjectName(QString());
                std::function<void()> done = std::exchange(ended, {});
                deleteLater();
                if (done)
                    done();
            },
            Qt::QueuedConnection);
    }
};

} // namespace

void holdWhileEditing(QWidget* editor, std::function<void()> ended) {
    if (!editor)
        return;
    QWidget* item = keeping::itemOf(editor);
    if (!item)
        item = editor;
    auto* watch = static_cast<EditHoldWatch*>(
        item->findChild<QObject*>(editHoldName, Qt::FindDirectChildrenOnly));
    if (!watch)
        watch = new EditHoldWatch(item);
    watch->hold(editor, std::move(ended));
}

} // namespace kestrin

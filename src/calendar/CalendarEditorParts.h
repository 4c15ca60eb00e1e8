#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>

class QVBoxLayout;

namespace kestrin {

class Sheet;
class Toggle;

// The pieces both calendar editors (the event editor and the reminder editor) are made of.

// The reminder toggles of an editor: one per offered value, in the given order, each on while
// its value is chosen; switching one adds or removes its value. A chosen value that is not
// offered stays chosen, so that it is sent again.
class CalendarReminderRows : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(qint64 minutes)>;

    // Toggles named `namePrefix` and the value ("event-reminder-60"), `spacing` apart.
    CalendarReminderRows(QList<qint64> options, const QString& namePrefix, Label label, int spacing,
                         QWidget* parent = nullptr);

    const QSet<qint64>& choices() const { return chosen; }
    // Shows `choices` without reporting a change.
    void setChoices(const QSet<qint64>& choices);
    // The labels in the interface language.
    void retranslate();

Q_SIGNALS:
    // The user switched a toggle.
    void changed(const QSet<qint64>& choices);

private:
    Label label;
    QSet<qint64> chosen;
    QMap<qint64, Toggle*> toggles;
};

// An editor's change on its way: `request` is awaited; when it was taken (or may have been, its
// answer lost), the opener's `saved` (its reload) is awaited too, also when the editor was closed
// meanwhile, so that the calendar still follows. `settled` then hears how it ended (no failure:
// saved), unless `editor` is gone.
QCoro::Task<> sendCalendarChange(QPointer<QObject> editor, QCoro::Task<> request,
                                 std::function<QCoro::Task<>()> saved,
                                 std::function<void(std::exception_ptr)> settled);

// Names a sheet for assistive technologies (the sheet and its panel), as its title reads.
void nameCalendarSheet(Sheet* sheet, const QString& title);

// Keeps a sheet over `host` in the interface language while it is open: its locale follows the
// host's (texts shown through LText and the formats of dates with it), and `retranslate` runs
// when the language changes, for the texts the sheet sets itself.
void followCalendarLanguage(Sheet* sheet, QWidget* host, std::function<void()> retranslate);

} // namespace kestrin

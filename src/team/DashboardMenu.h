#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace kestrin {

class CaptionedControl;
class ChoicePicker;

// A titled drop-down of the dashboard's filters and boards: the caption, then the current
// value's text in a field-like box with the options below it. The shown texts come from `label`
// (by default the option translated), so a season number can show as a season while the value
// stays the number. A value that is not an option still shows on the face, with no option ticked.
class DashboardMenu : public QWidget {
    Q_OBJECT
public:
    using Label = std::function<QString(const QString& option)>;

    DashboardMenu(const QString& title, const QStringList& options, const QString& value,
                  Label label = {}, QWidget* parent = nullptr);

    QString title() const { return caption; }
    QString value() const { return current; }
    const QStringList& options() const { return choices; }
    // Sets the value without announcing it (the owner's state changed).
    void setValue(const QString& value);
    void setOptions(const QStringList& options);
    ChoicePicker* picker() const { return box; }

Q_SIGNALS:
    // The user chose an option other than the current value.
    void valueChanged(const QString& value);

private:
    QString caption;
    QStringList choices;
    QString current;
    Label label;
    CaptionedControl* captioned;
    ChoicePicker* box;

    void refresh();
};

} // namespace kestrin

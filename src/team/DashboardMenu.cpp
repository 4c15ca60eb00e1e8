#include "team/DashboardMenu.h"

#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Glass.h"
#include "design/Metrics.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/DashboardGlass.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace kestrin {

namespace {

constexpr int dashboardPickerMeasured = 16;

// The kit's picker, with its size worked out once for its options: the session podium offers a
// season's sessions, hundreds of them, and a layout asks for the size again and again while the
// dashboard changes around the picker. The size follows every change of the options or the font.
class DashboardPicker : public ChoicePicker {
public:
    explicit DashboardPicker(QWidget* parent) : ChoicePicker(parent) {
        const auto forget = [this] {
            hint.reset();
        };
        QAbstractItemModel* options = model();
        connect(options, &QAbstractItemModel::rowsInserted, this, forget);
        connect(options, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(options, &QAbstractItemModel::dataChanged, this, forget);
        connect(options, &QAbstractItemModel::modelReset, this, forget);
        connect(options, &QAbstractItemModel::layoutChanged, this, forget);
    }

    QSize sizeHint() const override {
        if (hint)
            return *hint;
        if (count() <= dashboardPickerMeasured) {
            hint = ChoicePicker::sizeHint();
            return *hint;
        }
        // Of many options only the longest texts are measured: laying out hundreds of texts for
        // a width that the column decides anyway costs more than the rest of the podium.
        QList<int> longest;
        for (int i = 0; i < count(); ++i)
            longest.append(i);
        std::partial_sort(longest.begin(), longest.begin() + dashboardPickerMeasured, longest.end(),
                          [this](int a, int b) { return itemText(a).size() > itemText(b).size(); });
        const QFontMetrics metrics(font());
        int widest = 0;
        for (int i = 0; i < dashboardPickerMeasured; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(longest.at(i))));
        // The face as the kit's picker measures it: the text, its padding and the chevron.
        hint = QSize(widest + 3 * Metrics::fieldPadding + chevronSide,
                     ChoicePicker::minimumSizeHint().height());
        return *hint;
    }

protected:
    void changeEvent(QEvent* event) override {
        ChoicePicker::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            hint.reset();
    }

private:
    mutable std::optional<QSize> hint;
};

} // namespace

DashboardMenu::DashboardMenu(const QString& title, const QStringList& options, const QString& value,
                             Label label, QWidget* parent)
    : QWidget(parent), caption(title), choices(options), current(value),
      label(label ? std::move(label) : Label([](const QString& option) { return L(option); })) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    box = new DashboardPicker(this);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The caption names the picker for assistive technologies, which read a picker's value as
    // its name on this platform.
    captioned = new CaptionedControl(L(caption), box, this, TextRole::caption);
    column->addWidget(captioned);
    connect(box, &ChoicePicker::chosen, this, [this](const QString& chosen) {
        if (chosen == current)
            return;
        current = chosen;
        Q_EMIT valueChanged(current);
    });
    // The caption and the options follow the language in place: the picker keeps the focus.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        captioned->setCaption(L(caption));
        refresh();
    });
    refresh();
}

void DashboardMenu::setValue(const QString& value) {
    if (value == current)
        return;
    current = value;
    refresh();
}

void DashboardMenu::setOptions(const QStringList& options) {
    choices = options;
    refresh();
}

void DashboardMenu::refresh() {
    QStringList shown;
    shown.reserve(choices.size());
    for (const auto& option : choices)
        shown.append(label(option));
    const QSignalBlocker quiet(box);
    box->setOptions(choices, shown);
    // A value outside the options shows as the face's text with nothing ticked.
    box->setPlaceholderText(label(current));
    box->setValue(current);
    if (!choices.contains(current))
        box->setCurrentIndex(-1);
}

Glass* dashboardGlass(QWidget* content, QWidget* parent) {
    auto* panel = new Glass(parent);
    content->setParent(panel);
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    panel->column()->addWidget(content, 0, Qt::AlignTop);
    panel->column()->addStretch(1);
    return panel;
}

} // namespace kestrin

/*
 * Holds helpers the screens share: plain and destructive buttons, wrapped plain-text labels,
 * presentation of content in a sheet sized from that content, a search for the sheet around a
 * widget, and a test of whether a failure is a cancellation. Both present() overloads go through
 * fill(), which gives the sheet the host's locale, installs the content and presents it.
 */
#include "shell/ShellParts.h"

#include "client/APIError.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "platform/CancelToken.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace kestrin::shell {

LiquidButton* button(const QString& text, QWidget* parent, bool compact) {
    return new LiquidButton(text, false, compact, parent);
}

LiquidButton* destructiveButton(const QString& text, QWidget* parent, bool compact) {
    auto* made = button(text, parent, compact);
    // The capsule stays the kit's; its title is drawn by a label in red.
    auto* title = new QLabel(text, made);
    title->setTextFormat(Qt::PlainText);
    // Clicks pass through the label to the button beneath.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setAlignment(Qt::AlignCenter);
    QPalette colours = title->palette();
    // Active and Inactive are both set, so the title stays red when the window loses focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::WindowText, systemRed);
    // Faded as the kit fades a disabled button.
    colours.setColor(QPalette::Disabled, QPalette::WindowText,
                     Palette::alpha(systemRed, Metrics::disabledOpacity));
    title->setPalette(colours);
    // Inside a button a label would draw in the button's text colour.
    title->setForegroundRole(QPalette::WindowText);
    // The red label sits in the button's content layout alongside whatever the kit draws.
    made->contentLayout()->addWidget(title);
    return made;
}

QLabel* text(const QString& value, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    // Screen readers get the same text the label shows.
    label->setAccessibleName(value);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

namespace {
Sheet* fill(Sheet* sheet, QWidget* host, QWidget* content) {
    // The sheet takes the host's locale so localized texts inside it match the host's language.
    sheet->setLocale(host->locale());
    auto* layout = new QVBoxLayout(sheet->content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The sheet is presented only once its content is in place.
    sheet->present();
    return sheet;
}
} // namespace

Sheet* present(QWidget* host, QWidget* content, int width, const QString& accessibleTitle,
               int minimumHeight) {
    // Polishing first makes style-dependent fonts and margins count in the measurement.
    content->ensurePolished();
    int height = content->sizeHint().height();
    // Wrapped text is measured at the sheet's actual width; a plain size hint could assume a
    // different width.
    if (auto* layout = content->layout(); layout && layout->hasHeightForWidth())
        height = layout->totalHeightForWidth(width);
    // minimumHeight sets a floor under the measured height.
    height = qMax(height, minimumHeight);
    return fill(new Sheet(host, QSize(width, height), accessibleTitle), host, content);
}

// The size is given, so nothing is measured.
Sheet* present(QWidget* host, QWidget* content, QSize size, const QString& accessibleTitle) {
    return fill(new Sheet(host, size, accessibleTitle), host, content);
}

Sheet* enclosingSheet(const QWidget* widget) {
    // The search starts at the parent, so a Sheet passed in is not returned as its own sheet; a
    // null widget gives null.
    for (auto* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* sheet = qobject_cast<Sheet*>(up))
            return sheet;
    }
    return nullptr;
}

// A null failure is not a cancellation; otherwise the exception is rethrown so its type can be
// matched.
bool isCancellation(std::exception_ptr failure) {
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (const TransportError& error) {
        // A transport error decides for itself whether it was a cancellation.
        return error.isCancellation();
    } catch (...) {
    }
    // Every other exception type counts as a real failure.
    return false;
}

} // namespace kestrin::shell

#include "design/Confirmation.h"

#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

Sheet* confirm(QWidget* host, const QString& title, const QString& message, const QString& action,
               bool destructive, const std::function<void()>& confirmed,
               const std::function<void()>& closed) {
    auto* sheet = new Sheet(host, QSize(440, message.isEmpty() ? 170 : 230), title);
    sheet->setObjectName(QStringLiteral("confirmation"));
    auto* content = sheet->content();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);
    auto* heading = styled(new QLabel(title, content), TextRole::dialogTitle);
    heading->setObjectName(QStringLiteral("confirmation-title"));
    // Titles and messages carry names from the service or the user: text, never markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (!message.isEmpty()) {
        auto* text = styled(new QLabel(message, content), TextRole::secondary);
        text->setObjectName(QStringLiteral("confirmation-message"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new LiquidButton(L("Cancel"), content);
    cancel->setObjectName(QStringLiteral("confirmation-cancel"));
    auto* accept = destructive ? LiquidButton::destructive(action, content)
                               : new LiquidButton(action, LiquidButton::Prominent, content);
    accept->setObjectName(QStringLiteral("confirmation-accept"));
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);

    QObject::connect(cancel, &QAbstractButton::clicked, sheet, &Sheet::dismiss);
    QObject::connect(accept, &QAbstractButton::clicked, sheet, [sheet, confirmed] {
        if (sheet->isDismissed())
            return;
        if (confirmed)
            confirmed();
        sheet->dismiss();
    });
    if (closed)
        QObject::connect(sheet, &Sheet::dismissed, sheet, closed);
    sheet->present();
    // The safe choice has the keyboard first.
    cancel->setFocus();
    return sheet;
}

} // namespace kestrin

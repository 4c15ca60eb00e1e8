#include "design/Field.h"

#include "design/AccessibleControls.h"
#include "design/FieldBox.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

// "Show"/"Hide" with its eye symbol, without border or background, never truncated.
class RevealButton : public TextButton {
public:
    explicit RevealButton(QWidget* parent) : TextButton(parent) {
        setFont(Fonts::style(Fonts::TextStyle::Callout));
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab; a click leaves the focus in the input.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void present(bool revealed) {
        symbolName = revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye");
        word = revealed ? L(QStringLiteral("Hide")) : L(QStringLiteral("Show"));
        const QString name =
            revealed ? L(QStringLiteral("Hide password")) : L(QStringLiteral("Show password"));
        setLabel(word);
        setAccessibleName(name);
        setToolTip(name);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {iconSide() + spacing + metrics.horizontalAdvance(word) + 2, metrics.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = iconSide();
        const QRect iconRect(0, (height() - side) / 2, side, side);
        painter.drawPixmap(
            iconRect, SymbolIcon::pixmap(symbolName, Palette::muted, side, devicePixelRatioF()));
        painter.setPen(Palette::muted);
        painter.setFont(font());
        painter.drawText(rect().adjusted(side + spacing, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         word);
        if (FocusRing::shows(this)) {
            painter.setPen(FocusRing::pen());
            painter.drawLine(QPointF(side + spacing, height() - 0.5),
                             QPointF(width() - 1, height() - 0.5));
        }
    }

private:
    int iconSide() const { return QFontMetrics(font()).height(); }
    static constexpr int spacing = 4;
    QString symbolName;
    QString word;
};

Field::Field(const QString& label, bool secret, QWidget* parent)
    : QWidget(parent), caption(label), secret(secret), captionLabel(new QLabel(this)),
      edit(new QLineEdit) {
    // Beneath an open sheet it refuses what assistive technologies ask, from the first question.
    installAccessibleControls();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::fieldCaptionSpacing);

    TextRoles::apply(captionLabel, TextRole::fieldCaption);
    column->addWidget(captionLabel);

    auto* box = new FieldBox(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(Metrics::fieldPadding, Metrics::fieldPadding, Metrics::fieldPadding,
                            Metrics::fieldPadding);
    row->setSpacing(Metrics::fieldItemSpacing);
    column->addWidget(box);

    edit->setParent(box);
    edit->setFrame(false);
    edit->setFont(Fonts::style(Fonts::TextStyle::Body));
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    FieldBox::dressInput(edit);
    row->addWidget(edit, 1);
    connect(edit, &QLineEdit::textChanged, this, &Field::valueChanged);

    if (secret) {
        reveal = new RevealButton(box);
        row->addWidget(reveal);
        connect(reveal, &QAbstractButton::clicked, this,
                [this] { setPasswordVisible(!passwordVisible); });
    }
    applyMasking();
    refreshTexts();
    // The kit's own words follow the interface language.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { refreshTexts(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Field::setLabel(const QString& label) {
    if (label == caption)
        return;
    caption = label;
    refreshTexts();
}

QString Field::value() const {
    return edit->text();
}

void Field::setValue(const QString& value) {
    if (value != edit->text())
        edit->setText(value);
}

QWidget* Field::revealButton() const {
    return reveal;
}

void Field::setPasswordVisible(bool visible) {
    if (!secret || visible == passwordVisible)
        return;
    const int cursor = edit->cursorPosition();
    passwordVisible = visible;
    applyMasking();
    edit->setCursorPosition(cursor);
    // Typing goes on in the same field.
    if (isVisible())
        edit->setFocus(Qt::OtherFocusReason);
    Q_EMIT passwordVisibleChanged(passwordVisible);
}

void Field::applyMasking() {
    const bool masked = secret && !passwordVisible;
    edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (secret)
        hints = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase |
                (masked ? Qt::ImhHiddenText : Qt::ImhNone);
    edit->setInputMethodHints(hints);
    if (reveal)
        reveal->present(passwordVisible);
}

void Field::refreshTexts() {
    captionLabel->setText(caption);
    edit->setPlaceholderText(caption);
    edit->setAccessibleName(caption);
    if (reveal)
        reveal->present(passwordVisible);
}

bool Field::event(QEvent* event) {
    // The window stopped being the active one: mask the password again.
    const auto type = event->type();
    if (type == QEvent::WindowDeactivate || (type == QEvent::ActivationChange && !isActiveWindow()))
        setPasswordVisible(false);
    return QWidget::event(event);
}

void Field::hideEvent(QHideEvent* event) {
    setPasswordVisible(false);
    QWidget::hideEvent(event);
}

} // namespace kestrin

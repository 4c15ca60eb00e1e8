// The design kit's own pictures: colours, type, fields, notices, glass, buttons, orb, emblem,
// brand symbol, icons and the ambient background, also under Reduce Transparency.

#include "Gallery.h"

#include "design/AlpineEmblem.h"
#include "design/Atmosphere.h"
#include "design/Brand.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/DatePicker.h"
#include "design/Disclosure.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/Fonts.h"
#include "design/FormSheet.h"
#include "design/Glass.h"
#include "design/KestrinSymbol.h"
#include "design/LiquidButton.h"
#include "design/LiquidOrb.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextArea.h"
#include "design/TimePicker.h"
#include "design/TitledControl.h"
#include "state/AppLanguage.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

// A window with the ambient background and a padded column.
QWidget* stage(QVBoxLayout** column, int margin = 32, int spacing = 18) {
    // Every kit picture starts here: the window carries the ambient background as a child, and its
    // padded vertical layout goes back through `column` for the caller to fill.
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    *column = layout;
    return window;
}

// Plain text keeps a value from being read as rich text; the colour is set through the palette's
// WindowText role.
QLabel* text(const QString& value, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}

QLabel* caption(const QString& value) {
    return text(value, Fonts::style(Fonts::TextStyle::Caption), Palette::muted);
}

// Paints the named colours in rows of five: each a rounded box 70 px high, with its name and its
// red, green and blue values below it.
class Swatches : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        struct Named {
            const char* name;
            QColor colour;
        };
        const Named colours[] = {
            {"ink", Palette::ink},
            {"fieldSurface", Palette::fieldSurface},
            {"panelSurface", Palette::panelSurface},
            {"opaqueSurface", Palette::opaqueSurface},
            {"popoverSurface", Palette::popoverSurface},
            {"glassEdge", Palette::glassEdge},
            {"muted", Palette::muted},
            {"purple", Palette::purple},
            {"chartInk", Palette::chartInk},
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int columns = 5;
        // Five equal cells across the width less four 14 px gaps: the colours window is 900 wide
        // with 32 px margins, so (836 − 56) / 5 = 156 px per cell.
        const qreal cell = (width() - (columns - 1) * 14.0) / columns;
        int index = 0;
        for (const auto& named : colours) {
            // Row and column come from the index: the eighth colour (index 7) sits in column 2 of
            // row 1, at x = 2 × 170 = 340 and y = 120.
            const QRectF box((index % columns) * (cell + 14), (index / columns) * 120.0, cell, 70);
            painter.setPen(QPen(Palette::alpha(Palette::ink, 0.18), 1));
            painter.setBrush(named.colour);
            // Inset by half a pixel so the 1 px outline falls on pixel centres and stays inside
            // the box.
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
            painter.setPen(Palette::ink);
            painter.setFont(Fonts::system(12, QFont::DemiBold));
            // The box moved down 76 px starts 6 px below its foot; the name's baseline is 12 px
            // lower, and the values' baseline below is 28 px lower.
            painter.drawText(box.translated(0, 76).adjusted(2, 0, 0, 0).topLeft() + QPointF(0, 12),
                             QString::fromLatin1(named.name));
            painter.setPen(Palette::muted);
            painter.setFont(Fonts::system(10, QFont::Normal, Fonts::Design::Monospaced));
            painter.drawText(box.translated(0, 76).adjusted(2, 0, 0, 0).topLeft() + QPointF(0, 28),
                             QStringLiteral("%1 %2 %3")
                                 .arg(named.colour.red())
                                 .arg(named.colour.green())
                                 .arg(named.colour.blue()));
            ++index;
        }
    }
};

QWidget* colours() {
    QVBoxLayout* column;
    auto* window = stage(&column);
    column->addWidget(new Eyebrow(QStringLiteral("Named colours")));
    // Stretch factor 1 gives the swatches all the height left under the heading.
    column->addWidget(new Swatches, 1);
    return window;
}

QWidget* type() {
    QVBoxLayout* column;
    auto* window = stage(&column, 36, 14);
    column->addWidget(new Brand);
    column->addWidget(new Eyebrow(QStringLiteral("Account recovery")));
    column->addWidget(new Eyebrow(QStringLiteral("Welcome to kestrin")));
    column->addWidget(new Eyebrow(QStringLiteral("Kestrin season (upper-cased)")));
    column->addSpacing(8);
    const std::pair<const char*, Fonts::TextStyle> styles[] = {
        {"Large title", Fonts::TextStyle::LargeTitle}, {"Title", Fonts::TextStyle::Title},
        {"Title 2", Fonts::TextStyle::Title2},         {"Title 3", Fonts::TextStyle::Title3},
        {"Headline", Fonts::TextStyle::Headline},      {"Body", Fonts::TextStyle::Body},
        {"Callout", Fonts::TextStyle::Callout},        {"Caption", Fonts::TextStyle::Caption},
    };
    // Each text style shows its name with the same sample, so their sizes compare side by side.
    for (const auto& [name, style] : styles)
        column->addWidget(text(QString::fromLatin1(name) + QStringLiteral(" — Slalom 1:02.37"),
                               Fonts::style(style), Palette::ink));
    column->addStretch(1);
    return window;
}

QWidget* fields() {
    QVBoxLayout* column;
    auto* window = stage(&column, 40);
    auto* panel = new Glass;
    // Fixed at 360 px plus the glass padding on either side, and held in the centre by the
    // alignment below.
    panel->setFixedWidth(360 + 2 * Metrics::glassPadding);
    panel->column()->setSpacing(18);
    auto* email = new Field(QStringLiteral("Email"));
    email->setValue(QStringLiteral("giulia.rossi@example.com"));
    auto* empty = new Field(QStringLiteral("Team name"));
    // The second argument makes a masked password field; both password fields hold the same value.
    auto* masked = new Field(QStringLiteral("Password"), true);
    masked->setValue(QStringLiteral("correct horse"));
    auto* revealed = new Field(QStringLiteral("Confirm password"), true);
    revealed->setValue(QStringLiteral("correct horse"));
    // The kit-fields prepare step finds this field by its object name and reveals its password, so
    // the picture shows a masked and a revealed field together.
    revealed->setObjectName(QStringLiteral("revealed"));
    auto* disabled = new Field(QStringLiteral("Disabled"));
    disabled->setValue(QStringLiteral("read only"));
    // Disabled with a value, so the disabled look is shown with text in the field.
    disabled->setEnabled(false);
    for (auto* field : {email, empty, masked, revealed, disabled})
        panel->column()->addWidget(field);
    column->addWidget(panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    column->addStretch(1);
    return window;
}

QWidget* notices() {
    QVBoxLayout* column;
    auto* window = stage(&column);
    column->addWidget(new Notice(QStringLiteral("Saved.")));
    column->addWidget(new Notice(QStringLiteral(
        "Your session expired. Sign in again. A longer status line wraps onto a second line "
        "inside the banner instead of being cut off at the edge of the window.")));
    column->addStretch(1);
    return window;
}

// A glass panel with a heading, a large value, a caption and a compact button, used by the glass
// and narrow pictures and as the form sheet's backdrop.
Glass* samplePanel(const QString& title, const QString& body) {
    auto* panel = new Glass;
    panel->column()->setSpacing(12);
    panel->column()->addWidget(new Eyebrow(title));
    panel->column()->addWidget(
        text(body, Fonts::style(Fonts::TextStyle::Title2, QFont::DemiBold), Palette::ink));
    auto* detail = caption(QStringLiteral("Athlete-session total · 2025/26"));
    panel->column()->addWidget(detail);
    auto* row = new QHBoxLayout;
    row->addWidget(new LiquidButton(QStringLiteral("Open"), LiquidButton::Compact));
    row->addStretch(1);
    panel->column()->addLayout(row);
    return panel;
}

QWidget* glass() {
    QVBoxLayout* column;
    auto* window = stage(&column, 48);
    auto* row = new QHBoxLayout;
    row->setSpacing(28);
    auto* resting = samplePanel(QStringLiteral("At rest"), QStringLiteral("42 sessions"));
    auto* hovered = samplePanel(QStringLiteral("Hovered"), QStringLiteral("18h 40m"));
    // hoverPanel finds this panel by its object name; the other one stays at rest for comparison.
    hovered->setObjectName(QStringLiteral("hovered"));
    row->addWidget(resting);
    row->addWidget(hovered);
    column->addLayout(row);
    column->addStretch(1);
    return window;
}

void hoverPanel(QWidget* window) {
    if (auto* panel = window->findChild<Glass*>(QStringLiteral("hovered"))) {
        // An enter event sent straight to the panel stands in for the pointer; the kit-glass
        // screen gives its response 900 ms to settle before the picture.
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
        QApplication::sendEvent(panel, &enter);
    }
}

QWidget* buttons() {
    QVBoxLayout* column;
    auto* window = stage(&column, 36, 22);
    // Row 0 holds the state captions and column 0 the kind captions, so buttons fill rows 1 to 4
    // and columns 1 to 4.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(26);
    grid->setVerticalSpacing(24);
    const QString states[] = {QStringLiteral("Enabled"), QStringLiteral("Pressed"),
                              QStringLiteral("Disabled"), QStringLiteral("With symbol")};
    for (int i = 0; i < 4; ++i)
        grid->addWidget(caption(states[i]), 0, i + 1);
    struct Kind {
        const char* name;
        LiquidButton::Styles style;
    };
    const Kind kinds[] = {{"Normal", LiquidButton::Plain},
                          {"Prominent", LiquidButton::Prominent},
                          {"Compact", LiquidButton::Compact},
                          {"Compact prominent", LiquidButton::Prominent | LiquidButton::Compact}};
    int row = 1;
    for (const auto& kind : kinds) {
        grid->addWidget(caption(QString::fromLatin1(kind.name)), row, 0);
        // State 0 is enabled, 1 pressed (named for pressButtons), 2 disabled, and 3 carries the
        // plus symbol under another label.
        for (int state = 0; state < 4; ++state) {
            auto* button = new LiquidButton(state == 3 ? QStringLiteral("Plan session")
                                                       : QStringLiteral("Save changes"),
                                            kind.style);
            if (state == 1)
                button->setObjectName(QStringLiteral("pressed"));
            if (state == 2)
                button->setEnabled(false);
            if (state == 3)
                button->setSymbol(QStringLiteral("plus"));
            grid->addWidget(button, row, state + 1, Qt::AlignLeft);
        }
        ++row;
    }
    column->addLayout(grid);
    // The button's own text is empty and its visible texts are labels in its content layout, so
    // its name for assistive technologies is set by hand.
    auto* rich = new LiquidButton(QString(), LiquidButton::Compact);
    rich->setAccessibleName(QStringLiteral("Alpine Club Bormio"));
    rich->setMinimumWidth(360);
    rich->contentLayout()->addWidget(text(QStringLiteral("Alpine Club Bormio"),
                                          Fonts::system(13, QFont::DemiBold), Palette::ink));
    rich->contentLayout()->addStretch(1);
    rich->contentLayout()->addWidget(caption(QStringLiteral("Bormio")));
    auto* check = new QLabel;
    check->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), Palette::purple, 16));
    rich->contentLayout()->addWidget(check);
    column->addWidget(caption(QStringLiteral("A compact button with its own row of content")));
    column->addWidget(rich, 0, Qt::AlignLeft);
    column->addStretch(1);
    return window;
}

void pressButtons(QWidget* window) {
    // Only a press is sent, never a release, so the named buttons are still held down when the
    // picture is taken 600 ms later.
    for (auto* button : window->findChildren<LiquidButton*>(QStringLiteral("pressed")))
        QTest::mousePress(button, Qt::LeftButton);
}

QWidget* orbs() {
    QVBoxLayout* column;
    auto* window = stage(&column, 40);
    auto* row = new QHBoxLayout;
    row->setSpacing(60);
    // One orb for each of three tints, each fixed at 160 px square.
    for (const QColor& tint : {Palette::purple, Palette::chartInk, Palette::secondLight}) {
        auto* orb = new LiquidOrb(tint);
        orb->setFixedSize(160, 160);
        row->addWidget(orb);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return window;
}

QWidget* emblem() {
    QVBoxLayout* column;
    auto* window = stage(&column, 40);
    column->addWidget(new AlpineEmblem, 0, Qt::AlignCenter);
    return window;
}

QWidget* symbol() {
    QVBoxLayout* column;
    auto* window = stage(&column, 36);
    auto* row = new QHBoxLayout;
    row->setSpacing(36);
    // Four boxes, wide and tall among them, show the symbol in each proportion.
    const QSize sizes[] = {{98, 88}, {90, 90}, {200, 100}, {60, 120}};
    for (const QSize& size : sizes) {
        auto* cell = new QVBoxLayout;
        auto* mark = new KestrinSymbol;
        mark->setFixedSize(size);
        QLinearGradient fill(QPointF(0, 0), QPointF(1, 1));
        // In object mode the gradient's (0,0) to (1,1) spans each filled shape's bounding box, so
        // the same diagonal runs from top-left to bottom-right at every size.
        fill.setCoordinateMode(QGradient::ObjectMode);
        fill.setColorAt(0, Palette::white);
        fill.setColorAt(1, Palette::alpha(Palette::purple, 0.65));
        mark->setFill(fill);
        cell->addWidget(mark, 0, Qt::AlignLeft | Qt::AlignBottom);
        cell->addWidget(caption(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height())));
        row->addLayout(cell);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return window;
}

QWidget* symbols() {
    QVBoxLayout* column;
    auto* window = stage(&column, 28, 10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    // Every known symbol name, in rows of four: the tenth (index 9) lands in row 2, column 1.
    const QStringList names = SymbolIcon::names();
    const int columns = 4;
    for (int i = 0; i < names.size(); ++i) {
        auto* cell = new QHBoxLayout;
        cell->setSpacing(10);
        auto* large = new QLabel;
        // Each symbol is drawn at 28 px in ink and at 14 px in purple beside its name.
        large->setPixmap(SymbolIcon::pixmap(names[i], Palette::ink, 28));
        auto* small = new QLabel;
        small->setPixmap(SymbolIcon::pixmap(names[i], Palette::purple, 14));
        cell->addWidget(large);
        cell->addWidget(small);
        cell->addWidget(text(names[i], Fonts::style(Fonts::TextStyle::Callout), Palette::muted), 1);
        grid->addLayout(cell, i / columns, i % columns);
    }
    column->addLayout(grid);
    column->addStretch(1);
    return window;
}

// A window like the sign-in screen's: wordmark and emblem on the left, a form panel on the
// right.
QWidget* windowScene() {
    auto* window = new QWidget;
    new Atmosphere(window);
    auto* row = new QHBoxLayout(window);
    row->setContentsMargins(56, 48, 56, 48);
    row->setSpacing(48);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(new Brand);
    left->addWidget(new Eyebrow(QStringLiteral("Training, races and team in one place")));
    left->addWidget(text(QStringLiteral("Every season,\nevery gate."),
                         Fonts::system(40, QFont::Bold), Palette::ink));
    // The two stretches share the space below the text, so the emblem sits midway down it.
    left->addStretch(1);
    left->addWidget(new AlpineEmblem, 0, Qt::AlignLeft);
    left->addStretch(1);
    // Stretch 1 gives the left column all the width the fixed-width form does not take.
    row->addLayout(left, 1);
    auto* form = new Glass;
    form->setFixedWidth(360 + 2 * Metrics::glassPadding);
    form->column()->setSpacing(18);
    form->column()->addWidget(new Eyebrow(QStringLiteral("Sign in")));
    auto* email = new Field(QStringLiteral("Email"));
    email->setValue(QStringLiteral("giulia.rossi@example.com"));
    form->column()->addWidget(email);
    auto* password = new Field(QStringLiteral("Password"), true);
    password->setValue(QStringLiteral("secret-pass"));
    form->column()->addWidget(password);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new LiquidButton(QStringLiteral("Log in"), LiquidButton::Prominent));
    buttons->addWidget(new LiquidButton(QStringLiteral("Create account")));
    buttons->addStretch(1);
    form->column()->addLayout(buttons);
    form->column()->addWidget(
        new Notice(QStringLiteral("Check your email to verify your account, then sign in.")));
    row->addWidget(form, 0, Qt::AlignVCenter);
    return window;
}

QWidget* narrowScene() {
    QVBoxLayout* column;
    auto* window = stage(&column, 24);
    column->addWidget(new Brand);
    column->addWidget(samplePanel(QStringLiteral("This week"), QStringLiteral("5 sessions")));
    column->addStretch(1);
    return window;
}

// The kit's sections and inputs: a disclosure open and one closed, a titled picker, a date with
// a time, and a multi-line field.
QWidget* pieces() {
    QVBoxLayout* column = nullptr;
    auto* window = stage(&column);
    auto* panel = new Glass;
    panel->column()->setSpacing(Metrics::formSpacing);
    // This disclosure is filled with two captions and opened; the next one stays closed and empty.
    auto* open = new Disclosure(L(QStringLiteral("Schedule and session notes")));
    open->body()->setContentsMargins(0, Metrics::captionSpacing, 0, Metrics::captionSpacing);
    open->body()->setSpacing(Metrics::captionSpacing);
    open->body()->addWidget(caption(QStringLiteral("Slalom gates · 09:30 Tarvisio")));
    open->body()->addWidget(caption(QStringLiteral("Giant slalom · 14:00 Sella Nevea")));
    open->setOpen(true);
    panel->column()->addWidget(open);
    panel->column()->addWidget(
        new Disclosure(L(QStringLiteral("Athlete goals and season report"))));
    auto* season = new ChoicePicker;
    season->setOptions({QStringLiteral("2025"), QStringLiteral("2026")},
                       {QStringLiteral("2025–26"), QStringLiteral("2026–27")});
    // The value chosen is one of the first list's entries, 2026.
    season->setValue(QStringLiteral("2026"));
    auto* titled = new TitledControl(L(QStringLiteral("Season")), season);
    titled->setControlMaximumWidth(220);
    panel->column()->addWidget(titled);
    auto* when = new QWidget;
    auto* row = new QHBoxLayout(when);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::rowSpacing);
    auto* day = new DatePicker;
    // A fixed date and time keep the picture the same from one run to the next.
    day->setDate(QDate(2026, 1, 17));
    day->setMinimumWidth(180);
    auto* time = new TimePicker;
    time->setTime(QTime(9, 30));
    row->addWidget(day);
    row->addWidget(time);
    row->addStretch(1);
    panel->column()->addWidget(new CaptionedControl(L(QStringLiteral("Starts")), when));
    auto* note = new TextArea(L(QStringLiteral("Note")));
    note->setValue(QStringLiteral("Keep the hands forward through the last gates.\nVideo from the "
                                  "second run follows."));
    panel->column()->addWidget(note);
    column->addWidget(panel);
    column->addStretch(1);
    return window;
}

// An editor sheet on the kit's scaffold, with a message at its foot.
QWidget* formSheet() {
    QVBoxLayout* column = nullptr;
    auto* window = stage(&column);
    column->addWidget(samplePanel(QStringLiteral("This week"), QStringLiteral("5 sessions")));
    column->addStretch(1);
    return window;
}

// Runs as the prepare step, after the window is shown, and presents the sheet over it at 520 ×
// 520.
void presentFormSheet(QWidget* window) {
    auto* form = new FormSheet(QStringLiteral("Team settings"));
    // Both rows are parented to the sheet from the start, before addRow places them.
    auto* name = new Field(L(QStringLiteral("Team name")), false, form);
    name->setValue(QStringLiteral("Sci Club Tarvisio"));
    form->addRow(name);
    auto* note = new TextArea(L(QStringLiteral("Note")), form);
    note->setLines(3);
    form->addRow(note);
    // The message at the sheet's foot is the one the picture is for.
    form->setMessage(QStringLiteral("Training periods must have valid, non-overlapping dates."));
    form->presentOver(window, QSize(520, 520));
}

// Entries that stop after the builder take no settle time and no prepare step, and keep both
// accessibility settings as the environment has them.
const bool registered = gallery::add({
    {QStringLiteral("kit-colours"), {900, 330}, colours},
    {QStringLiteral("kit-type"), {640, 520}, type},
    {QStringLiteral("kit-fields"),
     {520, 620},
     fields,
     0,
     {},
     {},
     [](QWidget* window) {
         // Found by its object name; revealing its password shows a visible and a masked password
         // together.
         if (auto* field = window->findChild<Field*>(QStringLiteral("revealed")))
             field->setPasswordVisible(true);
     }},
    {QStringLiteral("kit-notice"), {640, 240}, notices},
    {QStringLiteral("kit-pieces"), {640, 620}, pieces},
    {QStringLiteral("kit-form-sheet"), {760, 640}, formSheet, 0, {}, {}, presentFormSheet},
    {QStringLiteral("kit-glass"), {900, 340}, glass, 900, {}, {}, hoverPanel},
    {QStringLiteral("kit-buttons"), {900, 460}, buttons, 600, {}, {}, pressButtons},
    {QStringLiteral("kit-orb"), {720, 300}, orbs},
    {QStringLiteral("kit-emblem"), {420, 400}, emblem},
    {QStringLiteral("kit-symbol"), {720, 260}, symbol},
    {QStringLiteral("kit-symbols"), {980, 400}, symbols},
    {QStringLiteral("atmosphere-wide"), {Metrics::windowWidth, Metrics::windowHeight}, windowScene},
    {QStringLiteral("atmosphere-narrow"), {420, 820}, narrowScene},
    {QStringLiteral("reduce-transparency-wide"),
     {Metrics::windowWidth, Metrics::windowHeight},
     windowScene,
     0,
     {},
     true},
    {QStringLiteral("reduce-transparency-kit"), {900, 460}, buttons, 0, {}, true},
    {QStringLiteral("reduce-transparency-glass"), {900, 340}, glass, 0, {}, true},
});

} // namespace

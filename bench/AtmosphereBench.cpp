// Shows a default-sized window with the ambient background and glass panels for a while, then
// prints how often the background was painted. bench/atmosphere-cpu.sh measures its CPU time.

#include "design/Atmosphere.h"
#include "design/Brand.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace kestrin;

namespace {

// Builds one glass card: a small title, a large demibold value and a compact button held at the
// left by the stretch after it. The panel is returned without a parent, and the layout it is added
// to gives it one.
Glass* card(const QString& title, const QString& value) {
    auto* panel = new Glass;
    panel->column()->setSpacing(12);
    panel->column()->addWidget(new Eyebrow(title));
    auto* label = new QLabel(value);
    QFont font = label->font();
    font.setPixelSize(24);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    panel->column()->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addWidget(new LiquidButton(QStringLiteral("Open"), LiquidButton::Compact));
    row->addStretch(1);
    panel->column()->addLayout(row);
    return panel;
}

} // namespace

// Shows the window for a set time, prints one line with whether the window is active, whether the
// background is moving and how often it painted, then quits. The exit code is whatever exec
// returns.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    applyTheme(application);
    // The first argument is the run time in seconds, 35 when none is given. A non-numeric argument
    // reads as 0, so the timer fires at the first turn of the event loop.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 35;

    QWidget window;
    window.setWindowTitle(QStringLiteral("kestrin"));
    auto* atmosphere = new Atmosphere(&window);
    auto* columns = new QHBoxLayout(&window);
    columns->setContentsMargins(40, 40, 40, 40);
    columns->setSpacing(28);

    auto* left = new QVBoxLayout;
    left->setSpacing(20);
    left->addWidget(new Brand);
    auto* cards = new QHBoxLayout;
    cards->setSpacing(20);
    cards->addWidget(card(QStringLiteral("This week"), QStringLiteral("5 sessions")));
    cards->addWidget(card(QStringLiteral("Training volume"), QStringLiteral("6h 20m")));
    left->addLayout(cards);
    left->addWidget(card(QStringLiteral("Completed runs"), QStringLiteral("48")));
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* form = new Glass;
    // The form is 360 plus Metrics::glassPadding on each side wide, e.g. 400 with a padding of 20.
    form->setFixedWidth(360 + 2 * Metrics::glassPadding);
    form->column()->setSpacing(18);
    form->column()->addWidget(new Eyebrow(QStringLiteral("Sign in")));
    auto* email = new Field(QStringLiteral("Email"));
    email->setValue(QStringLiteral("giulia.rossi@example.com"));
    form->column()->addWidget(email);
    form->column()->addWidget(new Field(QStringLiteral("Password"), true));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new LiquidButton(QStringLiteral("Log in"), LiquidButton::Prominent));
    buttons->addWidget(new LiquidButton(QStringLiteral("Create account")));
    buttons->addStretch(1);
    form->column()->addLayout(buttons);
    form->column()->addWidget(
        new Notice(QStringLiteral("Check your email to verify your account.")));
    form->column()->addStretch(1);
    columns->addWidget(form);

    window.resize(Metrics::windowWidth, Metrics::windowHeight);
    window.show();
    window.activateWindow();
    // No text cursor blinking in the measurement: only the background may cause work.
    window.setFocus();

    // The window and the atmosphere it owns live until exec returns, so the callback can still
    // read them. The flush puts the line out before quitting, even when stdout is a pipe read by a
    // script.
    QTimer::singleShot(seconds * 1000, &application, [&] {
        std::printf("active=%d moving=%d paints=%d\n", window.isActiveWindow() ? 1 : 0,
                    atmosphere->isMoving() ? 1 : 0, atmosphere->paintCount());
        std::fflush(stdout);
        application.quit();
    });
    return application.exec();
}

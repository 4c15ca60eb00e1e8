#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>

#include <exception>

class QLabel;
class QWidget;

namespace kestrin {

class LiquidButton;
class Sheet;

// Helpers shared by the account sheets and screens: plain and destructive buttons, wrapped
// texts, and the presentation of a content widget as a sheet.
namespace shell {

// The desktop's red of destructive actions and error lines (the kit names no red).
inline constexpr QColor systemRed{255, 105, 97};

// The plain button of dialogs (Cancel, Close, Back…): the kit's capsule without the accent.
LiquidButton* button(const QString& text, QWidget* parent = nullptr, bool compact = false);
// The same with its title in the destructive red.
LiquidButton* destructiveButton(const QString& text, QWidget* parent = nullptr,
                                bool compact = false);

// A word-wrapped plain-text label.
QLabel* text(const QString& value, const QFont& font, const QColor& colour,
             QWidget* parent = nullptr);

// Shows `content` as the only content of a new sheet over `host`'s window, `width` wide and as
// high as the content needs at that width (at least `minimumHeight`). The sheet takes the
// host's locale, so that texts shown in it follow the interface language.
Sheet* present(QWidget* host, QWidget* content, int width, const QString& accessibleTitle,
               int minimumHeight = 0);
// The same with a fixed size.
Sheet* present(QWidget* host, QWidget* content, QSize size, const QString& accessibleTitle);

// The sheet that shows `widget`, if any.
Sheet* enclosingSheet(const QWidget* widget);

// Whether a failure is a cancellation (ours or the transport's), which nobody reports.
bool isCancellation(std::exception_ptr failure);

} // namespace shell

} // namespace kestrin

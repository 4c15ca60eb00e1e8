#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kestrin {

class Sheet;

// A consequential choice confirmed over `host`'s window: a visible title, an optional message,
// "Cancel" and the confirming action (in the kit's destructive style when it is destructive,
// prominently otherwise). `confirmed` runs when the action is pressed; the sheet then closes.
// `closed` runs whenever the sheet goes, however it was closed (Escape and "Cancel" included).
Sheet* confirm(QWidget* host, const QString& title, const QString& message, const QString& action,
               bool destructive, const std::function<void()>& confirmed,
               const std::function<void()>& closed = {});

} // namespace kestrin

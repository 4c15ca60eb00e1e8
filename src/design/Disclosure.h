#pragma once

#include "design/TextRole.h"

#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace kestrin {

class DisclosureHeader;

// A titled section that opens and closes its body: a header (a chevron, pointing right while
// closed and down while open, then the title) over the body, which starts closed. The header is
// one checkable button, so a click, Space, and an assistive technology's Press or Toggle all open
// and close it, and it reads as expanded or collapsed.
//
//   auto* section = new Disclosure(L("Schedule and session notes"), parent);
//   section->setObjectName(QStringLiteral("athlete-details-schedule")); // header: "…-toggle"
//   section->body()->addWidget(row);                                   // rows go in the body
//   connect(section, &Disclosure::openChanged, this, [](bool open) { ... });
//
// The title is drawn in `role` (a heading by default); the caller translates it and sets it
// again after a language change. The body's column has no margins and no spacing until the
// caller gives it some.
class Disclosure : public QWidget {
    Q_OBJECT
public:
    explicit Disclosure(const QString& title = {}, QWidget* parent = nullptr,
                        TextRole role = TextRole::heading);

    QString title() const;
    void setTitle(const QString& title);
    // What the header reads as for assistive technologies when it is more than the title shown:
    // a row repeated under several items says which one it belongs to. Empty: the title.
    void setAccessibleTitle(const QString& title);

    bool isOpen() const;
    void setOpen(bool open);

    // The header button (object name: this section's name with "-toggle").
    QAbstractButton* header() const;
    // The body and its column.
    QWidget* bodyWidget() const { return inside; }
    QVBoxLayout* body() const { return content; }

Q_SIGNALS:
    // The section opened or closed, by any means.
    void openChanged(bool open);

private:
    DisclosureHeader* toggle;
    QWidget* inside;
    QVBoxLayout* content;
};

} // namespace kestrin

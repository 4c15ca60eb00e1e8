#pragma once

#include "design/TextRole.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace kestrin {

class DisclosureHeader;
class DisclosureSwitch;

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
//
// A panel whose heading is more than a title opens and closes with a trailing toggle instead: a
// round symbol button at the end of a header row the caller fills (its titles first, other
// buttons after). The symbol shows what a press does; so do the two names it reads as.
//
//   auto* section = Disclosure::withTrailingToggle(QStringLiteral("chevron.down"),
//                                                  QStringLiteral("chevron.up"), true, panel);
//   section->headerRow()->insertLayout(0, titles, 1);
//   section->setToggleNames(L("Expand insights"), L("Collapse insights")); // again on a switch
class Disclosure : public QWidget {
    Q_OBJECT
public:
    explicit Disclosure(const QString& title = {}, QWidget* parent = nullptr,
                        TextRole role = TextRole::heading);
    // The trailing toggle shows `closedSymbol` while closed and `openSymbol` while open; `compact`
    // gives it the smaller padding. The row's spacing is the caller's.
    static Disclosure* withTrailingToggle(const QString& closedSymbol, const QString& openSymbol,
                                          bool compact, QWidget* parent);

    // The title of a header that draws one (none for a trailing toggle).
    QString title() const;
    void setTitle(const QString& title);
    // What the header reads as for assistive technologies when it is more than the title shown:
    // a row repeated under several items says which one it belongs to. Empty: the title.
    void setAccessibleTitle(const QString& title);

    bool isOpen() const;
    void setOpen(bool open);

    // What a trailing toggle reads as while closed and while open.
    void setToggleNames(const QString& whenClosed, const QString& whenOpen);

    // Where a titled header's title begins, past its chevron: rows of the body that line up
    // under the title (a tree's children) are indented by this much.
    static int titleIndent();

    // The header button (object name: this section's name with "-toggle").
    QAbstractButton* header() const;
    // The row a trailing toggle ends; none for a titled header.
    QHBoxLayout* headerRow() const { return row; }
    // The body and its column.
    QWidget* bodyWidget() const { return inside; }
    QVBoxLayout* body() const { return content; }

Q_SIGNALS:
    // The section opened or closed, by any means.
    void openChanged(bool open);

private:
    Disclosure(const QString& closedSymbol, const QString& openSymbol, bool compact,
               QWidget* parent);
    void setUp();

    QAbstractButton* toggle;
    DisclosureHeader* titled = nullptr;
    DisclosureSwitch* trailing = nullptr;
    QHBoxLayout* row = nullptr;
    QWidget* inside;
    QVBoxLayout* content;
};

} // namespace kestrin

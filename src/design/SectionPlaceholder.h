#pragma once

#include <QWidget>

namespace kestrin {

// Stands in for a section whose screen comes with a later version: the section's title and a
// line that says so.
class SectionPlaceholder : public QWidget {
    Q_OBJECT
public:
    // `title` is the section's English title (translated where it is shown).
    explicit SectionPlaceholder(const QString& title, QWidget* parent = nullptr);
};

} // namespace kestrin

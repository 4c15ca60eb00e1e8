#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace kestrin {

// A person's initials on a filled circle `side` points across, written in `font`: the round
// portrait of a row that has no picture.
class InitialsBadge : public QWidget {
    Q_OBJECT
public:
    InitialsBadge(int side, const QFont& font, QWidget* parent = nullptr);

    QString initials() const { return shown; }
    // Paints again only when the initials change.
    void setInitials(const QString& initials);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown;
    QFont face;
};

} // namespace kestrin

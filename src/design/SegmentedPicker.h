#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace kestrin {

// Mutually exclusive segments on one capsule track (the account type of sign-up). The caller
// translates the titles; the widget's accessible name is the picker's title.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(QWidget* parent = nullptr);

    // One segment per title; the chosen index is kept when the count stays the same.
    void setTitles(const QStringList& titles);
    int current() const;
    void setCurrent(int index);
    QAbstractButton* segment(int index) const;
    int count() const { return int(segments.size()); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user chose a segment (by mouse, keyboard or an assistive technology's action).
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row;
    QButtonGroup* group;
    QList<QAbstractButton*> segments;
    bool settingCurrent = false;
};

} // namespace kestrin

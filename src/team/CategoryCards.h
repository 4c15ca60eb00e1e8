#pragma once

#include "client/Workspace.h"
#include "design/TextButton.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

namespace kestrin {

class Eyebrow;
class TextLink;

// One age class's card: its position, name and number of athletes in the season. Drawn stronger
// while the dashboard shows that class.
class CategoryCard : public TextButton {
    Q_OBJECT
public:
    CategoryCard(int position, const QString& ageClass, qsizetype count, bool selected,
                 QWidget* parent = nullptr);

    QString ageClass() const { return name; }
    qsizetype count() const { return athletes; }
    // The noun drawn after the count, as the interface language reads that count.
    QString countWord() const;
    bool isSelected() const { return selected; }
    void setState(qsizetype count, bool selected);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name;
    qsizetype athletes;
    bool selected;
    QPixmap face;
    QString faceLook;

    void paintFace(QPainter& painter) const;
};

// "THE NEXT GENERATION": "All categories", the title and one card per age class in a flowing
// grid. Each card counts the class's athletes in the season whatever the category filter and
// search. Choosing announces it; the dashboard changes its filters and tab.
class CategoryCards : public QWidget {
    Q_OBJECT
public:
    CategoryCards(const Workspace& workspace, int year, const QString& age,
                  QWidget* parent = nullptr);

    void setInputs(const Workspace& workspace, int year, const QString& age);
    QList<CategoryCard*> cards() const;

Q_SIGNALS:
    // A card: the dashboard shows `ageClass`, clears the search and opens "Overview"; the
    // category filter stays.
    void ageClassChosen(const QString& ageClass);
    // "All categories": every class and category, no search, "Overview".
    void allCategoriesChosen();

private:
    Workspace workspace;
    int year;
    QString age;
    Eyebrow* eyebrow;
    TextLink* all;
    QLabel* title;
    QList<CategoryCard*> shownCards;

    void refresh();
    void retranslate();
};

} // namespace kestrin

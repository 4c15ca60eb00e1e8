/*
 * Builds a glass card for one federation race and keeps it in step with newer data for the same
 * race. fill turns the race and the FISI flag into one key text and rewrites the labels only when
 * that key differs from the one already shown. retranslate writes every language-dependent text
 * from the stored race, so it can also run on its own when the interface language changes. The
 * official link opens the address that fill stored, and it is hidden when the race has none.
 */
#include "federation/RaceCard.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "client/NumberFormats.h"
#include "client/TextKey.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "federation/model/FederationRules.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>

#include <utility>

namespace kestrin {

namespace {

// Catalog keys: the time of a race (not a clock time), the figures of a FISI result, the link and
// what the link is named for a screen reader (the race it opens).
const char* const raceListTime = LKey("Race time");
const char* const raceListRacePoints = LKey("Race points");
const char* const raceListRankingPoints = LKey("Punti Graduatoria");
const char* const raceListOfficial = LKey("Official result ↗");
const char* const raceListOfficialOf = LKey("Official result: %1");

// A value's exact text for the race's key, the same in every language.
QString raceListKeyNumber(const std::optional<double>& value) {
    // Seventeen significant digits are enough to tell any two distinct doubles apart, so a changed
    // figure always changes the key; for example, 12.5 gives "12.5", and an absent value becomes
    // the dash.
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("—");
}

QString raceListNumber(const std::optional<double>& value) {
    // Unlike the key text, this figure follows the interface locale and is only for display.
    return value ? pointsFigure(*value, interfaceLocale()) : QStringLiteral("—");
}

} // namespace

// The venue, the race day in the interface locale and the translated discipline are joined by
// commas and fill the %1 of the translated template.
QString officialResultName(const FederationRace& race) {
    return L(QString::fromUtf8(raceListOfficialOf))
        .arg(QStringList{race.venue, shownDay(race.date, interfaceLocale()), L(race.discipline)}
                 .join(QStringLiteral(", ")));
}

// Every field the card shows goes into one string joined by a single separator, so fill can
// compare a whole race with one string comparison; a missing time adds an empty field rather than
// dropping it, which keeps the field positions fixed.
QString federationRaceKey(const FederationRace& race) {
    return QStringList{race.id,
                       race.date,
                       race.venue,
                       race.discipline,
                       race.category,
                       race.placing,
                       race.url,
                       race.time.value_or(QString()),
                       raceListKeyNumber(race.racePoints),
                       raceListKeyNumber(race.rankingPoints)}
        .join(QChar(0x1f));
}

RaceCard::RaceCard(QWidget* parent) : Glass(parent) {
    column()->setSpacing(Metrics::controlSpacing);
    auto* top = new QHBoxLayout;
    top->setSpacing(Metrics::controlSpacing);
    auto* where = new QVBoxLayout;
    where->setSpacing(Metrics::labelSpacing);
    venue = textLabel(QString(), TextRole::heading, this);
    where->addWidget(venue);
    detail = textLabel(QString(), TextRole::detail, this);
    where->addWidget(detail);
    // Stretch 1 lets the venue column take the spare width, so the placing stays at the right
    // edge, aligned to the top.
    top->addLayout(where, 1);
    placing = styled(new QLabel(this), TextRole::groupTitle);
    placing->setObjectName(QStringLiteral("federation-placing"));
    // Monospaced digits give every placing the same width per digit.
    placing->setFont(Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Title2), QFont::Normal,
                                   Fonts::Design::Monospaced));
    top->addWidget(placing, 0, Qt::AlignTop);
    column()->addLayout(top);

    auto* figures = new QHBoxLayout;
    figures->setSpacing(Metrics::sheetSpacing);
    // The loop goes over the addresses of the three members, so one body creates and places each
    // caption label in the order time, race points, ranking points.
    for (QLabel** figure : {&time, &racePoints, &rankingPoints}) {
        *figure = styled(new QLabel(this), TextRole::caption);
        figures->addWidget(*figure);
    }
    figures->addStretch(1);
    link = new TextLink(QString(), this);
    link->setObjectName(QStringLiteral("federation-official-result"));
    // The click reads address when it happens, so it follows whatever the latest fill stored; with
    // no address it does nothing.
    QObject::connect(link, &QAbstractButton::clicked, link, [this] {
        if (address)
            openWebPage(*address);
    });
    figures->addWidget(link);
    column()->addLayout(figures);
}

void RaceCard::fill(const FederationRace& race, bool fisi) {
    // Adding the flag to the key makes a switch between FISI and other results refill the card
    // even when the race itself is unchanged.
    QString content = federationRaceKey(race);
    if (fisi)
        content += QStringLiteral("|fisi");
    // When the key is the same as the one shown, the labels, visibility and accessible names are
    // already right, so nothing is rewritten.
    if (content == shownContent)
        return;
    shownContent = std::move(content);
    shown = race;
    // The object name carries the race id, so each card can be found by its race.
    setObjectName(QStringLiteral("federation-race-") + race.id);
    venue->setText(race.venue);
    venue->setAccessibleName(race.venue);
    placing->setText(race.placing.isEmpty() ? QStringLiteral("—") : race.placing);
    // The time caption is hidden both when the race has no time and when its time is an empty
    // text.
    time->setVisible(race.time && !race.time->isEmpty());
    // The two point figures are shown only for FISI results.
    racePoints->setVisible(fisi);
    rankingPoints->setVisible(fisi);
    address = officialRaceURL(race.url);
    // A link that goes with the keyboard on it is not handed to the next control by Qt: the
    // list gives the keyboard to a neighbour's.
    if (address)
        link->show();
    else
        hideWithoutHandingFocus(link);
    // The texts are written last, from the race just stored in shown.
    retranslate();
}

void RaceCard::retranslate() {
    // The day, the discipline and the class in the interface language.
    const QString when = shownDay(shown.date, interfaceLocale()) + QStringLiteral(" · ") +
                         L(shown.discipline) + QStringLiteral(" · ") + L(shown.category);
    detail->setText(when);
    detail->setAccessibleName(when);
    // Each figure reads as its translated title, two spaces and the value; a missing value shows
    // as the title followed by a dash.
    const auto figure = [](const char* title, const QString& value) {
        return L(QString::fromUtf8(title)) + QStringLiteral("  ") + value;
    };
    // This is written whether or not the label is visible; an absent time reaches shownFigure as
    // an empty text.
    time->setText(
        figure(raceListTime, shownFigure(shown.time.value_or(QString()), interfaceLocale())));
    racePoints->setText(figure(raceListRacePoints, raceListNumber(shown.racePoints)));
    rankingPoints->setText(figure(raceListRankingPoints, raceListNumber(shown.rankingPoints)));
    link->setLabel(L(QString::fromUtf8(raceListOfficial)));
    link->setAccessibleName(officialResultName(shown));
}

} // namespace kestrin

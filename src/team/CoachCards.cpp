#include "team/CoachCards.h"

#include "athlete/controller/TeammatesController.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/DashboardGlass.h"
#include "team/TeamLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

constexpr int coachCardAvatarSide = 64;

// The coach's portrait filling a circle, or the initials on it.
class CoachCardAvatar : public QWidget {
public:
    CoachCardAvatar(std::optional<QImage> portrait, QString initials, QWidget* parent)
        : QWidget(parent), portrait(std::move(portrait)), initials(std::move(initials)) {
        setFixedSize(coachCardAvatarSide, coachCardAvatarSide);
        setObjectName(QStringLiteral("coach-avatar"));
        setAccessibleName(this->initials);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.fillPath(circle, Palette::alpha(Palette::ink, 0.08));
        if (portrait && !portrait->isNull()) {
            painter.setClipPath(circle);
            const QImage scaled =
                portrait->scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                 Qt::SmoothTransformation);
            QRectF source(0, 0, width() * devicePixelRatioF(), height() * devicePixelRatioF());
            source.moveCenter(QRectF(scaled.rect()).center());
            painter.drawImage(QRectF(rect()), scaled, source);
            return;
        }
        painter.setFont(Fonts::style(Fonts::TextStyle::Title2, QFont::DemiBold));
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, initials);
    }

private:
    std::optional<QImage> portrait;
    QString initials;
};

} // namespace

CoachCategoryCard::CoachCategoryCard(const Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace(workspace) {
    setObjectName(QStringLiteral("CoachCategoryCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Metrics::groupSpacing, Metrics::groupSpacing, Metrics::groupSpacing,
                               Metrics::groupSpacing);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &CoachCategoryCard::follow);
    follow();
}

void CoachCategoryCard::setInputs(const Workspace& newer) {
    workspace = newer;
    follow();
}

void CoachCategoryCard::follow() {
    QStringList wanted{L("Coaching category"), L(value())};
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    body = replaceContent(this, body, [this] { return build(); });
}

QString CoachCategoryCard::value() const {
    if (workspace.profile && workspace.profile->approved_category)
        return *workspace.profile->approved_category;
    if (workspace.profile && workspace.profile->coaching_category)
        return *workspace.profile->coaching_category;
    return QStringLiteral("Not assigned");
}

QWidget* CoachCategoryCard::build() {
    auto* made = new QWidget(this);
    layout()->addWidget(made);
    auto* row = new QHBoxLayout(made);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::tileSpacing);
    auto* icon = new QLabel(made);
    const int side = int(Fonts::sizeOf(Fonts::TextStyle::Title2));
    icon->setPixmap(
        SymbolIcon::pixmap(QStringLiteral("flag"), Palette::muted, side, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::lineSpacing);
    texts->addWidget(teamLabel(shown.at(0), TextRole::detail, made));
    auto* category = teamLabel(shown.at(1), TextRole::heading, made);
    category->setObjectName(QStringLiteral("coach-category"));
    texts->addWidget(category);
    row->addLayout(texts, 1);
    return made;
}

void CoachCategoryCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Palette::alpha(Palette::panelSurface, 0.55));
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.18), 1));
    painter.drawRoundedRect(frame, Metrics::largeRadius, Metrics::largeRadius);
}

CoachProfileCard::CoachProfileCard(AppStore* store, const Workspace& workspace, QWidget* parent)
    : QWidget(parent), store(store), workspace(workspace) {
    setObjectName(QStringLiteral("CoachProfileCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &CoachProfileCard::follow);
    if (store)
        connect(store, &AppStore::portraitChanged, this, &CoachProfileCard::follow);
    follow();
}

void CoachProfileCard::setInputs(const Workspace& newer) {
    workspace = newer;
    follow();
}

void CoachProfileCard::follow() {
    const std::optional<QImage> portrait = store ? store->portrait() : std::nullopt;
    QStringList wanted{workspace.profile ? workspace.profile->name : L("Coach"),
                       L("Coach") + QStringLiteral(" · ") +
                           (workspace.team ? workspace.team->name : QString()),
                       L("Edit profile"), QString::number(portrait ? portrait->cacheKey() : 0)};
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    body = replaceContent(this, body, [this] { return build(); });
}

QWidget* CoachProfileCard::build() {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::formSpacing);
    const QString initials =
        workspace.profile ? teammateInitials(workspace.profile->name) : QString();
    row->addWidget(new CoachCardAvatar(store ? store->portrait() : std::nullopt, initials, content),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::captionSpacing);
    auto* name = teamLabel(shown.at(0), TextRole::cardTitle, content);
    name->setObjectName(QStringLiteral("coach-name"));
    texts->addWidget(name);
    auto* role = teamLabel(shown.at(1), TextRole::secondary, content);
    role->setObjectName(QStringLiteral("coach-team"));
    texts->addWidget(role);
    row->addLayout(texts, 1);
    auto* edit = new LiquidButton(shown.at(2), content);
    edit->setObjectName(QStringLiteral("coach-edit-profile"));
    connect(edit, &QAbstractButton::clicked, this, [this] {
        if (store)
            store->setSelection(QStringLiteral("Account"));
    });
    row->addWidget(edit, 0, Qt::AlignVCenter);
    QWidget* made = dashboardGlass(content, this);
    layout()->addWidget(made);
    return made;
}

} // namespace kestrin

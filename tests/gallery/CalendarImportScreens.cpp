// The calendar import sheet over the workspace window: the document stage with earlier imports,
// and the review of a long preview (warnings, team recipients, cards with warnings, an open row
// editor, the foot with paging and the import button), in English and in German.

#include "Gallery.h"
#include "GalleryStore.h"
#include "TestSupport.h"

#include "calendar/CalendarImportView.h"
#include "calendar/controller/CalendarImportController.h"
#include "design/Atmosphere.h"
#include "design/Metrics.h"
#include "design/Sheet.h"
#include "platform/Clock.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrin;

namespace {

const QSize importWindowSize{Metrics::windowWidth, Metrics::windowHeight};

// A small document for the demo service, which reads every document as its fixture calendar.
QString importGalleryDocument() {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("FISI FVG calendario 2026-27.pdf"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("%PDF-1.7 calendar");
    }
    return path;
}

// The workspace window's background in one interface language until the window goes.
class ImportGalleryWindow : public QWidget {
public:
    explicit ImportGalleryWindow(const QString& language) {
        AppLanguage::selection().setCode(language);
        setLocale(QLocale(language));
        new Atmosphere(this);
    }
    ~ImportGalleryWindow() override {
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        AppLanguage::selection().setCode(QStringLiteral("en"));
    }
};

struct ImportShot {
    QString language = QStringLiteral("en");
    bool review = false;
    // Runs on the sheet once it shows what it should.
    std::function<void(CalendarImportView*)> arrange;
};

CalendarImportView* presentImport(QWidget* window, const QString& language) {
    // The season of the demo calendar.
    Clock::setNowOverride([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    auto& fixture = gallery::demo(&test::coach);
    AppLanguage::selection().setCode(language);
    Sheet* sheet = CalendarImportView::present(fixture.store.get(), window);
    auto* view = sheet->findChild<CalendarImportView*>();
    test::waitUntil([view] { return view->model()->context().has_value(); });
    return view;
}

gallery::Screen importShot(const QString& name, ImportShot shot) {
    return {name,
            importWindowSize,
            [shot] { return new ImportGalleryWindow(shot.language); },
            300,
            {},
            {},
            [shot](QWidget* window) {
                auto* view = presentImport(window, shot.language);
                if (shot.review) {
                    CalendarImportView::setDocumentChooser(
                        [](QWidget*) { return importGalleryDocument(); });
                    window->findChild<QAbstractButton*>(QStringLiteral("import-choose"))->click();
                    test::waitUntil([view] { return view->model()->preview().has_value(); });
                    CalendarImportView::setDocumentChooser({});
                }
                if (shot.arrange)
                    shot.arrange(view);
                Clock::setNowOverride({});
            }};
}

void scrollImportTo(CalendarImportView* view, const QString& name) {
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("import-scroll"));
    auto* target = view->findChild<QWidget*>(name);
    QTest::qWait(40);
    scroll->verticalScrollBar()->setValue(target->mapTo(scroll->widget(), QPoint()).y() - 8);
}

// A team import to three members, the cards of the first page, one with its editor open.
void arrangeTeamReview(CalendarImportView* view) {
    auto* model = view->model();
    model->setScope(QStringLiteral("team"));
    const auto& members = model->context()->members;
    for (qsizetype i = 0; i < members.size() && i < 3; ++i)
        model->setRecipient(members.at(i).id, true);
}

void arrangeCards(CalendarImportView* view) {
    arrangeTeamReview(view);
    view->model()->setSearch(QStringLiteral("slalom"));
    if (auto* details =
            view->findChild<QAbstractButton*>(QStringLiteral("import-row-details-toggle")))
        details->setChecked(true);
    scrollImportTo(view, QStringLiteral("import-rows"));
}

void arrangeFoot(CalendarImportView* view) {
    auto* model = view->model();
    model->nextPage();
    model->nextPage();
    model->setReviewed(true);
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("import-scroll"));
    // Twice: the page's cards are laid out in steps.
    for (int pass = 0; pass < 2; ++pass) {
        QTest::qWait(60);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
}

// Race names as long as documents give them (118 and 300 characters, and a run without a
// blank): they wrap inside the sheet.
void arrangeLongNames(CalendarImportView* view) {
    arrangeTeamReview(view);
    auto* model = view->model();
    QString words;
    while (words.size() < 300)
        words += QStringLiteral("Campionato regionale allievi slalom gigante ");
    const QStringList titles{words.left(118), words.left(300), QString(120, u'X')};
    for (qsizetype i = 0; i < titles.size() && i < model->rows().size(); ++i) {
        auto row = model->rows().at(i);
        row.title = titles.at(i);
        model->setRow(i, row);
    }
    scrollImportTo(view, QStringLiteral("import-rows"));
}

// An empty document: refused before anything is sent.
void arrangeDocumentError(CalendarImportView* view) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("empty.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
    CalendarImportView::setDocumentChooser([path](QWidget*) { return path; });
    view->findChild<QAbstractButton*>(QStringLiteral("import-choose"))->click();
    test::waitUntil([view] { return !view->model()->error().isEmpty(); });
    CalendarImportView::setDocumentChooser({});
}

const bool registered = gallery::add({
    importShot(QStringLiteral("calendar-import-document"), {}),
    importShot(QStringLiteral("calendar-import-document-de"), {QStringLiteral("de"), false, {}}),
    importShot(QStringLiteral("calendar-import-document-it"), {QStringLiteral("it"), false, {}}),
    importShot(QStringLiteral("calendar-import-document-error"),
               {QStringLiteral("en"), false, arrangeDocumentError}),
    importShot(QStringLiteral("calendar-import-review"),
               {QStringLiteral("en"), true, arrangeTeamReview}),
    importShot(QStringLiteral("calendar-import-review-de"),
               {QStringLiteral("de"), true, arrangeTeamReview}),
    importShot(QStringLiteral("calendar-import-review-cards"),
               {QStringLiteral("en"), true, arrangeCards}),
    importShot(QStringLiteral("calendar-import-review-cards-de"),
               {QStringLiteral("de"), true, arrangeCards}),
    importShot(QStringLiteral("calendar-import-review-long"),
               {QStringLiteral("en"), true, arrangeLongNames}),
    importShot(QStringLiteral("calendar-import-review-long-de"),
               {QStringLiteral("de"), true, arrangeLongNames}),
    importShot(QStringLiteral("calendar-import-review-foot"),
               {QStringLiteral("en"), true, arrangeFoot}),
    importShot(QStringLiteral("calendar-import-review-foot-de"),
               {QStringLiteral("de"), true, arrangeFoot}),
});

} // namespace

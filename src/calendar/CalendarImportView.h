#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace kestrin {

class AppStore;
class CalendarImportDocumentStage;
class CalendarImportController;
class CalendarImportReviewStage;
class LiquidButton;
class Notice;
class Sheet;

// The sheet "Import a competition calendar": the document stage while no preview is under
// review, else the review stage; its error and status line show below either stage. While a
// document is read, an import is sent or one is removed, the sheet cannot be closed: not with
// "Close", not with Escape, not by closing the window.
class CalendarImportView : public QWidget {
    Q_OBJECT
public:
    // `saved`: the opener's reload, awaited after a successful import or removal.
    explicit CalendarImportView(AppStore* store, QWidget* parent = nullptr,
                                std::function<QCoro::Task<>()> saved = {});
    ~CalendarImportView() override;

    // Shows a new sheet of 820 × 760 points over `host`'s window and loads the import context.
    static Sheet* present(AppStore* store, QWidget* host,
                          std::function<QCoro::Task<>()> saved = {});

    CalendarImportController* model() const { return state; }

    // The document dialog; tests replace it (an empty path: cancelled).
    using DocumentChooser = std::function<QString(QWidget* parent)>;
    static void setDocumentChooser(DocumentChooser chooser);
    static QString fileDialogFilter();

Q_SIGNALS:
    // "Close" was pressed.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CalendarImportController* state;
    bool contextRequested = false;
    bool alertOpen = false;
    QString shownMessage;
    QPointer<QWidget> watchedWindow;

    QLabel* title;
    LiquidButton* closeButton;
    QScrollArea* scroll;
    QLabel* intro;
    CalendarImportDocumentStage* documentStage;
    CalendarImportReviewStage* reviewStage;
    Notice* errorNotice;
    QLabel* statusLabel;

    void chooseDocument();
    void refresh();
    void retranslate();
    void refreshStatus();
    void openUndoAlert();
    void watchWindow();
};

} // namespace kestrin

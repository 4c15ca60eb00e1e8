#pragma once

#include "account/model/AccountExportDocument.h"
#include "design/PasswordSheet.h"
#include "platform/CancelToken.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

namespace kestrin {

class AppStore;
class Field;
class LiquidButton;
class Sheet;

// The sheet in which the signed-in user downloads the account's personal data: the current
// password confirms the export, the store fetches and verifies it, and the file the user chooses
// receives exactly the bytes the service sent. The password and the export are kept only as
// long as they are needed.
class AccountExportView : public PasswordSheet {
    Q_OBJECT
public:
    // Asks where the export goes and calls `done` once: with the chosen path, or with nothing
    // when the user cancelled.
    using SaveChooser = std::function<void(QWidget* parent, const QString& proposedName,
                                           std::function<void(std::optional<QString>)> done)>;

    // Without a chooser the sheet uses the default one (the file dialog unless tests set another).
    explicit AccountExportView(AppStore* store, QWidget* parent = nullptr,
                               SaveChooser chooser = {});
    ~AccountExportView() override;

    // Shows a new export sheet over `host`'s window.
    static Sheet* present(AppStore* store, QWidget* host);

    // The file dialog: non-native, JSON, the proposed name with the extension added.
    static SaveChooser fileDialogChooser();
    // The chooser of sheets made without one; the file dialog when `chooser` is empty.
    static void setDefaultSaveChooser(SaveChooser chooser);

    static constexpr int sheetWidth = 490;
    static constexpr const char* proposedName = "kestrin-account-data";

    QString error() const;
    bool isSaving() const { return saving; }
    bool holdsExport() const { return document.has_value(); }

private:
    static QCoro::Task<> exportFlow(QPointer<AccountExportView> self, QPointer<AppStore> store,
                                    QString secret, CancelToken token);

    void start();
    void receive(QByteArray bytes);
    void finishSaving(std::optional<QString> path);
    // Shows the error (English source text) in the interface language; empty hides it.
    void setError(const QString& text);
    void retranslate() override;
    void refreshButtons();
    void disappear();
    void close();

    QPointer<AppStore> store;
    SaveChooser chooser;
    Field* password;
    QLabel* errorLine;
    QString errorSource;
    LiquidButton* cancel;
    LiquidButton* saveButton;
    std::optional<AccountExportDocument> document;
    bool saving = false;
    std::optional<CancelToken> task;
};

} // namespace kestrin

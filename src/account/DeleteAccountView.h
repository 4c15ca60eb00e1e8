#pragma once

#include "design/PasswordSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace kestrin {

class AppStore;
class Field;
class LiquidButton;
class Notice;
class Sheet;

// The sheet that deletes the account for good: the current password, a confirmation, and the
// store's deletion, which signs the user out. The sheet shows the store's status line and
// closes itself only when the account was deleted.
class DeleteAccountView : public PasswordSheet {
    Q_OBJECT
public:
    explicit DeleteAccountView(AppStore* store, QWidget* parent = nullptr);
    ~DeleteAccountView() override;

    // Shows a new deletion sheet over `host`'s window.
    static Sheet* present(AppStore* store, QWidget* host);

    static constexpr int sheetWidth = 490;

    // The confirmation dialog, while it is open.
    Sheet* confirmation() const { return confirmSheet; }

private:
    static QCoro::Task<> deletion(QPointer<DeleteAccountView> self, QPointer<AppStore> store,
                                  QString secret);

    void confirm();
    void deletePermanently();
    void refresh();
    void close();
    void retranslate() override;

    QPointer<AppStore> store;
    Field* password;
    Notice* notice;
    LiquidButton* cancel;
    LiquidButton* deleteButton;
    QPointer<Sheet> confirmSheet;
};

} // namespace kestrin

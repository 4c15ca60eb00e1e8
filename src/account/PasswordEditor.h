#pragma once

#include "design/PasswordSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QLabel;

namespace kestrin {

class AppStore;
class Field;
class LiquidButton;
class Notice;
class Sheet;

// The sheet that changes the password: the current and the new password go to the service
// through the store's client; other sessions are signed out. It keeps its own busy flag and
// error line and closes when the change succeeded.
class PasswordEditor : public PasswordSheet {
    Q_OBJECT
public:
    explicit PasswordEditor(AppStore* store, QWidget* parent = nullptr);

    // Shows a new editor over `host`'s window.
    static Sheet* present(AppStore* store, QWidget* host);

    static constexpr int sheetWidth = 450;
    // The shortest new password, in user-perceived characters.
    static constexpr int minimumLength = 15;

    // Whether a change may be sent: a current password, a new one long enough, nothing running.
    static bool canSave(const QString& current, const QString& next, bool busy);

    bool isBusy() const { return busy; }
    QString error() const;

private:
    static QCoro::Task<> change(QPointer<PasswordEditor> self, QPointer<AppStore> store,
                                QString current, QString next);

    void save();
    // Shows the failure's text (English source) in the notice; empty hides it.
    void fail(const QString& text);
    void refresh();
    void retranslate() override;

    QPointer<AppStore> store;
    Field* current;
    Field* next;
    QLabel* note;
    Notice* notice;
    LiquidButton* cancel;
    LiquidButton* saveButton;
    QString failure;
    bool busy = false;
};

} // namespace kestrin

#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrin {

class AppStore;
class ChangeSender;
enum class MutationOutcome;
class LiquidButton;
class Notice;
class Sheet;
struct Workspace;

// The scaffold of an editor sheet: its title, the form's rows, a Notice at the foot for what
// went wrong, then "Cancel" on the leading side and the save button ("Save changes" unless
// titled otherwise) on the trailing side. The rows scroll when they do not fit the sheet.
//
//   class NoteEditor : public FormSheet {
//   public:
//       NoteEditor(...) : FormSheet(QStringLiteral("Write coach note")) {
//           addRow(body);                                  // between the title and the notice
//           setSaveTitle(QStringLiteral("Save note"));
//           connect(this, &FormSheet::saveRequested, this, &NoteEditor::save);
//           connect(body, &TextArea::valueChanged, this, [this] { setSaveEnabled(valid()); });
//       }
//       void save() { setBusy(true); ... then, however it ended: finishSave(failure); }
//   };
//
// A form whose change goes through the store's changes (the team's editors, the plan editor)
// lets the store end its save instead:
//
//       saveThrough(store);                     // once: the notice follows the status line
//       void save() { publishChange(payload()); }
//   Sheet* sheet = (new NoteEditor(...))->presentOver(host, QSize(550, 560));
//
// Texts: the title, the button titles and the message are English source texts; the sheet
// shows them, and its own "Cancel", "Save changes" and "Saving…", in the interface language
// and follows a change of it. The sheet's other rows are the caller's to translate.
// State: setSaveEnabled() says whether the form may be saved now; setBusy(true) while the save
// runs makes the whole form wait, by the kit's busy rule: the save button, titled "Saving…", the
// rows that hold a control, the leading buttons and "Cancel" are busy parts. The keyboard on one
// waits beside it, a second Space or a letter does nothing, no field takes typing the save would
// not carry, and neither "Cancel" nor Escape closes a sheet whose save goes on; after the work
// the keyboard comes back to where it was, with the form as entered. A form that saves through
// the store's changes waits the same way while the store works, on its own change or any other.
// Otherwise "Cancel" and Escape close the sheet (cancelled() is emitted for "Cancel"); the save
// button emits saveRequested() and closes nothing: the editor calls closeSheet() once its change
// went through. The save button is the sheet's default action: Return in a one-line field (or a
// picker) presses it while the form may be saved, as a dialog's default button; Return on a
// focused button presses that button, and a text area takes Return as a line break.
// Keyboard: the sheet opens on the form's first field, and Tab goes through the rows as they read,
// then the buttons ("Cancel", the leading buttons, Save), whatever order the rows were made in.
class FormSheet : public QWidget {
    Q_OBJECT
public:
    explicit FormSheet(const QString& title, QWidget* parent = nullptr);

    QString title() const { return titleSource; }
    void setTitle(const QString& title);
    QLabel* titleLabel() const { return heading; }

    // The sheet reads as this title (an English source text) rather than the one shown.
    void setAccessibleTitle(const QString& title);
    // The form's padding on every side and the room between its items (a questionnaire's
    // roomier ones); the kit's sheet padding and form spacing unless set.
    void setSizes(int padding, int spacing);

    // Rows of the form, under the rows already there.
    void addRow(QWidget* row, Qt::Alignment alignment = {});
    void addLayout(QLayout* layout);
    QVBoxLayout* form() const { return rows; }
    // A part above the title (a wordmark, an eyebrow), under the parts already there.
    void addAboveTitle(QWidget* part, Qt::Alignment alignment = {});
    // A row under the notice, just above the buttons (a note on the whole form).
    void addFootRow(QWidget* row);

    // The notice at the foot: shown with the translated text, hidden while the text is empty.
    void setMessage(const QString& text);
    QString message() const { return messageSource; }
    Notice* notice() const { return foot; }

    LiquidButton* cancelButton() const { return cancel; }
    LiquidButton* saveButton() const { return save; }
    void setSaveTitle(const QString& title);
    // "Cancel" unless titled otherwise ("Close").
    void setCancelTitle(const QString& title);
    // Another button on the leading side, after those already there; Tab reaches it after
    // them and before the save button. It goes with its widget.
    void addLeadingButton(QAbstractButton* button);
    void setSaveEnabled(bool enabled);
    void setBusy(bool busy);
    // Whether the form's save is under way (its own, or its change through the store).
    bool isBusy() const;
    // How a save ended (none: it went through): ends the busy state, then closes the sheet after
    // a success or shows the failure at the foot with the form as entered. A cancellation shows
    // nothing.
    void finishSave(std::exception_ptr failure);

    // The form saves through the store's changes (the kit's ChangeSender): Save waits while the
    // store works, and the notice at the foot says what became of the form's own change, else
    // shows the store's status line (translated, following it).
    void saveThrough(AppStore* store);
    // Sends `change` through that store; the save ends once the store has settled it. The sheet
    // closes when the service took the change (also when the workspace could not be reloaded after
    // it: the status line says so, and nothing offers to send it again); otherwise everything
    // entered stays, the keyboard is back on Save, and the notice says why: the store's reason
    // after a failure, "The change was not sent." when the store would not take it.
    void publishChange(const QJsonObject& change);
    // The same for a change that makes an item the service names (a new session): sent again
    // after its answer was lost, it could make a second one. Once a workspace shows the item
    // (`shows`: one that `before`, the workspace when it was sent, did not hold), the change was
    // made: the status line says so and the sheet closes. Until then Save asks first, with
    // `mayExist` ("This session may already have been created"); an edit, which sent again
    // changes nothing twice, is followed the same way with `mayExist` empty, and Save sends it
    // again without asking. While what became of the change
    // cannot be told because the workspace could not be loaded after it, the sheet offers the
    // refresh that its message names, which the open sheet holds away from the window.
    void publishChange(const QJsonObject& change,
                       std::function<bool(const Workspace& before, const Workspace& now)> shows,
                       const QString& mayExist);
    // The button that refreshes the workspace, shown only then.
    LiquidButton* refreshButton() const { return refresher; }

    // Shows the scaffold as the content of a new sheet over `host`'s window: of a fixed size,
    // or `width` wide and as high as the form needs (the window bounds both). The sheet's
    // accessible title is the form's title.
    Sheet* presentOver(QWidget* host, QSize size);
    Sheet* presentOver(QWidget* host, int width);
    // Closes the sheet this scaffold stands in, if any.
    void closeSheet();

    // Puts the form in the Tab order as it reads: the parts above the title, the rows and the
    // foot rows from the top (each one's controls in the order it gave them), then the buttons
    // from the leading side. Done when the form is shown in its sheet, before the sheet puts the
    // keyboard on its first field; a form that makes rows anew while it is open calls it after.
    void orderControls();

Q_SIGNALS:
    void saveRequested();
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void refreshSave();
    void showStoreMessage();
    // Shows the refresh while a change of the form's was lost and nothing shows it yet; it waits
    // while the store works or refreshes.
    void showRefresh();
    void settleChange(MutationOutcome outcome);
    // The parts of the form that wait with Save while it saves: the rows and foot rows that hold
    // a control, the leading buttons and "Cancel".
    QList<QWidget*> formParts() const;
    // Makes `parts` wait with the form (those that hold a control): with the store's work when
    // the form saves through it, else with the form's own save.
    void waitWithForm(const QList<QWidget*>& parts);
    static void collectWidgets(const QLayout* layout, QList<QWidget*>& into);

    QString accessibleTitle() const;

    QString titleSource;
    QString accessibleSource;
    QString cancelSource;
    QString saveSource;
    QString messageSource;
    bool saveAllowed = true;
    bool busy = false;
    QPointer<AppStore> changeStore;
    ChangeSender* changes = nullptr;

    QScrollArea* scroll;
    QWidget* body;
    QVBoxLayout* column;
    QLabel* heading;
    QVBoxLayout* rows;
    QVBoxLayout* footRows;
    QHBoxLayout* buttonRow;
    Notice* foot;
    LiquidButton* cancel;
    LiquidButton* save;
    LiquidButton* refresher;
};

} // namespace kestrin

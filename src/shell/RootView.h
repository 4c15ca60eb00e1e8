#pragma once

#include "design/Metrics.h"
#include "design/Sheet.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kestrin {

class AppStore;
class Atmosphere;
class LanguageControl;

// The window's content: the sign-in screen until the store is authenticated, then the workspace
// window, each built anew on every switch, over the ambient background. Everything below it
// follows the store's language; the language picker stands in the bottom trailing corner, in a
// band along the window's foot that the screens leave free, so that it covers nothing of theirs. It
// presents the season-report questionnaire while the store asks for onboarding, and asks for a
// refresh at start-up when a remembered session was restored, and whenever the window becomes
// active while signed in.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppStore* store, QWidget* parent = nullptr);

    static constexpr QSize minimumWindowSize{850, 650};

    // The screen shown now (LoginView or WorkspaceView).
    QWidget* screen() const { return shown; }
    LanguageControl* languageControl() const { return picker; }
    // The questionnaire's sheet while it is shown, else null.
    Sheet* onboardingSheet() const { return onboarding; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QPointer<AppStore> store;
    Atmosphere* background;
    QWidget* stack;
    QPointer<QWidget> shown;
    LanguageControl* picker;
    QPointer<Sheet> onboarding;
    bool startedUp = false;
    std::optional<bool> windowActive;

    void showScreen();
    void applyLanguage();
    void followOnboarding();
    void placePicker();
    void keepPickerLast();
    bool holdsPicker(const QWidget* widget) const;
};

} // namespace kestrin

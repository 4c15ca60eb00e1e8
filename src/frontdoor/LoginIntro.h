#pragma once

#include <QWidget>

namespace kestrin {

// The left column of the sign-in screen: the wordmark, the welcome texts, what the app is, and
// the emblem. Its texts follow the locale it is shown under.
class LoginIntro : public QWidget {
    Q_OBJECT
public:
    explicit LoginIntro(QWidget* parent = nullptr);

    static constexpr int maximumWidth = 380;

    // As wide as it may be; narrower only when the window leaves less room.
    QSize sizeHint() const override;
};

} // namespace kestrin

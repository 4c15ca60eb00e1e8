#pragma once

#include <QLabel>

namespace kestrin {

// The product wordmark "kestrin", shown as written in every language.
class Brand : public QLabel {
    Q_OBJECT
public:
    explicit Brand(QWidget* parent = nullptr);

    static constexpr const char* word = "kestrin";
};

} // namespace kestrin

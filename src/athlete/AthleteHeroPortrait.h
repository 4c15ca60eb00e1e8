#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace kestrin {

// The signed-in user's profile photo as a large picture that fades into the background: scaled
// to fit, standing at the bottom centre, its lowest 22 % fading out and the leading 18 % of the
// space fading in. Without a photo, a person symbol in the muted colour at 20 % opacity. The
// portrait fills whatever size its host gives it and draws nothing else.
class AthleteHeroPortrait : public QWidget {
    Q_OBJECT
public:
    explicit AthleteHeroPortrait(std::optional<QImage> photo = {}, QWidget* parent = nullptr);

    const std::optional<QImage>& photo() const { return image; }
    void setPhoto(std::optional<QImage> photo);

    // Where the photo of `photoSize` is drawn in a space of `space`: scaled to fit, bottom centre.
    static QRectF photoRect(QSizeF photoSize, QSizeF space);
    // The frame of the placeholder symbol: at most 180 wide, 260 high, at the bottom centre.
    static QRectF placeholderFrame(QSizeF space);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshName();
    void paintPhoto(QPainter& painter);
    void paintPlaceholder(QPainter& painter);

    std::optional<QImage> image;
};

} // namespace kestrin

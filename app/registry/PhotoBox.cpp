/*
 * A label that holds photo bytes. It decodes them once into a pixmap and redraws a scaled copy at
 * every resize. It shows a placeholder text when there are no bytes or they cannot be decoded.
 */
#include "PhotoBox.h"

#include "ExpertPhoto.h"

#include <QResizeEvent>

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(150, 190);
    setText(QStringLiteral("无照片"));
}

void PhotoBox::setImageBytes(const QByteArray& bytes) {
    // The bytes are kept even when they do not decode, so the record gets them back unchanged.
    bytes_ = bytes;
    const QImage image = ExpertPhoto::decode(bytes);
    picture_ = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    showScaled();
}

void PhotoBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showScaled();
}

void PhotoBox::showScaled() {
    if (picture_.isNull()) {
        setPixmap({});
        // Empty bytes read as no photo, while bytes that fail to decode read as a photo that
        // cannot be shown.
        setText(bytes_.isEmpty() ? QStringLiteral("无照片") : QStringLiteral("照片无法显示"));
        return;
    }
    setPixmap(
        picture_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

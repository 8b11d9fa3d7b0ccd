#pragma once

#include <QByteArray>
#include <QLabel>

// The photograph panel of the expert editor: shows the picture of the
// stored bytes, scaled to the panel, and gives the bytes to the record.
class PhotoBox : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QByteArray imageBytes READ imageBytes WRITE setImageBytes USER true)
public:
    explicit PhotoBox(QWidget* parent = nullptr);

    QByteArray imageBytes() const { return bytes_; }
    void setImageBytes(const QByteArray& bytes);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaled();

    QByteArray bytes_;
    QPixmap picture_;
};

#pragma once

#include <QLabel>
#include <QPixmap>

namespace qv {

// A navigator picture that a file in the program's "Bmp" folder can replace:
// "<Name>.Bmp", else "<Name>.JPG", else the picture it was given. With the
// replacement mode on (the program never turns it on) a click lets the user
// pick a new picture, which is also copied into "Bmp".
class TWZNavImage : public QLabel {
    Q_OBJECT
public:
    explicit TWZNavImage(QWidget* parent = nullptr);

    // Free text stored with the image.
    QString Text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

    QPixmap Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

    // Takes the picture from the program's "Bmp" folder when a file there
    // bears the image's name; call once the image has its name.
    void Loaded();
    // The same from a folder of the caller's choosing; true when a file was
    // found and read.
    bool loadPictureFrom(const QString& folder);

    static bool replacementMode;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    QPixmap picture_;
};

}  // namespace qv

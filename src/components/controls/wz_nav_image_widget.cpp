/*
 * Shows a picture in a label and lets a file named after the widget's object name replace it.
 * Loaded makes the widget visible and searches the Bmp folder through loadPictureFrom; a click in
 * replacement mode takes a file from a dialog instead and copies it there. Both routes hand the
 * picture to setPicture, which keeps picture_ and the displayed pixmap in step. The object name
 * has to be set first, because reading and copying both build the file name from it.
 */
#include "components/controls/wz_nav_image_widget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>

#include "components/controls/file_copy.h"
#include "foundation/acct_file_copies.h"
#include "foundation/messages.h"
#include "foundation/spell_codes.h"

namespace qv {

bool TWZNavImage::replacementMode = false;

TWZNavImage::TWZNavImage(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void TWZNavImage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setPixmap(picture);
}

bool TWZNavImage::loadPictureFrom(const QString& folder) {
    const QString base = QDir(folder).filePath(objectName());
    // The first existing file decides: if a .Bmp exists but cannot be read, the result is false
    // and the .JPG is not tried.
    for (const char* ext : {".Bmp", ".JPG"}) {
        const QString file = base + QString::fromLatin1(ext);
        if (!QFileInfo::exists(file)) continue;
        QPixmap pm;
        if (!pm.load(file)) return false;
        setPicture(pm);
        return true;
    }
    return false;
}

void TWZNavImage::Loaded() {
    setVisible(true);
    loadPictureFrom(AppFilePath(QStringLiteral("Bmp")));
}

void TWZNavImage::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (!replacementMode) return;
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("图片 (*.bmp *.BMP *.Bmp *.jpg *.JPG)"));
    if (file.isEmpty()) return;
    // Read as a picture only when it is none of the files this process holds.
    if (const QString refusal = pickedFileRefusal(file); !refusal.isEmpty()) {
        ShowInfoMsg(refusal);
        return;
    }
    QPixmap pm;
    if (pm.load(file)) setPicture(pm);
    const QString ext = QFileInfo(file).suffix();
    const QString folder = AppFilePath(QStringLiteral("Bmp"));
    QDir().mkpath(folder);
    if (ext.contains(QStringLiteral("bmp")))
        FileCopy(file, QDir(folder).filePath(objectName() + QStringLiteral(".bmp")));
    else if (ext.contains(QStringLiteral("JPG")))
        FileCopy(file, QDir(folder).filePath(objectName() + QStringLiteral(".JPG")));
}

}  // namespace qv

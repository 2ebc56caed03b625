/*
 * Puts a desk picture into a label, scaled to the label's size, and skips reading the file when
 * the same folder, name and size are already shown. The label's "picture" property keeps that key
 * from one call to the next.
 */
#include "circulation/DeskPictureLabel.h"

#include "core/PictureFiles.h"

#include <QLabel>
#include <QPixmap>

void showDeskPicture(QLabel* label, const AppPaths& paths, const DeskSupport::Picture& picture) {
    label->setToolTip(picture.hint);
    const QString key = QStringLiteral("%1/%2@%3x%4")
                            .arg(picture.folder, picture.name)
                            .arg(label->width())
                            .arg(label->height());
    // An empty picture never matches, so it always clears the label. Resizing the label changes
    // the key, so the picture is read again and rescaled.
    if (!picture.isEmpty() && label->property("picture").toString() == key)
        return;
    label->setProperty("picture", picture.isEmpty() ? QString() : key);
    const QImage image = picture.isEmpty()
                             ? QImage()
                             : PictureFiles::loadOrDiscard(paths, picture.folder, picture.name);
    if (image.isNull())
        label->clear();
    else
        label->setPixmap(QPixmap::fromImage(
            image.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

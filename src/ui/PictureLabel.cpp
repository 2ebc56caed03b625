/*
 * Puts a data-folder picture into a label, with its hint as an escaped tooltip. The label's
 * "picture" property keeps a key built from folder, name and label size. The same picture at the
 * same size is then not loaded again, while a resize changes the key and rescales.
 */
#include "ui/PictureLabel.h"

#include "core/PictureFiles.h"

#include <QLabel>
#include <QPixmap>

void showPicture(QLabel* label, const AppPaths& paths, const Picture& picture) {
    // Titles and names are shown as they are, never read as markup.
    label->setToolTip(picture.hint.isEmpty() ? QString()
                                             : QStringLiteral("<p style='white-space:pre'>%1</p>")
                                                   .arg(picture.hint.toHtmlEscaped()));
    const QString key = QStringLiteral("%1/%2@%3x%4")
                            .arg(picture.folder, picture.name)
                            .arg(label->width())
                            .arg(label->height());
    // An empty picture never takes this early return, so it always clears both the key and the
    // label.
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

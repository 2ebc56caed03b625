#pragma once

#include "core/ImageSource.h"

#include <QByteArray>
#include <QString>

class QCameraDevice;
class QWidget;

// Borrower photos from a picture file (always offered) or from a camera that is plugged in.
// Dialogs are modal over the parent window and have French texts.
class QtImageSource : public ImageSource {
public:
    explicit QtImageSource(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Where the picture-file dialog opens; the home folder when empty.
    void setStartFolder(const QString& folder) { m_startFolder = folder; }

    void chooseSource() override;
    Acquisition acquire() override;

private:
    Acquisition fromFile();
    Acquisition fromCamera(const QCameraDevice& camera);

    QWidget* m_parent;
    QString m_startFolder;
    // The chosen camera, kept by id since descriptions need not be unique; empty: the file.
    QByteArray m_cameraId;
};

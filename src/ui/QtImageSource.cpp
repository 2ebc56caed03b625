/*
 * Gets an image either from a file or from a camera. chooseSource() lets the user pick "Fichier
 * image" or a plugged camera, and keeps that camera's id. acquire() uses the camera while it is
 * plugged in, and otherwise opens the file dialog. A result is {1, image} when an image was
 * obtained, and empty when the user cancels or reading fails.
 */
#include "ui/QtImageSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImageCapture>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
// A null device when that camera is not plugged in (any more).
QCameraDevice pluggedCamera(const QByteArray& id) {
    // The list of plugged devices is read again at each use, and only the stored id is compared.
    for (const QCameraDevice& camera : QMediaDevices::videoInputs())
        if (camera.id() == id)
            return camera;
    return QCameraDevice();
}

void warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pretalis"), text, QMessageBox::NoButton,
                    parent);
    // Plain text keeps a file name in the message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}
} // namespace

void QtImageSource::chooseSource() {
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Choisir la source d'image"));
    auto* list = new QListWidget(&dialog);
    // The file item carries no UserRole data, so choosing it stores an empty id, which acquire()
    // takes as file mode. A camera item with the kept id replaces it as the current item.
    list->setCurrentItem(new QListWidgetItem(QStringLiteral("Fichier image"), list));
    for (const QCameraDevice& camera : QMediaDevices::videoInputs()) {
        auto* item = new QListWidgetItem(camera.description(), list);
        item->setData(Qt::UserRole, camera.id());
        if (!m_cameraId.isEmpty() && camera.id() == m_cameraId)
            list->setCurrentItem(item);
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);

    // Cancelling, or ending with no item selected, keeps the previous choice.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return;
    m_cameraId = list->currentItem()->data(Qt::UserRole).toByteArray();
}

ImageSource::Acquisition QtImageSource::acquire() {
    if (m_cameraId.isEmpty())
        return fromFile();
    const QCameraDevice camera = pluggedCamera(m_cameraId);
    // The id is kept: the camera is used again once it is plugged back in.
    if (camera.isNull())
        return fromFile();
    return fromCamera(camera);
}

ImageSource::Acquisition QtImageSource::fromFile() {
    // A start folder that is unset or no longer exists gives way to the home folder.
    const QString folder =
        !m_startFolder.isEmpty() && QDir(m_startFolder).exists() ? m_startFolder : QDir::homePath();
    const QString file = QFileDialog::getOpenFileName(
        m_parent, QStringLiteral("Choisir une image"), folder,
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.JPG *.JPEG *.PNG *.BMP);;Tous (*)"));
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    // Pictures from phones and cameras often carry a misleading extension and an orientation
    // tag; a damaged or huge file must not take the memory.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The limit is in megabytes: an image needing more than 256 MB makes read() return a null
    // image, which ends in the warning below.
    reader.setAllocationLimit(256);
    const QImage image = reader.read();
    if (image.isNull()) {
        warn(m_parent, QStringLiteral("Le fichier %1 ne peut pas être lu comme une image.")
                           .arg(QDir::toNativeSeparators(file)));
        return {};
    }
    return {1, image};
}

ImageSource::Acquisition QtImageSource::fromCamera(const QCameraDevice& device) {
    // Declared first so that the view it owns outlives the capture session showing into it.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Prendre une photo"));
    auto* view = new QVideoWidget(&dialog);
    view->setMinimumSize(320, 240);
    auto* problem = new QLabel(&dialog);
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    problem->hide();
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* take =
        buttons->addButton(QStringLiteral("Prendre la photo"), QDialogButtonBox::ActionRole);
    take->setDefault(true);
    // readyForCaptureChanged, connected below, is what turns the button on and off from then on.
    take->setEnabled(false); // until the camera delivers pictures
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(view, 1);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    dialog.resize(660, 560);

    QImage taken;
    // The lambdas below hold showProblem by reference; it stays alive because they only run during
    // exec() in this function.
    const auto showProblem = [problem, take](const QString& detail) {
        problem->setText(detail.isEmpty()
                             ? QStringLiteral("La caméra ne répond pas.")
                             : QStringLiteral("La caméra ne répond pas : %1").arg(detail));
        problem->show();
        take->setEnabled(false);
    };

    // The camera goes before what its signals reach, even if it still signals while stopping.
    QMediaCaptureSession session;
    QCamera camera(device);
    QImageCapture capture;
    session.setCamera(&camera);
    session.setImageCapture(&capture);
    session.setVideoOutput(view);
    QObject::connect(&capture, &QImageCapture::readyForCaptureChanged, take,
                     &QPushButton::setEnabled);
    // Disabling comes before capture(); the next readyForCaptureChanged enables the button again.
    QObject::connect(take, &QPushButton::clicked, &dialog, [take, &capture] {
        take->setEnabled(false); // one picture per click, however fast the clicks come
        capture.capture();
    });
    QObject::connect(&capture, &QImageCapture::imageCaptured, &dialog,
                     [&taken, &dialog, &showProblem](int, const QImage& image) {
                         if (image.isNull()) {
                             showProblem(QString());
                             return;
                         }
                         taken = image;
                         dialog.accept();
                     });
    QObject::connect(
        &capture, &QImageCapture::errorOccurred, &dialog,
        [&showProblem](int, QImageCapture::Error, const QString& text) { showProblem(text); });
    QObject::connect(&camera, &QCamera::errorOccurred, &dialog,
                     [&showProblem](QCamera::Error error, const QString& text) {
                         // A signal carrying NoError shows nothing.
                         if (error != QCamera::NoError)
                             showProblem(text);
                     });

    camera.start();
    // exec() runs a nested event loop; taken is only filled by the imageCaptured handler, just
    // before it accepts.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Other programs may want the camera: it is given back as soon as the dialog closes.
    camera.stop();
    // "Annuler", closing the window, or an acceptance without a picture all give an empty result.
    if (!accepted || taken.isNull())
        return {};
    return {1, taken};
}

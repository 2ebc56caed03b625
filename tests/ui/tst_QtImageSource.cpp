#include "support/TestRegistry.h"
#include "ui/QtImageSource.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Answers the modal dialogs in the order they come up, the way a person would. A dialog left
// open by its answer, or one more than expected, is refused, so a wrong sequence fails instead
// of hanging.
class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QWidget*)>;
    explicit ModalAnswers(QList<Answer> answers) : m_answers(std::move(answers)) {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start(10);
    }
    int seen = 0;

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == m_last) {
            if (m_since.elapsed() > 5000)
                refuse(modal);
            return;
        }
        m_last = modal;
        m_since.start();
        ++seen;
        // Queued, so that the timer fires again inside a dialog the answer may open.
        const Answer answer = m_answers.isEmpty() ? refuse : m_answers.takeFirst();
        QTimer::singleShot(0, modal, [answer, modal] { answer(modal); });
    }
    static void refuse(QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QList<Answer> m_answers;
    QPointer<QWidget> m_last; // cleared when that dialog goes, however the next one is placed
    QElapsedTimer m_since;
    QTimer m_timer;
};

// A JPEG as a camera held sideways writes it: the pixels as taken and an EXIF orientation tag
// (6: turn a quarter clockwise to show it).
QByteArray sidewaysJpeg(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    const QByteArray exif("Exif\0\0"
                          "MM\0\x2a\0\0\0\x08"                 // big-endian TIFF, first IFD at 8
                          "\0\x01"                             // one entry:
                          "\x01\x12\0\x03\0\0\0\x01\0\x06\0\0" // Orientation, SHORT, 6
                          "\0\0\0\0",                          // no next IFD
                          32);
    QByteArray segment("\xff\xe1\0", 3);
    segment.append(char(exif.size() + 2)).append(exif);
    QByteArray jpeg = buffer.data();
    return jpeg.insert(2, segment); // right after the start-of-image marker
}

QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}
} // namespace

class TestQtImageSource : public QObject {
    Q_OBJECT
private slots:
    void pictureFileIsTheDefaultSource();
    void pictureFile_data();
    void pictureFile();
};

void TestQtImageSource::pictureFileIsTheDefaultSource() {
    QWidget window;
    window.show();
    QtImageSource source(&window);
    QStringList names;
    int current = -1;
    QWidget* parent = nullptr;
    bool fileDialog = false;
    ModalAnswers answers({[&](QWidget* modal) {
                              parent = modal->parentWidget();
                              if (auto* list = modal->findChild<QListWidget*>()) {
                                  for (int row = 0; row < list->count(); ++row)
                                      names << list->item(row)->text();
                                  current = list->currentRow();
                              }
                              if (QPushButton* ok = buttonNamed(modal, QStringLiteral("OK")))
                                  ok->click();
                              else
                                  qobject_cast<QDialog*>(modal)->reject();
                          },
                          [&](QWidget* modal) {
                              fileDialog = qobject_cast<QFileDialog*>(modal) != nullptr;
                              qobject_cast<QDialog*>(modal)->reject();
                          }});

    source.chooseSource();
    QCOMPARE(parent, &window);
    QCOMPARE(names.value(0), QStringLiteral("Fichier image"));
    QCOMPARE(current, 0);
    // Cameras follow it; without one nothing else is offered.
    if (QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        QCOMPARE(names.size(), 1);

    const ImageSource::Acquisition got = source.acquire();
    QVERIFY(fileDialog);
    QCOMPARE(got.count, 0);
    QVERIFY(got.image.isNull());
    QCOMPARE(answers.seen, 2);
}

void TestQtImageSource::pictureFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // "png", "sideways jpeg" or text
    QTest::addColumn<QSize>("size");         // empty: nothing acquired

    QTest::newRow("png") << "photo.png" << QByteArray("png") << QSize(40, 20);
    QTest::newRow("png named jpg") << "photo.jpg" << QByteArray("png") << QSize(40, 20);
    QTest::newRow("camera held sideways")
        << "IMG_0001.JPG" << QByteArray("sideways jpeg") << QSize(20, 40);
    QTest::newRow("not a picture") << "photo.jpg" << QByteArray("text") << QSize();
    QTest::newRow("cancelled") << QString() << QByteArray("png") << QSize();
}

void TestQtImageSource::pictureFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QSize, size);

    QTemporaryDir dir;
    const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("unused.png") : name);
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (content == "png") {
        QVERIFY(image.save(path, "png"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content == "text" ? QByteArray("Liste des élèves\r\n") : sidewaysJpeg(image));
    }

    QWidget window;
    window.show();
    QtImageSource source(&window);
    source.setStartFolder(dir.path());
    QString openedIn, warning;
    ModalAnswers answers(
        {[&](QWidget* modal) {
             auto* dialog = qobject_cast<QFileDialog*>(modal);
             if (!dialog) {
                 qobject_cast<QDialog*>(modal)->reject();
                 return;
             }
             openedIn = dialog->directory().absolutePath();
             if (name.isEmpty()) {
                 dialog->reject();
                 return;
             }
             // Typed, as selectFile() leaves a focused name field alone.
             dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
             static_cast<QDialog*>(dialog)->accept(); // as "Ouvrir" does
         },
         [&](QWidget* modal) {
             if (auto* box = qobject_cast<QMessageBox*>(modal))
                 warning = box->text();
             qobject_cast<QDialog*>(modal)->reject();
         }});

    const ImageSource::Acquisition got = source.acquire();
    QCOMPARE(openedIn, QDir(dir.path()).absolutePath());
    if (size.isEmpty()) {
        QCOMPARE(got.count, 0);
        QVERIFY(got.image.isNull());
    } else {
        QCOMPARE(got.count, 1);
        QCOMPARE(got.image.size(), size);
    }
    // Only a file that was chosen and cannot be read is worth a message, and it names the file.
    if (content == "text") {
        QCOMPARE(answers.seen, 2);
        QVERIFY2(warning.contains(path), qPrintable(warning));
    } else {
        QCOMPARE(answers.seen, 1);
    }
}

PRETALIS_TEST(TestQtImageSource)
#include "tst_QtImageSource.moc"

/*
 * Keeps borrowers' photos in the borrower photos folder, as files named after surname and first
 * name. A photo arrives by one of three routes: the scanner (take, which also records the file
 * name in Emprunteurs.NimImage), an existing JPEG (chooseExisting, copied as it is), or a stock
 * card picture (giveStockPictures). targetPath is the step these routes share: it picks the file
 * name and creates the folder. Stock pictures are drawn in code from their number alone and
 * written once into the cards folder. They are then copied to borrowers who have no photo yet.
 */
#include "borrowers/BorrowerPhotos.h"

#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/ImageConvert.h"
#include "core/ImageSource.h"
#include "core/Library.h"
#include "core/PrivateFolder.h"
#include "core/Progress.h"
#include "core/Prompter.h"
#include "core/TextIds.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {
QString photosDir(const AppPaths& paths) {
    return paths.path(QString::fromLatin1(AppPaths::BorrowerPhotosDir));
}

QString cardsDir(const AppPaths& paths) {
    return paths.path(QString::fromLatin1(AppPaths::CardsDir));
}
} // namespace

// An existing photo file for the name is reused, whatever its exact spelling on disk. Otherwise
// the name comes from photoName. Empty means the borrower has no usable name.
QString BorrowerPhotos::target(const Who& who) const {
    const QString found = PictureFiles::findPhoto(m_library.paths(), who.surname, who.firstName);
    return found.isEmpty() ? PictureFiles::photoName(who.surname, who.firstName) : found;
}

// Fails before the folder is touched when the name is empty. Otherwise it makes the photos folder
// and only then fills *path.
Outcome BorrowerPhotos::targetPath(const Who& who, QString* path) const {
    const QString name = target(who);
    if (name.isEmpty())
        return Outcome::failure(
            QStringLiteral("Cet emprunteur n'a pas de nom : sa photo ne peut pas être rangée."));
    const QString dir = photosDir(m_library.paths());
    if (Outcome made = PrivateFolder::make(dir); !made)
        return made;
    *path = dir + QLatin1Char('/') + name;
    return Outcome::ok();
}

// Aspect is kept. A landscape image is brought to 320 wide, anything else (square included) to 240
// high. Example: 1000×800 becomes 320×256, and 600×800 becomes 180×240.
QImage BorrowerPhotos::scaled(const QImage& image) {
    if (image.isNull())
        return image;
    return image.width() > image.height() ? image.scaledToWidth(320, Qt::SmoothTransformation)
                                          : image.scaledToHeight(240, Qt::SmoothTransformation);
}

// The JPEG is written first and the row updated after. A failed save returns before the database
// is touched, and the row stores only the file name, not the folder.
Outcome BorrowerPhotos::store(const Who& who, const QImage& image, QString* storedName) {
    QString path;
    if (Outcome ready = targetPath(who, &path); !ready)
        return ready;
    if (Outcome saved = ImageConvert::saveJpeg(scaled(image), path, JpegQuality); !saved)
        return saved;
    const QString name = QFileInfo(path).fileName();
    Statement(m_library.db(), QStringLiteral("UPDATE Emprunteurs SET NimImage = ? "
                                             "WHERE NumEmprunteur = ?"))
        .run({name, who.number});
    if (storedName)
        *storedName = name;
    return Outcome::ok();
}

// A blank surname returns before the scanner is asked. A count of zero or less, or an empty image,
// is reported and nothing is stored.
std::optional<Picture> BorrowerPhotos::take(const Who& who) {
    if (who.surname.trimmed().isEmpty())
        return std::nullopt;
    Prompter& prompter = m_library.prompter();
    const ImageSource::Acquisition got = m_library.imageSource().acquire();
    if (got.count <= 0 || got.image.isNull()) {
        prompter.info(QString::number(got.count) + QStringLiteral("pas de scanner"));
        return std::nullopt;
    }
    prompter.info(QString::number(got.count) + QStringLiteral("scanner"));
    QString name;
    if (Outcome stored = store(who, got.image, &name); !stored) {
        prompter.error(stored.text());
        return std::nullopt;
    }
    // Folder and file name of the stored photo; the third member is left empty.
    return Picture{QString::fromLatin1(AppPaths::BorrowerPhotosDir), name, {}};
}

Outcome BorrowerPhotos::copyExisting(const Who& who, const QString& file) {
    QString to;
    if (Outcome ready = targetPath(who, &to); !ready)
        return ready;
    // Picking the file already stored for this borrower succeeds without copying it onto itself.
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
        return Outcome::ok(); // the borrower's own photo chosen again
    return AtomicFile::copy(file, to);
}

// The checks run in order: a cancelled choice, a path that is not a file (warning A48), a blank
// surname (silent), then content that is not a readable image whatever its extension. The file is
// copied unchanged, without scaling, and the database row is not updated here.
std::optional<Picture> BorrowerPhotos::chooseExisting(const Who& who) {
    Prompter& prompter = m_library.prompter();
    const QString file =
        prompter.chooseFile(QStringLiteral("Choisir une image"), m_library.paths().dataDir(),
                            QStringLiteral("Images JPEG (*.jpg *.JPG)"));
    if (file.isEmpty())
        return std::nullopt;
    if (!QFileInfo(file).isFile()) {
        prompter.warn(m_library.texts().a(A48));
        return std::nullopt;
    }
    if (who.surname.trimmed().isEmpty())
        return std::nullopt; // nowhere to put it: a borrower without a name has no photo file
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        prompter.warn(QStringLiteral("Ce fichier n'est pas une image lisible : %1")
                          .arg(QDir::toNativeSeparators(file)));
        return std::nullopt;
    }
    if (Outcome copied = copyExisting(who, file); !copied) {
        prompter.error(copied.text());
        return std::nullopt;
    }
    return Picture{QString::fromLatin1(AppPaths::BorrowerPhotosDir), target(who), {}};
}

// The stock is prepared first; a failure there is reported but the run goes on. Concerned
// borrowers are every row, or with newOnly only rows whose NumINE text is "0". Returns how many
// photos were copied.
int BorrowerPhotos::giveStockPictures(bool newOnly, Progress* progress) {
    const AppPaths& paths = m_library.paths();
    if (Outcome made = makeStockPictures(paths, progress); !made)
        m_library.prompter().error(made.text());
    // The first two import modes number every pupil afresh: everyone counts as new.
    if (m_library.pupilImportMode() != 2)
        newOnly = false;
    QList<Who> concerned;
    Statement rows(m_library.db(), QStringLiteral("SELECT NumEmprunteur, EmpNom, EmpPrenom, NumINE "
                                                  "FROM Emprunteurs ORDER BY NumEmprunteur"));
    while (rows.next())
        if (!newOnly || rows.text(3) == QLatin1String("0"))
            concerned.append({rows.integer(0), rows.text(1), rows.text(2)});

    const QString photos = photosDir(paths);
    const QString cards = cardsDir(paths);
    // The photos folder is made only when someone is concerned. If it cannot be made, the function
    // returns 0 before any progress is shown.
    if (!concerned.isEmpty())
        if (Outcome made = PrivateFolder::make(photos); !made) {
            m_library.prompter().error(made.text());
            return 0;
        }
    if (progress)
        progress->begin(QStringLiteral("Choix des photos"), concerned.size());
    int given = 0;
    for (qsizetype i = 0; i < concerned.size(); ++i) {
        // A refused advance stops the loop, and finish is still called after it.
        if (progress && !progress->advance(i))
            break;
        const Who& who = concerned.at(i);
        const int n =
            m_draw ? m_draw(StockCount) : int(QRandomGenerator::global()->bounded(StockCount)) + 1;
        if (!PictureFiles::findPhoto(paths, who.surname, who.firstName).isEmpty())
            continue; // a photo already there stays
        // The name is built from the trimmed, upper-cased surname.
        const QString name =
            PictureFiles::photoName(who.surname.trimmed().toUpper(), who.firstName);
        const QString stock = paths.resolveUnder(cards, stockName(n));
        // A stock picture deleted by the school leaves that borrower without a photo.
        if (name.isEmpty() || !QFileInfo(stock).isFile())
            continue;
        // A failed copy is neither counted nor reported.
        if (AtomicFile::copy(stock, photos + QLatin1Char('/') + name))
            ++given;
    }
    if (progress)
        progress->finish();
    return given;
}

void BorrowerPhotos::chooseAutomatically(Progress* progress) {
    Prompter& prompter = m_library.prompter();
    const Texts& texts = m_library.texts();
    // The first question defaults to yes (newOnly). Answering no needs a second confirmation;
    // refusing it ends with text A27 and nothing is given.
    bool newOnly = prompter.askYesNo(texts.b(B36), texts.b(B4), true);
    if (newOnly) {
        prompter.info(texts.a(A25));
    } else {
        if (!prompter.confirm(texts.b(B8), texts.b(B4))) {
            prompter.info(texts.a(A27));
            return;
        }
        prompter.info(texts.a(A26));
    }
    giveStockPictures(newOnly, progress);
    prompter.info(texts.a(A28));
}

// Example: 7 gives "Carte (7).jpg", which the pattern in makeStockPictures matches.
QString BorrowerPhotos::stockName(int n) {
    return QStringLiteral("Carte (%1).jpg").arg(n);
}

QImage BorrowerPhotos::stockPicture(int n) {
    // The seed depends on n alone, so every call with the same n draws the same picture.
    QRandomGenerator random(quint32(n) * 2654435761u);
    const auto hue = [&random] { return int(random.bounded(360)); };
    QImage image(180, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const int base = hue();
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor::fromHsv(base, 60 + int(random.bounded(60)), 250));
    // The gradient runs top to bottom, its lower hue 40 degrees further round. Example: base 340
    // gives a lower hue of 20.
    sky.setColorAt(1, QColor::fromHsv((base + 40) % 360, 140 + int(random.bounded(80)), 210));
    painter.fillRect(image.rect(), sky);

    // A pattern behind: stripes, dots or waves.
    painter.setPen(Qt::NoPen);
    // The hue opposite the base, made translucent by an alpha of 90.
    const QColor pattern = QColor::fromHsv((base + 180) % 360, 70, 255, 90);
    // n % 3 picks the pattern: 0 diagonal stripes, 1 dots, 2 waves.
    switch (n % 3) {
    case 0:
        painter.setBrush(pattern);
        // Each band slants 240 to the right as it rises. Starting at -240 lets the first bands
        // still cover the lower left corner.
        for (int x = -240; x < 180; x += 24)
            painter.drawPolygon(QPolygon({{x, 240}, {x + 12, 240}, {x + 252, 0}, {x + 240, 0}}));
        break;
    case 1:
        painter.setBrush(pattern);
        for (int y = 10; y < 240; y += 26)
            for (int x = (y / 26 % 2) * 13 + 8; x < 180; x += 26)
                painter.drawEllipse(QPoint(x, y), 5, 5);
        break;
    default: {
        QPen wave(pattern, 6);
        painter.setPen(wave);
        painter.setBrush(Qt::NoBrush);
        for (int y = 20; y < 240; y += 30) {
            QPainterPath path(QPointF(0, y));
            for (int x = 0; x < 180; x += 30)
                path.quadTo(x + 15, y + ((x / 30) % 2 ? 12 : -12), x + 30, y);
            painter.drawPath(path);
        }
        // The pen is cleared so the shapes drawn next have no outline.
        painter.setPen(Qt::NoPen);
    }
    }

    // A few bright shapes in front.
    for (int i = 0; i < 3 + int(random.bounded(3)); ++i) {
        painter.setBrush(QColor::fromHsv(hue(), 170 + int(random.bounded(80)), 230));
        const int size = 30 + int(random.bounded(50));
        // A box may start up to size/4 left of or above the image, so shapes can be cut by its
        // edge. Example: size 40 gives x from -10 to 149.
        const QRect box(int(random.bounded(180 - size / 2)) - size / 4,
                        int(random.bounded(240 - size / 2)) - size / 4, size, size);
        switch (random.bounded(3)) {
        case 0:
            painter.drawEllipse(box);
            break;
        case 1:
            painter.drawRoundedRect(box, 8, 8);
            break;
        default: {
            QPolygonF star;
            for (int k = 0; k < 10; ++k) {
                // Ten points at 36-degree steps, starting straight up, alternate between half the
                // size and 0.22 of it.
                const double radius = (k % 2 ? 0.22 : 0.5) * size;
                const double angle = -M_PI / 2 + k * M_PI / 5;
                star << QPointF(box.center()) +
                            QPointF(radius * std::cos(angle), radius * std::sin(angle));
            }
            painter.drawPolygon(star);
        }
        }
    }
    painter.end();
    return image;
}

Outcome BorrowerPhotos::makeStockPictures(const AppPaths& paths, Progress* progress) {
    const QString dir = cardsDir(paths);
    // The stock is drawn only when the folder holds no card picture at all. Any one matching file
    // counts as present.
    const QStringList present = QDir(dir).entryList({QStringLiteral("Carte (*).jpg")}, QDir::Files);
    if (!present.isEmpty())
        return Outcome::ok();
    if (Outcome made = PrivateFolder::make(dir); !made)
        return made;
    if (progress)
        progress->begin(QStringLiteral("Préparation des images de cartes"), StockCount);
    for (int n = 1; n <= StockCount; ++n) {
        if (progress)
            progress->advance(n - 1); // the stock is made whole, or the next need starts again
        // Stock pictures are saved at quality 80. The first failed save stops the run and is
        // returned.
        if (Outcome saved =
                ImageConvert::saveJpeg(stockPicture(n), dir + QLatin1Char('/') + stockName(n), 80);
            !saved)
            return saved;
    }
    return Outcome::ok();
}

#pragma once

#include "core/Outcome.h"
#include "core/PictureFiles.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class AppPaths;
class Library;
class Progress;

// Borrowers' photos: taken from the image source, chosen among pictures already saved, or
// drawn from the stock of card pictures. Files are named by PictureFiles::photoName; a photo
// replaces the file already found for that borrower, whatever its spelling.
class BorrowerPhotos {
public:
    // Whose photo: the number is the row NimImage is written to.
    struct Who {
        qint64 number = 0;
        QString surname;
        QString firstName;
    };
    // Draws a whole number from 1 to `count`.
    using Draw = std::function<int(int count)>;

    static constexpr int StockCount = 500;
    static constexpr int JpegQuality = 60;

    explicit BorrowerPhotos(Library& library) : m_library(library) {}

    // Acquires a picture from the library's image source and stores it as the borrower's
    // photo: "0pas de scanner" when no source answered (nothing written), else "1scanner".
    // The photo to show once stored; nothing when no picture was stored.
    std::optional<Picture> take(const Who& who);
    // Stores `image` as the borrower's photo (JPEG, scaled) and writes its name to NimImage.
    Outcome store(const Who& who, const QImage& image, QString* storedName = nullptr);
    // Asks for a picture of the data folder and copies it over the borrower's photo;
    // NimImage is left as it is. The photo to show; nothing when cancelled or refused.
    std::optional<Picture> chooseExisting(const Who& who);
    Outcome copyExisting(const Who& who, const QString& file);
    // Asks new borrowers only or everyone, then gives a stock picture to every borrower
    // concerned who has no photo yet.
    void chooseAutomatically(Progress* progress = nullptr);
    // The same without questions: how many borrowers were given a picture.
    int giveStockPictures(bool newOnly, Progress* progress = nullptr);
    void setDraw(Draw draw) { m_draw = std::move(draw); }

    // The picture at the size photos are kept: 320 wide when wider than high, else 240 high.
    static QImage scaled(const QImage& image);
    // Stock picture n (1..StockCount), drawn by us: the same n always gives the same picture.
    static QImage stockPicture(int n);
    // Makes Cartes/Carte (1).jpg ... Carte (500).jpg when the folder holds none of them yet (a
    // picture deleted afterwards stays deleted).
    static Outcome makeStockPictures(const AppPaths& paths, Progress* progress = nullptr);
    static QString stockName(int n);

private:
    // Where the borrower's photo is written: the file found, else a new one.
    QString target(const Who& who) const;
    // Its full path, the photo folder made when missing.
    Outcome targetPath(const Who& who, QString* path) const;

    Library& m_library;
    Draw m_draw;
};

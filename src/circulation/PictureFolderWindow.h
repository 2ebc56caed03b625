#pragma once

#include <QString>
#include <QWidget>

class Library;
class PanelHost;
class QFileSystemModel;
class QLineEdit;
class QListView;
class QModelIndex;
class QToolButton;

// The "Fichier image" box as the loan history shows it: a folder of pictures as thumbnails,
// its sub-folders opened by a double-click, pictures handed to the desktop. Not modal; one per
// main window, reused by the loan desk and the menu.
class PictureFolderWindow : public QWidget {
    Q_OBJECT
public:
    // The box of `owner`'s window, made on first use; the panel switch of `host` (when there
    // is one) hides it as it hides the other floating boxes.
    static PictureFolderWindow* of(Library& library, QWidget* owner, PanelHost* host = nullptr);

    // `folder` in the box, the box in front. "Up" goes no higher than `folder`, so a borrower's
    // history never leads to the others'. An absent folder shows empty and is not created.
    void showFolder(const QString& folder);
    // The folder shown now.
    QString folder() const { return m_folder; }

    QLineEdit* pathField;
    QListView* view;
    QToolButton* upButton;

private:
    PictureFolderWindow(Library& library, QWidget* parent);
    void browse(const QString& folder);
    void activate(const QModelIndex& index);

    Library& m_library;
    QFileSystemModel* m_model;
    QString m_top;
    QString m_folder;
};

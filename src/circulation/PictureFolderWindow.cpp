#include "circulation/PictureFolderWindow.h"

#include "core/Library.h"
#include "core/Opener.h"
#include "ui/PanelHost.h"

#include <QApplication>
#include <QCache>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int ThumbnailSide = 96;

// The folder with its pictures as thumbnails. A thumbnail is read when the view first paints
// it, scaled while it is decoded, and kept: a folder of many pictures opens at once.
class ThumbnailModel : public QFileSystemModel {
public:
    explicit ThumbnailModel(QObject* parent)
        : QFileSystemModel(parent),
          m_folderIcon(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          m_fileIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {
        m_thumbnails.setMaxCost(500);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 0 && role == Qt::ToolTipRole)
            return fileName(index); // long titles are cut under their icon
        if (index.column() != 0 || role != Qt::DecorationRole)
            return QFileSystemModel::data(index, role);
        const bool folder = isDir(index);
        if (!folder)
            if (const QPixmap* thumbnail = this->thumbnail(fileInfo(index)))
                return QIcon(*thumbnail);
        // Without an icon theme (a bare desktop) the model has no icons: the style's then.
        const QVariant icon = QFileSystemModel::data(index, role);
        if (!icon.value<QIcon>().isNull())
            return icon;
        return folder ? m_folderIcon : m_fileIcon;
    }

private:
    const QPixmap* thumbnail(const QFileInfo& file) const {
        static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                             QStringLiteral("png")};
        if (!pictures.contains(file.suffix(), Qt::CaseInsensitive))
            return nullptr;
        const QString key = file.filePath() + QLatin1Char('@') +
                            QString::number(file.lastModified().toMSecsSinceEpoch());
        if (const QPixmap* known = m_thumbnails.object(key))
            return known->isNull() ? nullptr : known;
        QImageReader reader(file.filePath());
        reader.setAutoTransform(true);
        if (const QSize size = reader.size(); size.isValid())
            reader.setScaledSize(
                size.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
        // An unreadable picture is remembered too, so it is not read again at every paint.
        auto* made = new QPixmap(QPixmap::fromImage(reader.read()));
        const bool readable = !made->isNull();
        m_thumbnails.insert(key, made);
        return readable ? m_thumbnails.object(key) : nullptr;
    }

    QIcon m_folderIcon, m_fileIcon;
    mutable QCache<QString, QPixmap> m_thumbnails;
};
} // namespace

PictureFolderWindow* PictureFolderWindow::of(Library& library, QWidget* owner, PanelHost* host) {
    QWidget* window = owner->window();
    if (auto* box = window->findChild<PictureFolderWindow*>(QString(), Qt::FindDirectChildrenOnly))
        return box;
    auto* box = new PictureFolderWindow(library, window);
    if (host)
        host->addFloatingBox(box);
    return box;
}

PictureFolderWindow::PictureFolderWindow(Library& library, QWidget* parent)
    : QWidget(parent, Qt::Window), m_library(library), m_model(new ThumbnailModel(this)) {
    setObjectName(QStringLiteral("PictureFolderWindow"));
    setWindowTitle(QStringLiteral("Fichier image"));
    m_model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);

    upButton = new QToolButton(this);
    upButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton->setToolTip(QString::fromUtf8("Dossier au-dessus"));
    pathField = new QLineEdit(this);
    pathField->setReadOnly(true);

    view = new QListView(this);
    view->setViewMode(QListView::IconMode);
    view->setIconSize({ThumbnailSide, ThumbnailSide});
    view->setGridSize({ThumbnailSide + 44, ThumbnailSide + 44});
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setUniformItemSizes(true); // only the thumbnails in sight are read
    view->setWordWrap(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* top = new QHBoxLayout;
    top->addWidget(upButton);
    top->addWidget(pathField, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view, 1);
    resize(720, 520);

    connect(upButton, &QToolButton::clicked, this, [this] {
        if (m_folder != m_top)
            browse(QFileInfo(m_folder).path());
    });
    // A double-click, or Enter on the chosen item.
    connect(view, &QListView::activated, this, &PictureFolderWindow::activate);
}

void PictureFolderWindow::showFolder(const QString& folder) {
    m_top = QDir::cleanPath(folder);
    browse(m_top);
    show();
    raise();
    activateWindow();
    view->setFocus(); // the arrows and Enter browse at once
}

void PictureFolderWindow::browse(const QString& folder) {
    m_folder = QDir::cleanPath(folder);
    pathField->setText(m_folder);
    upButton->setEnabled(m_folder != m_top);
    // The file-system model shows every drive for a folder it cannot find: an absent folder
    // gets no model at all, so it shows empty.
    QAbstractItemModel* shown = QFileInfo(m_folder).isDir() ? m_model : nullptr;
    if (view->model() != shown) {
        QItemSelectionModel* old = view->selectionModel();
        view->setModel(shown);
        delete old; // the view makes a new one and leaves the old to us
    }
    if (shown)
        view->setRootIndex(m_model->setRootPath(m_folder));
}

void PictureFolderWindow::activate(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const QString path = m_model->filePath(index);
    if (m_model->isDir(index))
        browse(path);
    else
        m_library.opener().openFile(path);
}

/*
 * Checks that PrivateFolder::make creates each missing folder on a path with mode 0700 and
 * succeeds again when they exist. It leaves existing parents as they are and fails with an Outcome
 * naming a file that blocks the path.
 */
#include "core/PrivateFolder.h"
#include "support/Files.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Returns the permission bits, setuid, setgid and sticky included, so they compare as an octal
// number; it returns -1 when stat fails.
int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}
} // namespace

class TestPrivateFolder : public QObject {
    Q_OBJECT
private slots:
    void newFoldersAreForTheOwnerOnly();
    void aFileInThePathFails();
};

void TestPrivateFolder::newFoldersAreForTheOwnerOnly() {
    QTemporaryDir dir;
    // Mode 0705 on the parent lets the check below see that make does not tighten an existing
    // folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    const QString deepest = dir.path() + "/Pretalis/livres/Jaquettes";
    QVERIFY(PrivateFolder::make(deepest));
    QVERIFY(PrivateFolder::make(deepest)); // already there
    QCOMPARE(modeOf(dir.path()), 0705);    // an existing folder is left as it is
    for (const QString& made : {dir.path() + "/Pretalis", dir.path() + "/Pretalis/livres", deepest})
        QCOMPARE(modeOf(made), 0700);
}

void TestPrivateFolder::aFileInThePathFails() {
    QTemporaryDir dir;
    QVERIFY(TestFiles::write(dir.path() + "/Sauvegardes_journalieres", "a file"));
    const Outcome made = PrivateFolder::make(dir.path() + "/Sauvegardes_journalieres/2024");
    QVERIFY(!made);
    QVERIFY(made.text().contains(dir.path() + "/Sauvegardes_journalieres"));
}

PRETALIS_TEST(TestPrivateFolder)
#include "tst_PrivateFolder.moc"

/*
 * Checks how CaptionTable.apply moves loaded Texts onto registered labels and action tool tips by
 * index. A caption and a hint registered at the same index take the same line.
 */
#include "core/Texts.h"
#include "support/LanguageFile.h"
#include "support/TestRegistry.h"
#include "ui/CaptionTable.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

class TestCaptionTable : public QObject {
    Q_OBJECT
private slots:
    void captionsChangeOnlyForSuppliedEntries();
};

void TestCaptionTable::captionsChangeOnlyForSuppliedEntries() {
    QLabel title("Titre"), author("Auteur"), empty("Prix"), beyond("Annuler");
    QAction hint(nullptr);
    hint.setToolTip("Pour quitter");
    CaptionTable table;
    table.addCaption(0, &title);
    table.addCaption(1, &author);
    table.addCaption(2, &empty);
    table.addCaption(3, &beyond);
    table.addHint(0, &hint);
    Texts t;
    // Captions are read from the third list here, so index 0 gives "Title" to both the label and
    // the hint.
    t.loadLines(TestFiles::languageFile({"XXXXXXXXXX"}, {"YYYYYYYYYY"},
                                        {"Title", "Author", "", "ZZZZZZZZZZ"}));
    table.apply(t);
    QCOMPARE(title.text(), QString("Title"));
    QCOMPARE(hint.toolTip(), QString("Title"));
    QCOMPARE(author.text(), QString("Author"));
    QCOMPARE(empty.text(), QString());           // an empty line blanks its caption
    QCOMPARE(beyond.text(), QString("Annuler")); // never reached: built-in caption stays
}

PRETALIS_TEST(TestCaptionTable)
#include "tst_CaptionTable.moc"

/*
 * Runs the built program through TestProgram, each time on one shared data directory, and checks
 * its lookup command end to end. The settings file is extended so every catalogue address is the
 * local HttpServer and BnF is switched off. Then a found book, a single forced source, a not-found
 * code and rejected input are looked up in turn, with the exit status, output lines, saved cover,
 * not-found list and request log checked after each run. Later runs depend on the files that
 * earlier ones leave behind.
 */
#include "catalogue/sources/OpenCatalogues.h"
#include "core/TextIds.h"
#include "core/Texts.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Pictures.h"
#include "support/Program.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

class TestLookupCommand : public QObject {
    Q_OBJECT
private slots:
    void lookUpFromTheCommandLine();
};

namespace {
QByteArray fixture(const QString& name) {
    return TestFiles::read(QString(FIXTURES_DIR) + "/open/" + name);
}

// Unlike the chain test's version, this always adds ?, so it only matches addresses that have a
// query.
QString target(const QUrl& url) {
    return url.path(QUrl::FullyEncoded) + "?" + url.query(QUrl::FullyEncoded);
}
} // namespace

void TestLookupCommand::lookUpFromTheCommandLine() {
    HttpServer server;
    QTemporaryDir root;
    const QString dir = root.path() + "/Pretalis";
    // Every run gets --data-dir first, so all commands share the directory that init created.
    const auto run = [&](const QStringList& arguments) {
        return TestProgram::run(QStringList{"--data-dir", dir} + arguments);
    };
    QCOMPARE(run({"init"}).status, 0);
    // The catalogues are asked here; BnF is switched off.
    QByteArray ini = TestFiles::read(dir + "/fichier.ini");
    // The sections are appended with CRLF line ends. BnFSRUbool=0 switches BnF off, and the
    // Sources section gives every catalogue, and the cover address, the server's base.
    ini += "[BnFSRUbool]\r\nBnFSRUbool=0\r\n[Sources]\r\nBnf=" + server.base().toUtf8() +
           "\r\nOpenLibrary=" + server.base().toUtf8() +
           "\r\nGoogleBooks=" + server.base().toUtf8() +
           "\r\nCouvertures=" + server.base().toUtf8() + "\r\n";
    QVERIFY(TestFiles::write(dir + "/fichier.ini", ini));

    const QByteArray cover = TestPictures::jpeg();

    // Open Library is routed only for this code and its ISBN-10, so the typed hyphens must be
    // removed for the request to match.
    const SourceRequest known{"9782352881216", "2352881218"};
    server.route(
        target(OpenCatalogues::OpenLibrary::address(server.base(), known)),
        {200, fixture("ol-found.json").replace("https://covers.example", server.base().toUtf8())});
    server.route("/b/id/1-L.jpg", {200, cover});
    // Typed with hyphens, as on the back of the book.
    TestProgram::Run r = run({"lookup", "978-2-35-288121-6"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QString("Source : OpenLibrary"));
    QCOMPARE(lines.value(1), QString("Titre : Le jardin d'hiver : roman"));
    QVERIFY(lines.contains("Isbn 13 : 9782352881216"));
    QVERIFY(lines.contains("Isbn 10 : 2352881218"));
    QVERIFY(lines.contains("Nom Image : OpenLibrary"));
    // The cover line is expected as the fourteenth line of output, with a path relative to the
    // data directory.
    QCOMPARE(lines.value(13), QString("Couverture : livres/Jaquettes/9782352881216.jpg"));
    QCOMPARE(TestFiles::read(dir + "/livres/Jaquettes/9782352881216.jpg"), cover);
    // BnF is switched off in the settings and so is never asked.
    QVERIFY(!server.log().contains(target(OpenCatalogues::Bnf::address(server.base(), known))));

    // One source only, whatever its switch; an existing cover is kept.
    QVERIFY(TestFiles::write(dir + "/livres/Jaquettes/9782036012349.jpg", cover));
    const SourceRequest bnf{"9782036012349", "2036012345"};
    server.route(target(OpenCatalogues::Bnf::address(server.base(), bnf)),
                 {200, fixture("bnf-found.xml")});
    server.clearLog();
    // --source bnf asks BnF despite its switch. Because the cover file already exists it is not
    // fetched again, which leaves exactly one request.
    r = run({"lookup", "9782036012349", "--source", "bnf"});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith("Source : Bnf\n"));
    QCOMPARE(server.log().size(), 1); // no other source, no cover fetched again

    // Not found: told on stderr and set aside.
    r = run({"lookup", "9780000000002"});
    // A code that is not found ends with status 1.
    QCOMPARE(r.status, 1);
    Texts texts;
    texts.load(dir + "/Languages/francais.txt");
    QVERIFY2(r.err.contains(texts.b(B5)), qPrintable(r.err));
    QCOMPARE(TestFiles::read(dir + "/Isbn_non_trouves.csv"), QByteArray("9780000000002\r\n"));

    // Codes the scan would not look up, and an unknown source.
    QCOMPARE(run({"lookup", "12345"}).status, 2);
    QCOMPARE(run({"lookup", "97820706X2758"}).status, 2);
    QCOMPARE(run({"lookup", "9782036012349", "--source", "Nulle"}).status, 2);
    QVERIFY(!QFileInfo::exists(dir + "/Isbn_non_trouves.csv.tmp"));
}

PRETALIS_TEST(TestLookupCommand)
#include "tst_LookupCommand.moc"

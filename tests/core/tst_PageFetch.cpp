/*
 * Exercises page fetching against a local HttpServer. PageContract::decode turns bytes and a
 * Content-Type into text. Transfer::fetch gets a result that PageLoader::fromResult turns into a
 * Page. PageFetcher works out sites and links, picks free file names and downloads covers and
 * pictures asynchronously, while CaptureFiles writes a Page and browser captures into the folders
 * an AppPaths names. The asynchronous cases give PageFetcher a QObject context and a callback that
 * sets a done flag, and QTRY_VERIFY runs the event loop until it is set, failing on time-out if
 * the callback never fires.
 */
#include "core/AppPaths.h"
#include "core/CaptureFiles.h"
#include "core/PageFetcher.h"
#include "core/PageLoader.h"
#include "core/TextFile.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Pictures.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestPageFetch : public QObject {
    Q_OBJECT
private slots:
    void decoding_data();
    void decoding();
    void visibleTextAndHtml();
    void errorPages();
    void sitesAndLinks_data();
    void sitesAndLinks();
    void freeNames();
    void coverDownloads_data();
    void coverDownloads();
    void captureFiles();
    void titleSearchPictures_data();
    void titleSearchPictures();
};

namespace {
// Reads a named file from the folder given by the FIXTURES_DIR macro; the page cases share
// page.html through it.
QByteArray fixture(const QString& name) {
    return TestFiles::read(QString(FIXTURES_DIR) + "/" + name);
}

} // namespace

// Each row gives raw bytes, a Content-Type header and the text decode must return. Together the
// rows fix the precedence: a charset in the header wins over a meta tag, a meta tag is used when
// the header names none, valid UTF-8 decodes as UTF-8, and bytes that are not valid UTF-8 with no
// charset anywhere still come out as the accented text through a single-byte encoding.
void TestPageFetch::decoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8, no charset")
        << QByteArray("<p>\xc3\xa9t\xc3\xa9</p>") << "text/html" << QString::fromUtf8("<p>été</p>");
    // The 0x80 byte must become the euro sign, which sets Windows-1252 apart from ISO-8859-1 where
    // that byte is a control code.
    QTest::newRow("Windows-1252 by meta")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=windows-1252\"><p>\xe9t\xe9 \x80</p>")
        << "text/html"
        << QString::fromUtf8("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                             "charset=windows-1252\"><p>été €</p>");
    // The meta tag claims UTF-8, but the header's ISO-8859-1 is used, so the lone 0xE9 byte
    // becomes é and not an invalid sequence.
    QTest::newRow("header over meta")
        << QByteArray("<meta charset=\"utf-8\"><p>\xe9</p>") << "text/html; charset=ISO-8859-1"
        << QString::fromUtf8("<meta charset=\"utf-8\"><p>é</p>");
    QTest::newRow("not UTF-8, nothing said")
        << QByteArray("<p>\xe9t\xe9</p>") << "" << QString::fromUtf8("<p>été</p>");
}

void TestPageFetch::decoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, contentType);
    QFETCH(QString, text);
    QCOMPARE(PageContract::decode(bytes, contentType), text);
}

// Fetches the fixture page through a real transfer and checks the three views a Page keeps. The
// title is plain text. The visible text puts CRLF between blocks and a tab between table cells,
// and runs of blanks collapse: the raw heading with three spaces reads with one.
void TestPageFetch::visibleTextAndHtml() {
    HttpServer server;
    server.route("/livre", {200, fixture("page.html")});
    Transfer transfer;
    const Page page = PageLoader::fromResult(transfer.fetch(QUrl(server.base() + "/livre"), {}));
    QVERIFY(page.ok);
    QCOMPARE(page.title, QString("Le Petit Prince & co"));
    QCOMPARE(page.text.toUtf8(),
             QString::fromUtf8("Le Petit Prince\r\nAuteur : Saint-Exupéry\r\nÉditeur : "
                               "Gallimard\r\n120 pages\r\nPrix\t8,50 €\r\nEAN\t9782070612758\r\n"
                               "Un\r\nDeux\r\nReliure broché")
                 .toUtf8());
    // The body as it was written, markers and entities included.
    QVERIFY(page.html.startsWith("<h1>Le   Petit Prince</h1>"));
    QVERIFY(page.html.contains("Auteur&nbsp;: Saint-Exup"));
    QVERIFY(page.html.contains("<LI><B>Reliure</B>"));
    // html holds only what is inside the body, without the body tag itself.
    QVERIFY(!page.html.contains("<body"));
    // With no redirect the final URL is the one asked for.
    QCOMPARE(page.finalUrl.toString(), server.base() + "/livre");
}

// A 404 still yields a Page, with ok false and the status kept. Its title becomes HTTP followed by
// the status, while its text stays the visible body text.
void TestPageFetch::errorPages() {
    HttpServer server;
    server.route("/gone", {404, "<html><body>ERREUR 404</body></html>"});
    Transfer transfer;
    const Page page = PageLoader::fromResult(transfer.fetch(QUrl(server.base() + "/gone"), {}));
    QVERIFY(!page.ok);
    QCOMPARE(page.status, 404);
    QCOMPARE(page.title, QString("HTTP 404"));
    QCOMPARE(page.text, QString("ERREUR 404"));
}

void TestPageFetch::sitesAndLinks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");
    const QString page = "<IMG SRC=\"../img/x.jpg\"><img src=\"./x.jpg\"> <img src=\" x.jpg \">"
                         "<img src=\"HTTP://autre.fr/Y.JPG\">";
    const QStringList links = {"http://site.fr/a/img/x.jpg", "http://site.fr/a/b/x.jpg",
                               "http://site.fr/a/b/x.jpg", "http://autre.fr/y.jpg"};
    QTest::newRow("a page") << " http://site.fr/a/b/page.html "
                            << "http://site.fr/a/b/" << page << links;
    QTest::newRow("a folder") << "http://site.fr/a/b/"
                              << "http://site.fr/a/b/" << page << links;
    // A string with no slash is returned as its own site, and an empty page gives no links.
    QTest::newRow("no slash") << "site"
                              << "site"
                              << "" << QStringList();
}

void TestPageFetch::sitesAndLinks() {
    QFETCH(QString, url);
    QFETCH(QString, site);
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QCOMPARE(PageFetcher::site(url), site);
    // links is given the computed site, so a wrong site also shows here as wrong links.
    QCOMPARE(PageFetcher::links(page, PageFetcher::site(url)), links);
}

// freeName returns the path itself while nothing is there. Otherwise it inserts (n) before the
// extension, skipping every number already taken: with a.jpg and a(1).jpg present it gives
// a(2).jpg.
void TestPageFetch::freeNames() {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.jpg");
    QCOMPARE(PageFetcher::freeName(a), a);
    QVERIFY(TestFiles::write(a));
    QVERIFY(TestFiles::write(dir.filePath("a(1).jpg")));
    QCOMPARE(PageFetcher::freeName(a), dir.filePath("a(2).jpg"));
}

// kept says whether downloadCover keeps the body as the cover. From a 200, 1500 bytes is kept and
// 1499 is not, so the bound is exactly 1500. A large 404 page and a large body that is no picture
// are both refused, so size alone does not decide.
void TestPageFetch::coverDownloads_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("kept");
    QTest::newRow("900 bytes") << 200 << TestPictures::jpeg(8, 900) << false;
    QTest::newRow("1499 bytes") << 200 << TestPictures::jpeg(8, 1499) << false;
    QTest::newRow("1500 bytes") << 200 << TestPictures::jpeg(8, 1500) << true;
    // 2987 filler bytes plus the 13 bytes of the two tags make 3000.
    QTest::newRow("3000-byte 404 page")
        << 404 << QByteArray("<html>") + QByteArray(2987, 'x') + "</html>" << false;
    QTest::newRow("3000 bytes of HTML") << 200 << QByteArray(3000, 'h') << false;
}

// An older cover is written first, so each row also shows what a refused download does to an
// existing file. The file is removed, and no temporary or numbered file is left in the folder. A
// kept download replaces the file with the body byte for byte.
void TestPageFetch::coverDownloads() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, kept);
    HttpServer server;
    server.route("/c.jpg", {status, body});
    QTemporaryDir dir;
    const QString file = dir.filePath("9782070612758.jpg");
    QVERIFY(TestFiles::write(file, "an older cover"));
    Transfer transfer;
    QObject context;
    // result starts as the opposite of the expected answer, so a callback that never sets it
    // cannot pass by chance.
    bool done = false, result = !kept;
    PageFetcher::downloadCover(transfer, QUrl(server.base() + "/c.jpg"), file, {}, &context,
                               [&](bool k, const Transfer::Result&) {
                                   result = k;
                                   done = true;
                               });
    QTRY_VERIFY(done);
    QCOMPARE(result, kept);
    QCOMPARE(QFileInfo::exists(file), kept);
    if (kept)
        QCOMPARE(TestFiles::read(file), body);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             kept ? QStringList{"9782070612758.jpg"} : QStringList());

    // A transfer that fails leaves the cover as it was.
    QVERIFY(TestFiles::write(file, "an older cover"));
    done = false;
    // Nothing answers on port 1 of the loopback address, so the transfer itself fails; unlike a
    // refused body, this leaves the older cover in place.
    PageFetcher::downloadCover(transfer, QUrl("http://127.0.0.1:1/c.jpg"), file, {}, &context,
                               [&](bool k, const Transfer::Result&) {
                                   result = k;
                                   done = true;
                               });
    QTRY_VERIFY(done);
    QVERIFY(!result);
    QCOMPARE(TestFiles::read(file), QByteArray("an older cover"));
}

// CaptureFiles writes into the AppPaths root. page gives dialogue_Title.txt with the title and
// dialogue_InnerHTML.txt with the visible text, each ending in CRLF and with accented letters as
// single bytes.
void TestPageFetch::captureFiles() {
    QTemporaryDir dir;
    AppPaths paths(dir.path());
    // PageContract::read builds a Page straight from HTML text, with no transfer.
    const Page page = PageContract::read(QString::fromUtf8(fixture("page.html")));
    QVERIFY(CaptureFiles::page(paths, page));
    QCOMPARE(TestFiles::read(dir.filePath("dialogue_Title.txt")),
             QByteArray("Le Petit Prince & co\r\n"));
    QVERIFY(TestFiles::read(dir.filePath("dialogue_InnerHTML.txt"))
                .startsWith("Le Petit Prince\r\nAuteur : Saint-Exup\xe9ry\r\n"));
    // The browser capture's .Html is the page capture's .html, as on Windows.
    QVERIFY(CaptureFiles::browser(paths, "<html>\n<p>\xc3\xa9</p></html>",
                                  QUrl("https://site.fr/livre?x=1")));
    QCOMPARE(QDir(dir.path()).entryList({"dialogue_InnerHTML.*"}, QDir::Files),
             (QStringList{"dialogue_InnerHTML.html", "dialogue_InnerHTML.txt"}));
    QCOMPARE(TestFiles::read(dir.filePath("dialogue_InnerHTML.html")),
             QByteArray("<html>\r\n<p>\xe9</p></html>\r\n"));
    QCOMPARE(TestFiles::read(dir.filePath("Title.txt")),
             QByteArray("https://site.fr/livre?x=1\r\n"));
    // titleSearch writes its HTML into its own capture file, again with a final CRLF.
    QVERIFY(CaptureFiles::titleSearch(paths, "<p>x</p>"));
    QCOMPARE(TestFiles::read(dir.filePath("ImageAmazon_InnerHTML.txt")),
             QByteArray("<p>x</p>\r\n"));
}

// accesIE picks the path. When it is off, the picture is only decoded into memory and no file is
// made. When it is on, the picture goes through a cover download into the given file, and an https
// address is dropped before any request, so nothing is shown and no file appears.
void TestPageFetch::titleSearchPictures_data() {
    QTest::addColumn<bool>("accesIE");
    QTest::addColumn<bool>("secure"); // an https address (made from the http one)
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("file");
    QTest::newRow("into memory") << false << false << true << false;
    QTest::newRow("AccesIE: a cover download") << true << false << true << true;
    QTest::newRow("AccesIE: https dropped") << true << true << false << false;
}

void TestPageFetch::titleSearchPictures() {
    QFETCH(bool, accesIE);
    QFETCH(bool, secure);
    QFETCH(bool, shown);
    QFETCH(bool, file);
    HttpServer server;
    server.route("/p.jpg", {200, TestPictures::jpeg(8, 2000)});
    QTemporaryDir dir;
    Transfer transfer;
    QObject context;
    QString address = server.base() + "/p.jpg";
    if (secure)
        address.replace("http://", "https://");
    bool done = false;
    QImage picture;
    PageFetcher::fetchPicture(transfer, QUrl(address), accesIE, dir.filePath("p.jpg"), {}, &context,
                              [&](const QImage& p) {
                                  picture = p;
                                  done = true;
                              });
    QTRY_VERIFY(done);
    QCOMPARE(!picture.isNull(), shown);
    QCOMPARE(QFileInfo::exists(dir.filePath("p.jpg")), file);
    // One request for the http rows and none for the https row, which shows the https address
    // never reached the network.
    QCOMPARE(server.log().size(), secure ? 0 : 1);
}

PRETALIS_TEST(TestPageFetch)
#include "tst_PageFetch.moc"

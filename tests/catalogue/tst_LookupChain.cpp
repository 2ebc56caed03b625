/*
 * Drives LookupChain against a local HttpServer whose address every catalogue is given. The Chain
 * fixture points each source at that server, computes the exact request target each catalogue will
 * send, and switches sources on or off. Each test routes fixtures to those targets and runs one or
 * more look-ups. It then checks the server's request log for which sources were asked and in what
 * order, along with the Answer, the prompter's messages and the not-found list. Stop and cancel
 * are tested with a delayed route, so a request is still pending when they are called.
 */
#include "catalogue/Codes.h"
#include "catalogue/LookupChain.h"
#include "catalogue/sources/OpenCatalogues.h"
#include "core/TextIds.h"
#include "support/Files.h"
#include "support/HttpServer.h"
#include "support/Pictures.h"
#include "support/TestLibrary.h"
#include "support/TestRegistry.h"

#include <QtTest>

class TestLookupChain : public QObject {
    Q_OBJECT
private slots:
    void sourcesAskedInOrder_data();
    void sourcesAskedInOrder();
    void eachCatalogueThroughTheServer_data();
    void eachCatalogueThroughTheServer();
    void notFoundHandling();
    void answerWithoutTitleIsNotTheBook_data();
    void answerWithoutTitleIsNotTheBook();
    void codes979AskedByTheirIsbn13();
    void stopDuringASlowSource();
    void cancelIsSilent();
};

namespace {
// The default code of Chain; the shop request further down shows its ISBN-10 is 2036012345.
const char* Code = "9782036012349";
// The code of the Open Library fixture, whose record carries its ISBN-10.
const char* OpenLibraryCode = "9782352881216";

QByteArray fixture(const QString& name) {
    return TestFiles::read(QString(FIXTURES_DIR) + "/open/" + name);
}

// The target a server sees for `url`.
QString target(const QUrl& url) {
    // Both parts are fully encoded so the result matches the server's log. The ? is added only
    // when there is a query.
    const QString query = url.query(QUrl::FullyEncoded);
    return url.path(QUrl::FullyEncoded) + (query.isEmpty() ? QString() : "?" + query);
}

// TestLibrary is built first as the base and provides library, paths and prompter; LookupChain
// takes library, so it must follow it.
struct Chain : TestLibrary {
    HttpServer server;
    LookupChain chain{library};
    QString code;
    SourceRequest request;
    QString bnf, openLibrary, google, bnfCover;
    // request pairs the code with its ISBN-10, or with an empty text when none exists. The
    // catalogue address functions are given the same SourceRequest, so bnf, openLibrary, google
    // and bnfCover are the exact targets the chain will ask for.
    explicit Chain(const QString& asked = Code)
        : code(asked), request{asked, Codes::isbn13To10(asked).value_or(QString())} {
        library.texts().load(paths.path("Languages/francais.txt"));
        Settings& s = library.settings();
        for (const char* name : {"Bnf", "OpenLibrary", "GoogleBooks", "Couvertures"})
            s.sourceAddresses.insert(name, server.base());
        s.pageSeconds = 3;
        bnf = target(OpenCatalogues::Bnf::address(server.base(), request));
        openLibrary = target(OpenCatalogues::OpenLibrary::address(server.base(), request));
        google = target(OpenCatalogues::GoogleBooks::address(server.base(), request, {}));
        bnfCover = target(OpenCatalogues::Bnf::coverAddress(server.base(), request));
    }
    // Each switch is a setting key ending in bool; a source switched off is never asked.
    void switches(bool bnfOn, bool openLibraryOn, bool googleOn) {
        Settings& s = library.settings();
        s.setSource("BnFSRUbool", bnfOn);
        s.setSource("OpenLibrarybool", openLibraryOn);
        s.setSource("GoogleBooksbool", googleOn);
    }
    BookLookup::Answer ask() { return ask(code); }
    // The answer arrives through the callback once the event loop runs, and qWaitFor spins that
    // loop for up to 10 s. On timeout a default Answer is returned after a warning, so the checks
    // that follow fail instead of hanging.
    BookLookup::Answer ask(const QString& code) {
        BookLookup::Answer answer;
        bool done = false;
        chain.find({BookLookup::Kind::Book, code, {}}, [&](const BookLookup::Answer& a) {
            answer = a;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qWarning("the look-up did not end");
        return answer;
    }
    // The not-found list, compared as raw bytes with CRLF line ends.
    QByteArray setAside() { return TestFiles::read(paths.path("Isbn_non_trouves.csv")); }
};
} // namespace

// Sources are asked in the order BnF, Open Library, Google Books, skipping any that are switched
// off, and the chain stops at the first one that finds the book. The label column is the source
// name the book's images field must hold.
void TestLookupChain::sourcesAskedInOrder_data() {
    QTest::addColumn<QList<bool>>("on"); // BnF, Open Library, Google Books
    QTest::addColumn<QString>("finder"); // the source whose answer is the book
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("label");
    QTest::newRow("all on, none knows it")
        << QList<bool>{true, true, true} << "" << QStringList{"bnf", "ol", "google"} << "";
    QTest::newRow("the first found stops it")
        << QList<bool>{true, true, true} << "ol" << QStringList{"bnf", "ol"} << "OpenLibrary";
    QTest::newRow("switched off, not asked") << QList<bool>{false, true, true} << "google"
                                             << QStringList{"ol", "google"} << "GoogleBooks";
    QTest::newRow("all off") << QList<bool>{false, false, false} << "" << QStringList() << "";
}

void TestLookupChain::sourcesAskedInOrder() {
    QFETCH(QList<bool>, on);
    QFETCH(QString, finder);
    QFETCH(QStringList, asked);
    QFETCH(QString, label);
    // The Open Library fixture answers only for its own code, so the row where Open Library finds
    // the book asks with OpenLibraryCode.
    Chain t(finder == "ol" ? OpenLibraryCode : Code);
    t.switches(on[0], on[1], on[2]);
    const QHash<QString, QString> targets = {
        {"bnf", t.bnf}, {"ol", t.openLibrary}, {"google", t.google}};
    // BnF never finds the book. Open Library gets an empty JSON object and Google its none
    // fixture, unless the row names them as the finder.
    t.server.route(t.bnf, {200, fixture("bnf-none.xml")});
    t.server.route(t.openLibrary,
                   {200, finder == "ol" ? fixture("ol-found.json") : QByteArray("{}")});
    t.server.route(t.google, {200, finder == "google" ? fixture("google-found.json")
                                                      : fixture("google-none.json")});
    const BookLookup::Answer a = t.ask();
    QStringList expected;
    for (const QString& name : asked)
        expected << targets.value(name);
    QStringList pages = t.server.log();
    // Cover downloads (.jpg files and Open Library's /b/ paths) are removed so that only catalogue
    // queries are compared.
    pages.removeIf([](const QString& p) { return p.contains(".jpg") || p.startsWith("/b/"); });
    QCOMPARE(pages, expected);
    QCOMPARE(a.found, !finder.isEmpty());
    QCOMPARE(a.book.images, label);
    // A code is set aside exactly when no source found it.
    QCOMPARE(t.setAside().isEmpty(), !finder.isEmpty());
}

void TestLookupChain::eachCatalogueThroughTheServer_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("BnF") << "bnf";
    QTest::newRow("Open Library") << "ol";
    QTest::newRow("Google Books") << "google";
}

// Only one source is switched on per row. The fixtures' cover addresses are rewritten to point at
// the server, so the cover download succeeds and is saved under livres/Jaquettes, named by the
// code.
void TestLookupChain::eachCatalogueThroughTheServer() {
    QFETCH(QString, source);
    Chain t(source == "ol" ? OpenLibraryCode : Code);
    t.switches(source == "bnf", source == "ol", source == "google");
    const QByteArray cover = TestPictures::jpeg();
    QVERIFY(cover.size() >= 1500);
    // The covers the records name are served here.
    t.server.route(t.bnf, {200, fixture("bnf-found.xml")});
    t.server.route(t.bnfCover, {200, cover});
    t.server.route(
        t.openLibrary,
        {200,
         fixture("ol-found.json").replace("https://covers.example", t.server.base().toUtf8())});
    t.server.route("/b/id/1-L.jpg", {200, cover});
    t.server.route(
        t.google,
        {200,
         fixture("google-found.json").replace("http://books.example", t.server.base().toUtf8())});
    t.server.route("/content?id=aaaa&zoom=1", {200, cover});
    const BookLookup::Answer a = t.ask();
    QVERIFY(a.found);
    QVERIFY(a.coverFound);
    QCOMPARE(TestFiles::read(t.paths.path(QString("livres/Jaquettes/%1.jpg").arg(t.code))), cover);
    QVERIFY(a.book.title.startsWith(QString::fromUtf8("Le jardin d'hiver")));
    QVERIFY(!a.book.author.isEmpty());
    // foundBy is compared in lower case against the source's name.
    QCOMPARE(t.chain.foundBy().toLower(), source == "bnf"  ? "bnf"
                                          : source == "ol" ? "openlibrary"
                                                           : "googlebooks");
    QVERIFY(t.setAside().isEmpty());
    // A book that is found shows nothing through the prompter.
    QVERIFY(t.prompter.texts().isEmpty());
}

// A miss gives message B5 with caption B4 and appends the code, followed by CRLF, to the not-found
// list.
void TestLookupChain::notFoundHandling() {
    Chain t;
    t.switches(true, false, false);
    t.server.route(t.bnf, {404, "<html>ERREUR 404 " + fixture("bnf-found.xml") + "</html>"});
    // An error page is never a book, whatever it holds.
    BookLookup::Answer a = t.ask();
    QVERIFY(!a.found && !a.askTitle);
    QCOMPARE(t.prompter.messages().last().text, t.library.texts().b(B5));
    QCOMPARE(t.prompter.messages().last().caption, t.library.texts().b(B4));
    QCOMPARE(t.setAside(), QByteArray("9782036012349\r\n"));
    // A code of the school publisher asks for its title to be typed.
    t.switches(false, false, false);
    // With every source switched off no request is made, yet this code still ends with askTitle
    // set and message B3.
    a = t.ask("9782211011111");
    QVERIFY(!a.found && a.askTitle);
    QCOMPARE(t.prompter.messages().last().text, t.library.texts().b(B3));
    // It asks for the title to be typed (the panel puts the cursor there), not for a search by
    // title that this desk does not offer.
    QVERIFY(t.library.texts().b(B3).contains("tapez son titre"));
    QVERIFY(!t.library.texts().b(B3).contains("cherchez"));
    QCOMPARE(t.setAside(), QByteArray("9782036012349\r\n9782211011111\r\n"));
    // Tried again (a stalled source, a list run twice): told again, set aside once.
    a = t.ask("9782211011111");
    // Three messages in all (B5, B3 and B3 again), but the list gets no second line for the same
    // code.
    QCOMPARE(t.prompter.messages().size(), 3);
    QCOMPARE(t.setAside(), QByteArray("9782036012349\r\n9782211011111\r\n"));
}

void TestLookupChain::answerWithoutTitleIsNotTheBook_data() {
    QTest::addColumn<bool>("bnfFirst");
    QTest::newRow("BnF record without 200$a") << true;
    QTest::newRow("Open Library record without title") << false;
}

// A BnF record stripped of its title subfield, or an Open Library record with authors but no
// title, must count as not found, so the chain moves on to the next source.
void TestLookupChain::answerWithoutTitleIsNotTheBook() {
    QFETCH(bool, bnfFirst);
    Chain t(OpenLibraryCode);
    t.switches(bnfFirst, true, false);
    QByteArray bnf = fixture("bnf-found.xml");
    bnf.replace("<mxc:subfield code=\"a\">&#152;Le &#156;jardin d'hiver</mxc:subfield>", "");
    t.server.route(t.bnf, {200, bnf});
    const QByteArray untitled = R"({"ISBN:9782352881216": {"authors": [{"name": "Marie Lenoir"}],)"
                                R"( "identifiers": {"isbn_13": ["9782352881216"]}}})";
    t.server.route(t.openLibrary, {200, bnfFirst ? QByteArray("{}") : untitled});
    const BookLookup::Answer a = t.ask();
    QVERIFY(!a.found);
    QCOMPARE(t.server.log().size(), bnfFirst ? 2 : 1); // the next source was asked
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().b(B5)});
    QCOMPARE(t.setAside(), QByteArray(OpenLibraryCode) + "\r\n");
}

namespace {
// A shop that is asked by ISBN-10 only.
class Isbn10Shop : public BookSource {
public:
    // needsIsbn10 makes the chain skip this source when the request has no ISBN-10; parse always
    // returns a default SourceResult.
    explicit Isbn10Shop(QString base) : m_base(std::move(base)) {}
    QString name() const override { return "Isbn10Shop"; }
    QString switchKey() const override { return {}; }
    QString label() const override { return "Isbn10Shop"; }
    bool needsIsbn10() const override { return true; }
    // The ISBN-10 is the last path segment, so each request shows in the log as /isbn10/ followed
    // by that ISBN-10.
    QUrl address(const Settings&, const SourceRequest& r) const override {
        return QUrl(m_base + "/isbn10/" + r.isbn10);
    }
    SourceResult parse(const QByteArray&, const SourceRequest&) const override { return {}; }

private:
    QString m_base;
};
} // namespace

void TestLookupChain::codes979AskedByTheirIsbn13() {
    const QString code = "9791090636019";
    Chain t(code);
    // useOnly replaces the chain's sources with these three, asked in this order.
    std::vector<std::unique_ptr<BookSource>> sources;
    sources.push_back(std::make_unique<Isbn10Shop>(t.server.base()));
    sources.push_back(makeSource("OpenLibrary"));
    sources.push_back(makeSource("Bnf"));
    t.chain.useOnly(std::move(sources));
    // The BnF target is built with an empty ISBN-10, which is what the chain must send for a 979
    // code even though isbn13To10 would produce one. The check against %20or%20 confirms that the
    // query holds a single ISBN.
    const QString bnf = target(OpenCatalogues::Bnf::address(t.server.base(), {code, ""}));
    t.server.route(bnf, {200, fixture("bnf-fallbacks.xml")});
    const BookLookup::Answer a = t.ask();
    QVERIFY(a.found);
    QCOMPARE(a.book.title, QString("Cahier de sciences"));
    // No ISBN-10 for a "979" code: the shop is skipped, the catalogues get the ISBN-13 alone.
    QStringList pages = t.server.log();
    pages.removeIf([](const QString& p) { return p.startsWith("/b/"); }); // the cover
    // Open Library is asked before BnF, following the useOnly order, and the shop is not asked at
    // all.
    QCOMPARE(pages, (QStringList{t.openLibrary, bnf}));
    QVERIFY(!bnf.contains("%20or%20"));
    QVERIFY(t.setAside().isEmpty());
    // A "978" code goes to the shop by its ISBN-10.
    t.ask("9782036012349");
    // Weights 10 down to 2 over 203601234 sum to 116, the remainder is 6, and 11 − 6 gives the
    // check digit 5.
    QVERIFY(t.server.log().contains("/isbn10/2036012345"));
}

// BnF answers only after 5 s, and stop is called as soon as its request is logged. The callback
// must still arrive within 2 s, well before that delay ends, as a not-found answer. No later
// source may be asked, and the code must be set aside.
void TestLookupChain::stopDuringASlowSource() {
    Chain t;
    t.switches(true, true, true);
    HttpServer::Route slow(200, fixture("bnf-found.xml"));
    slow.delayMs = 5000;
    t.server.route(t.bnf, slow);
    BookLookup::Answer answer;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    t.chain.find({BookLookup::Kind::Book, Code, {}}, [&](const BookLookup::Answer& a) {
        answer = a;
        done = true;
    });
    QTRY_COMPARE(t.server.log().size(), 1);
    t.chain.stop();
    QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
    QVERIFY(clock.elapsed() < 3000);
    QVERIFY(!answer.found);
    QCOMPARE(t.server.log(), QStringList{t.bnf}); // no later source
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().b(B5)});
    QCOMPARE(t.setAside(), QByteArray("9782036012349\r\n"));
}

// Unlike stop, cancel ends the look-up without calling its callback, showing a message or setting
// the code aside. The later qWait runs the event loop so that a late callback would be caught.
void TestLookupChain::cancelIsSilent() {
    Chain t;
    t.switches(true, false, false);
    HttpServer::Route slow(200, fixture("bnf-found.xml"));
    slow.delayMs = 5000;
    t.server.route(t.bnf, slow);
    bool done = false;
    t.chain.find({BookLookup::Kind::Book, Code, {}},
                 [&](const BookLookup::Answer&) { done = true; });
    QTRY_COMPARE(t.server.log().size(), 1);
    t.chain.cancel();
    QVERIFY(!t.chain.running());
    // The next look-up is not disturbed by what the cancelled one still receives.
    t.switches(false, true, false);
    const BookLookup::Answer a = t.ask("9782253004226");
    QVERIFY(!a.found);
    QTest::qWait(300);
    QVERIFY(!done);
    QCOMPARE(t.prompter.texts(), QStringList{t.library.texts().b(B5)}); // only the new one's
    QCOMPARE(t.setAside(), QByteArray("9782253004226\r\n"));
}

PRETALIS_TEST(TestLookupChain)
#include "tst_LookupChain.moc"

/*
 * Data-driven tests for three open catalogue sources: BnF SRU UNIMARC XML, Open Library JSON and
 * Google Books JSON. Each source has a parse function and an address builder. parse_data builds
 * rows of a source, page bytes, request and eight expected fields, where an empty list means not
 * found. parse() dispatches through parseWith and compares the result. Rows cover fixture files,
 * edited copies of good pages, type mismatches, seeded random bytes and a page-size cap.
 * addresses_data checks the fully encoded URLs that each builder makes from a base, a request and
 * a key.
 */
#include "catalogue/sources/OpenCatalogues.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace OpenCatalogues;

// Needed so SourceRequest can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(SourceRequest)

class TestOpenCatalogues : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void addresses_data();
    void addresses();
};

namespace {
// Stored in the data table as int. parseWith maps it back, and any value other than the first two
// goes to Google Books.
enum Source { FromBnf, FromOpenLibrary, FromGoogle };

// ISBN-13 and ISBN-10 of the same book.
const SourceRequest kBook{"9782352881216", "2352881218"};
const SourceRequest kOtherBook{"9782036012349", "2036012345"};
// A 979 ISBN has no ISBN-10 form, so that part is empty.
const SourceRequest k979{"9791090636019", ""};

QByteArray fixture(const QString& name) {
    // A missing fixture aborts the whole run with qFatal. It would otherwise read as an ordinary
    // "not found" row.
    QFile file(QStringLiteral(FIXTURES_DIR "/open/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QByteArray randomBytes(quint32 seed, int size) {
    // Seeded, so each random row gives the same bytes on every run. bounded(256) covers byte
    // values 0 to 255.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray padded(QByteArray page, qsizetype size) {
    // Pads with spaces to exactly size bytes and needs size >= page.size(). Trailing whitespace
    // after an XML root or JSON value is still well-formed, so a good page stays parseable.
    page.append(QByteArray(size - page.size(), ' '));
    return page;
}

SourceResult parseWith(int source, const QByteArray& page, const SourceRequest& request) {
    switch (source) {
    case FromBnf:
        return OpenCatalogues::Bnf::parse(page, request);
    case FromOpenLibrary:
        return OpenCatalogues::OpenLibrary::parse(page, request);
    default:
        return OpenCatalogues::GoogleBooks::parse(page, request);
    }
}

// title, author, publisher, date, pages, dewey, summary, cover
QStringList fields(const SourceResult& result) {
    const NewBook& b = result.book;
    // This order must match every expected list. The cover comes from the result, not from the
    // book.
    return {b.title, b.author, b.publisher, b.date, b.pages, b.dewey, b.summary, result.coverUrl};
}

// An empty list marks a row whose parse must report not found with all fields empty.
const QStringList kNotFound;
} // namespace

void TestOpenCatalogues::parse_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<SourceRequest>("request");
    QTest::addColumn<QStringList>("expected"); // empty: not found

    // Strings shared by all three sources. fromUtf8 keeps the accented literals intact.
    const QString jardin = QString::fromUtf8("Le jardin d'hiver : roman");
    const QString preau = QString::fromUtf8("Éditions du Préau");

    // The national library: 214 before 210, 700 before 701, the record's ISBN among several 010.
    const QByteArray bnfFound = fixture("bnf-found.xml");
    const QStringList bnfFields = {
        jardin,
        "Marie Lenoir",
        preau,
        "DL 2021",
        "1 vol. (212 p.)",
        "843.92",
        QString::fromUtf8("Un hiver, une école, un jardin & ses secrets."),
        ""};
    QTest::newRow("bnf: found") << int(FromBnf) << bnfFound << kBook << bnfFields;
    // The record's ISBN-13 alone is enough to match when no ISBN-10 is asked.
    QTest::newRow("bnf: ISBN-10 in the record, none asked")
        << int(FromBnf) << bnfFound << SourceRequest{"9782352881216", ""} << bnfFields;
    QTest::newRow("bnf: fallbacks, 979 code")
        << int(FromBnf) << fixture("bnf-fallbacks.xml") << k979
        << QStringList{"Cahier de sciences", "Collectif", "Atelier vert", "2019", "", "", "", ""};
    // A record without its title is not the book, whatever else it gives.
    const QByteArray titleProper = "<mxc:subfield code=\"a\">&#152;Le &#156;jardin d'hiver"
                                   "</mxc:subfield>";
    // Fails early if the fixture no longer holds this exact subfield. Otherwise the next row's
    // replace would change nothing.
    QVERIFY(bnfFound.contains(titleProper));
    QTest::newRow("bnf: subtitle without a title")
        << int(FromBnf) << QByteArray(bnfFound).replace(titleProper, "") << kBook << kNotFound;
    // Retagging 200 as 299 takes away the whole title field while leaving the rest of the record.
    QTest::newRow("bnf: no field 200")
        << int(FromBnf) << QByteArray(bnfFound).replace("tag=\"200\"", "tag=\"299\"") << kBook
        << kNotFound;
    QTest::newRow("bnf: no record")
        << int(FromBnf) << fixture("bnf-none.xml") << kBook << kNotFound;
    QTest::newRow("bnf: record of another ISBN")
        << int(FromBnf) << fixture("bnf-other.xml") << kBook << kNotFound;
    // The page describes kBook, so asking for another code must not match it: the parser checks
    // the ISBN.
    QTest::newRow("bnf: found page, other code asked")
        << int(FromBnf) << bnfFound << k979 << kNotFound;
    QTest::newRow("bnf: malformed after the record")
        << int(FromBnf) << fixture("bnf-malformed.xml") << kBook << kNotFound;
    // A document type declaration that defines an entity makes the whole page rejected.
    QTest::newRow("bnf: DTD with an entity")
        << int(FromBnf) << fixture("bnf-doctype.xml") << kBook << kNotFound;
    QTest::newRow("bnf: an error page")
        << int(FromBnf) << QByteArray("<html><body>Service indisponible</body></html>") << kBook
        << kNotFound;
    QTest::newRow("bnf: empty") << int(FromBnf) << QByteArray() << kBook << kNotFound;

    // Open Library: large cover before medium, the ISBN found in either identifier list.
    const QByteArray olFound = fixture("ol-found.json");
    // Authors are joined with ", ", and the large cover wins over the medium one.
    const QStringList olFields = {jardin, "Marie Lenoir, Paul Brun",
                                  preau,  "2021",
                                  "212",  "",
                                  "",     "https://covers.example/b/id/1-L.jpg"};
    QTest::newRow("ol: found") << int(FromOpenLibrary) << olFound << kBook << olFields;
    // The large cover is not http(s), so the medium one is taken. Pages given as text come out
    // empty.
    QTest::newRow("ol: no identifiers, a non-http large cover, pages as text")
        << int(FromOpenLibrary) << fixture("ol-noids.json") << k979
        << QStringList{
               "Cahier de sciences", "", "", "", "", "", "", "http://covers.example/b/id/2-M.jpg"};
    QTest::newRow("ol: {}") << int(FromOpenLibrary) << fixture("ol-empty.json") << kBook
                            << kNotFound;
    QTest::newRow("ol: identifiers of another ISBN")
        << int(FromOpenLibrary) << fixture("ol-other.json") << kBook << kNotFound;
    // Open Library keys its answer by "ISBN:<code>", so a page keyed by kBook has no record for
    // kOtherBook.
    QTest::newRow("ol: keyed by another code")
        << int(FromOpenLibrary) << olFound << kOtherBook << kNotFound;
    QTest::newRow("ol: malformed")
        << int(FromOpenLibrary) << fixture("ol-malformed.json") << kBook << kNotFound;
    // A wrong JSON type at any level gives not found, not a partial result.
    QTest::newRow("ol: record is not an object")
        << int(FromOpenLibrary) << QByteArray(R"({"ISBN:9782352881216": "yes"})") << kBook
        << kNotFound;
    QTest::newRow("ol: identifiers are not an object")
        << int(FromOpenLibrary)
        << QByteArray(R"({"ISBN:9782352881216": {"title": "T", "identifiers": ["9782352881216"]}})")
        << kBook << kNotFound;
    QTest::newRow("ol: an array") << int(FromOpenLibrary) << QByteArray("[]") << kBook << kNotFound;

    // Google Books: the first volume naming the code, even when it is not the first item.
    const QByteArray googleFound = fixture("google-found.json");
    const QStringList googleFields = {
        jardin,
        "Marie Lenoir, Paul Brun",
        preau,
        "2021-03-04",
        "212",
        "",
        QString::fromUtf8("Un hiver, une école, un jardin et ses secrets."),
        "http://books.example/content?id=bbbb&zoom=1"};
    // Items are scanned in order until one lists the asked ISBN among its identifiers.
    QTest::newRow("google: second item is the one")
        << int(FromGoogle) << googleFound << kBook << googleFields;
    // A cover URL that is not http(s) is dropped, and other missing fields stay empty.
    QTest::newRow("google: ISBN-10 only, a script cover")
        << int(FromGoogle) << fixture("google-isbn10.json") << kBook
        << QStringList{"Le jardin d'hiver", "", "", "", "", "", "", ""};
    QTest::newRow("google: totalItems 0")
        << int(FromGoogle) << fixture("google-none.json") << kBook << kNotFound;
    QTest::newRow("google: only another ISBN")
        << int(FromGoogle) << fixture("google-other.json") << kBook << kNotFound;
    QTest::newRow("google: found page, 979 code asked")
        << int(FromGoogle) << googleFound << k979 << kNotFound;
    QTest::newRow("google: malformed")
        << int(FromGoogle) << fixture("google-malformed.json") << kBook << kNotFound;
    // A totalItems string instead of a number is treated as a malformed answer.
    QTest::newRow("google: totalItems as text")
        << int(FromGoogle)
        << QByteArray(R"({"totalItems": "1", "items": [{"volumeInfo": {"title": "T",)"
                      R"( "industryIdentifiers": [{"identifier": "9782352881216"}]}}]})")
        << kBook << kNotFound;

    // Every source: random bytes, alone or after the beginning of a good page, and the size cap.
    const struct {
        Source source;
        const char* name;
        QByteArray found;
        QStringList fields;
    } sources[] = {{FromBnf, "bnf", bnfFound, bnfFields},
                   {FromOpenLibrary, "ol", olFound, olFields},
                   {FromGoogle, "google", googleFound, googleFields}};
    // 10 MiB, counted in bytes of the page.
    const qsizetype limit = 10 * 1024 * 1024;
    for (const auto& [source, name, found, foundFields] : sources) {
        // Three seeds per source, 4096 bytes each.
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("%s: random bytes %u", name, seed)
                << int(source) << randomBytes(seed, 4096) << kBook << kNotFound;
        // A good page cut in half then followed by noise must not yield a partial record.
        QTest::addRow("%s: half a page, then random bytes", name)
            << int(source) << found.left(found.size() / 2) + randomBytes(4, 1024) << kBook
            << kNotFound;
        // A page of exactly the limit is still parsed in full.
        QTest::addRow("%s: 10 MB exactly", name)
            << int(source) << padded(found, limit) << kBook << foundFields;
        // One byte over is refused before any parsing, even though the content is the same good
        // page.
        QTest::addRow("%s: over 10 MB", name)
            << int(source) << padded(found, limit + 1) << kBook << kNotFound;
    }
}

void TestOpenCatalogues::parse() {
    QFETCH(int, source);
    QFETCH(QByteArray, page);
    QFETCH(SourceRequest, request);
    QFETCH(QStringList, expected);
    const SourceResult result = parseWith(source, page, request);
    QCOMPARE(result.found, !expected.isEmpty());
    // A not-found result must still give eight empty strings, not leftovers from a partial parse.
    QCOMPARE(fields(result), expected.isEmpty() ? QStringList(8, QString()) : expected);
    // Sources never fill the code or what the entry owns.
    const NewBook& book = result.book;
    QVERIFY(book.code.isEmpty() && book.isbn10.isEmpty() && book.binding.isEmpty() &&
            book.price.isEmpty() && book.images.isEmpty() && book.barcode.isEmpty());
}

void TestOpenCatalogues::addresses_data() {
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("expected");

    // Query pieces shared by the BnF rows. Spaces become %20 and double quotes %22 in the query.
    const QString sru = "/api/SRU?version=1.2&operation=searchRetrieve&query=";
    const QString schema = "&recordSchema=unimarcXchange&maximumRecords=1";
    // For a 978 code the ISBN-10 is ORed into the same query.
    QTest::newRow("bnf: 978 code with its ISBN-10")
        << OpenCatalogues::Bnf::address("https://cat.example.fr", kBook)
        << "https://cat.example.fr" + sru +
               "bib.isbn%20all%20%229782352881216%22%20or%20bib.isbn%20all%20%222352881218%22" +
               schema;
    // A base path is kept, and its trailing slash is dropped before the API path is appended.
    QTest::newRow("bnf: 979 code, base with a path and a final /")
        << OpenCatalogues::Bnf::address("http://proxy.example/bnf/", k979)
        << "http://proxy.example/bnf" + sru + "bib.isbn%20all%20%229791090636019%22" + schema;
    // The ISBN-10 is dropped for a 979 code even when the request supplies one.
    QTest::newRow("bnf: a 979 code never adds an ISBN-10")
        << OpenCatalogues::Bnf::address("https://cat.example.fr", {"9791090636019", "1090636015"})
        << "https://cat.example.fr" + sru + "bib.isbn%20all%20%229791090636019%22" + schema;
    QTest::newRow("bnf: cover")
        << OpenCatalogues::Bnf::coverAddress("https://covers.example/", kBook)
        << "https://covers.example/b/isbn/9782352881216-L.jpg?default=false";
    QTest::newRow("ol") << OpenCatalogues::OpenLibrary::address("https://ol.example", kBook)
                        << "https://ol.example/api/books?bibkeys=ISBN:9782352881216&format=json"
                           "&jscmd=data";
    // The code is percent-encoded as UTF-8: space %20, & %26, = %3D, é %C3%A9, + %2B.
    QTest::newRow("ol: a code needing encoding")
        << OpenCatalogues::OpenLibrary::address("https://ol.example/", {"978 2&x=é+", ""})
        << "https://ol.example/api/books?bibkeys=ISBN:978%202%26x%3D%C3%A9%2B&format=json"
           "&jscmd=data";
    // An empty key adds no key parameter at all.
    QTest::newRow("google: no key")
        << OpenCatalogues::GoogleBooks::address("https://g.example/", kBook, "")
        << "https://g.example/books/v1/volumes?q=isbn:9782352881216";
    // The key is encoded the same way, including '/' as %2F.
    QTest::newRow("google: a key needing encoding")
        << OpenCatalogues::GoogleBooks::address("https://g.example", kBook,
                                                QString::fromUtf8("a b+c/é&d"))
        << "https://g.example/books/v1/volumes?q=isbn:9782352881216&key=a%20b%2Bc%2F%C3%A9%26d";
}

void TestOpenCatalogues::addresses() {
    QFETCH(QUrl, url);
    QFETCH(QString, expected);
    QVERIFY(url.isValid());
    // FullyEncoded compares the exact percent-encoding rather than a decoded form.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
}

PRETALIS_TEST(TestOpenCatalogues)
#include "tst_OpenCatalogues.moc"

/*
 * Builds the request addresses for three open catalogues and reads their answers into a
 * SourceResult, with no network access. Each parse first bounds the page size and checks the
 * answer's shape, then keeps an entry only if one of its ISBNs matches the code asked for
 * (carriesCode). That check also accepts an ISBN-10 that converts to the asked ISBN-13. The SRU
 * answer's UNIMARC records are read into tag and subfield lists by readRecord and mapped by
 * fromMarc, while the two JSON answers are read member by member. Every kept text goes through
 * clean(), and any reading failure gives an empty, not-found result.
 */
#include "catalogue/sources/OpenCatalogues.h"

#include "catalogue/Codes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <cmath>

namespace OpenCatalogues {

namespace {

// An address from a setting, with or without its final "/", the path and the query items. Values
// are encoded in full (":" aside, which a query may hold as it is), so that "+" or "&" in a value
// never reads as a space or a new item.
QUrl makeUrl(const QString& base, const QString& path,
             const QList<QPair<QString, QString>>& items = {}) {
    QString root = Codes::trim(base);
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QUrl url(root + path);
    if (!items.isEmpty()) {
        QStringList pairs;
        for (const auto& [key, value] : items)
            pairs << key + QLatin1Char('=') +
                         QString::fromLatin1(QUrl::toPercentEncoding(value, ":"));
        // StrictMode keeps the query exactly as encoded above: a space in the CQL text stays %20
        // and a quote %22, while ":" in "isbn:…" stays literal. Keys are not encoded, so only
        // plain literal keys belong in `items`.
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    }
    return url;
}

// A value as stored: trimmed, without the C1 control characters UNIMARC uses to mark the words
// a sort skips ("\u0098Le \u009Cjardin"), which would otherwise end up in the title.
QString clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Every code unit from U+0080 to U+009F is dropped; the example above becomes "Le jardin".
    for (const QChar c : text)
        if (c.unicode() < 0x80 || c.unicode() > 0x9F)
            out += c;
    return Codes::trim(out);
}

QString joined(const QString& first, const QString& second) {
    // No separator is added when either part is empty: ("Titre", "") gives "Titre", ("Titre",
    // "Sous-titre") gives "Titre : Sous-titre".
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QStringLiteral(" : ") + second;
}

QString normalizedCode(const QString& text) {
    return Codes::digitFilter(text.toUpper());
}

// Whether an ISBN a record gives (hyphens, blanks and all) is the code asked for.
bool carriesCode(const QString& given, const SourceRequest& r) {
    const QString code = normalizedCode(given);
    const QString isbn13 = normalizedCode(r.isbn13);
    const QString isbn10 = normalizedCode(r.isbn10);
    // An empty given code never matches, even though it would compare equal to the empty ISBN-10
    // of a "979" request.
    if (code.isEmpty())
        return false;
    if (code == isbn13 || code == isbn10)
        return true;
    // A ten-character code is also converted and compared as an ISBN-13, so a record giving only
    // "2070360024" matches a request for "9782070360024" whatever the request's ISBN-10 holds.
    if (code.size() != 10 || isbn13.isEmpty())
        return false;
    const auto asIsbn13 = Codes::isbn10To13(code);
    return asIsbn13 && *asIsbn13 == isbn13;
}

QString keptCover(const QString& url) {
    const QString trimmed = Codes::trim(url);
    if (trimmed.startsWith(QLatin1String("http://")) ||
        trimmed.startsWith(QLatin1String("https://")))
        return trimmed;
    return {};
}

// A page count given as a number; anything else is left out.
QString pageCount(const QJsonValue& value) {
    if (!value.isDouble())
        return {};
    const double pages = value.toDouble();
    // The negated test also rejects NaN. Values below 1, at or above 1e9, or with a fraction give
    // nothing: 312 gives "312", while 312.5 and 0 give empty. The range keeps the cast to qint64
    // exact.
    if (!(pages >= 1 && pages < 1e9) || std::floor(pages) != pages)
        return {};
    return QString::number(static_cast<qint64>(pages));
}

QString names(const QJsonArray& list, const QString& key = {}) {
    QStringList out;
    for (const QJsonValue& value : list) {
        const QString name =
            clean(key.isEmpty() ? value.toString() : value.toObject().value(key).toString());
        if (!name.isEmpty())
            out << name;
    }
    return out.join(QStringLiteral(", "));
}

std::optional<QJsonObject> jsonObject(const QByteArray& page) {
    // The size bound is checked before any parsing; a well-formed document whose top level is an
    // array is also refused.
    if (page.size() > kMaxPageSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(page, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// --- UNIMARC ---

const QString kMarcNamespace = QStringLiteral("info:lc/xmlns/marcxchange-v2");

struct Field {
    QString tag;
    QList<QPair<QString, QString>> subfields; // code, value
};
using Record = QList<Field>;

// Reads the children of the current record element. Only MARC-namespace datafield elements are
// kept, each with its subfields in document order; any other element is skipped whole. It returns
// at the record's end element, so the caller's loop resumes after the record.
Record readRecord(QXmlStreamReader& xml) {
    Record record;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != kMarcNamespace || xml.name() != QLatin1String("datafield")) {
            xml.skipCurrentElement();
            continue;
        }
        Field field{xml.attributes().value(QLatin1String("tag")).toString(), {}};
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() != kMarcNamespace || xml.name() != QLatin1String("subfield")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString code = xml.attributes().value(QLatin1String("code")).toString();
            // SkipChildElements keeps only the subfield's own text. A repeated code is stored
            // again, but subfield() only ever returns the first.
            field.subfields.append(
                {code, xml.readElementText(QXmlStreamReader::SkipChildElements)});
        }
        record.append(field);
    }
    return record;
}

// The first subfield with the code is returned even when it cleans to empty; a later non-empty one
// with the same code is not looked at.
QString subfield(const Field& field, const QString& code) {
    for (const auto& [name, value] : field.subfields)
        if (name == code)
            return clean(value);
    return {};
}

// The first non-empty $code among the fields of the first tag, then of the next ones.
QString firstOf(const Record& record, const QStringList& tags, const QString& code) {
    // Tag order wins over record order: with tags 214 then 210, a 214 holding $c is taken even
    // when a 210 comes earlier in the record.
    for (const QString& tag : tags)
        for (const Field& field : record)
            if (field.tag == tag)
                if (const QString value = subfield(field, code); !value.isEmpty())
                    return value;
    return {};
}

bool recordCarriesCode(const Record& record, const SourceRequest& r) {
    // Only $a of the 010 fields is checked, so a record without an 010 never matches.
    for (const Field& field : record)
        if (field.tag == QLatin1String("010"))
            for (const auto& [code, value] : field.subfields)
                if (code == QLatin1String("a") && carriesCode(value, r))
                    return true;
    return false;
}

QString marcAuthor(const Record& record) {
    for (const QString& tag : {QStringLiteral("700"), QStringLiteral("701")})
        for (const Field& field : record)
            if (field.tag == tag) {
                // Given name ($b) then surname ($a). The trim removes the joining space when one
                // part is missing. A field with both parts empty falls through to the next 700,
                // then to the 701 fields.
                const QString name =
                    Codes::trim(subfield(field, QStringLiteral("b")) + QLatin1Char(' ') +
                                subfield(field, QStringLiteral("a")));
                if (!name.isEmpty())
                    return name;
            }
    return {};
}

SourceResult fromMarc(const Record& record) {
    SourceResult result;
    NewBook& book = result.book;
    // Only the first 200 field is read: when its $a is empty the record is not found, even if a
    // later 200 has a title.
    for (const Field& field : record)
        if (field.tag == QLatin1String("200")) {
            const QString title = subfield(field, QStringLiteral("a"));
            // A record without its title proper (a subtitle alone) is not the book.
            if (title.isEmpty())
                return {};
            book.title = joined(title, subfield(field, QStringLiteral("e")));
            break;
        }
    // A record with no 200 field at all is not found either.
    if (book.title.isEmpty())
        return {};
    result.found = true;
    book.author = marcAuthor(record);
    const QStringList publication = {QStringLiteral("214"), QStringLiteral("210")};
    book.publisher = firstOf(record, publication, QStringLiteral("c"));
    book.date = firstOf(record, publication, QStringLiteral("d"));
    // The page count is the raw 215 $a text, not checked as a number, unlike pageCount() for the
    // JSON sources.
    book.pages = firstOf(record, {QStringLiteral("215")}, QStringLiteral("a"));
    book.dewey = firstOf(record, {QStringLiteral("676")}, QStringLiteral("a"));
    book.summary = firstOf(record, {QStringLiteral("330")}, QStringLiteral("a"));
    return result;
}

} // namespace

namespace Bnf {

QUrl address(const QString& base, const SourceRequest& r) {
    // The CQL asks for the ISBN-13, and adds the ISBN-10 as an alternative only for a "978" code
    // that has one. maximumRecords asks the service for a single record.
    QString cql = QStringLiteral("bib.isbn all \"%1\"").arg(r.isbn13);
    if (r.isbn13.startsWith(QLatin1String("978")) && !r.isbn10.isEmpty())
        cql += QStringLiteral(" or bib.isbn all \"%1\"").arg(r.isbn10);
    return makeUrl(base, QStringLiteral("/api/SRU"),
                   {{QStringLiteral("version"), QStringLiteral("1.2")},
                    {QStringLiteral("operation"), QStringLiteral("searchRetrieve")},
                    {QStringLiteral("query"), cql},
                    {QStringLiteral("recordSchema"), QStringLiteral("unimarcXchange")},
                    {QStringLiteral("maximumRecords"), QStringLiteral("1")}});
}

QUrl coverAddress(const QString& coversBase, const SourceRequest& r) {
    // The code is percent-encoded here because it goes into the path, which makeUrl does not
    // encode: "9782070360024" gives "/b/isbn/9782070360024-L.jpg?default=false".
    const QString file = QString::fromLatin1(QUrl::toPercentEncoding(r.isbn13)) + "-L.jpg";
    return makeUrl(coversBase, QStringLiteral("/b/isbn/") + file,
                   {{QStringLiteral("default"), QStringLiteral("false")}});
}

SourceResult parse(const QByteArray& page, const SourceRequest& r) {
    if (page.size() > kMaxPageSize)
        return {};
    QXmlStreamReader xml(page);
    int total = -1;
    QList<Record> records;
    // One pass picks up the record count and every MARC record wherever they appear. readRecord
    // consumes each record, so its fields are not met again by this loop.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // No DTD is ever read: its entities could pull in files or expand without end.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return {};
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("numberOfRecords")) {
            bool ok = false;
            // A count that does not read as an integer makes the whole answer not found. A missing
            // count leaves total at -1, which the test below also refuses.
            total = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toInt(&ok);
            if (!ok)
                return {};
        } else if (xml.namespaceUri() == kMarcNamespace && xml.name() == QLatin1String("record")) {
            records.append(readRecord(xml));
        }
    }
    // A record read before the document broke off is not trusted either.
    if (xml.hasError() || total <= 0)
        return {};
    // The first record carrying the asked code is mapped. If fromMarc then finds no title, the
    // answer is not found, and later records are not tried.
    for (const Record& record : records)
        if (recordCarriesCode(record, r))
            return fromMarc(record);
    return {};
}

} // namespace Bnf

namespace OpenLibrary {

QUrl address(const QString& base, const SourceRequest& r) {
    // The bibkeys value "ISBN:" plus the ISBN-13 is also the member parse() looks the entry up by,
    // so the two must stay alike.
    return makeUrl(base, QStringLiteral("/api/books"),
                   {{QStringLiteral("bibkeys"), QStringLiteral("ISBN:") + r.isbn13},
                    {QStringLiteral("format"), QStringLiteral("json")},
                    {QStringLiteral("jscmd"), QStringLiteral("data")}});
}

SourceResult parse(const QByteArray& page, const SourceRequest& r) {
    const auto document = jsonObject(page);
    if (!document)
        return {};
    const QJsonValue entry = document->value(QStringLiteral("ISBN:") + r.isbn13);
    if (!entry.isObject())
        return {};
    const QJsonObject data = entry.toObject();
    // The answer is keyed by the code asked, but the record may be another edition's.
    if (data.contains(QStringLiteral("identifiers"))) {
        const QJsonValue identifiers = data.value(QStringLiteral("identifiers"));
        if (!identifiers.isObject())
            return {};
        // The isbn_13 and isbn_10 lists are both scanned. A record with no identifiers member at
        // all is taken on its key alone.
        bool carried = false;
        for (const QString& list : {QStringLiteral("isbn_13"), QStringLiteral("isbn_10")})
            for (const QJsonValue id : identifiers.toObject().value(list).toArray())
                carried = carried || carriesCode(id.toString(), r);
        if (!carried)
            return {};
    }
    SourceResult result;
    result.found = true;
    NewBook& book = result.book;
    book.title = joined(clean(data.value(QStringLiteral("title")).toString()),
                        clean(data.value(QStringLiteral("subtitle")).toString()));
    book.author = names(data.value(QStringLiteral("authors")).toArray(), QStringLiteral("name"));
    // Only the first publisher is kept; a missing or empty array yields an empty name through Qt's
    // undefined values rather than a failure.
    book.publisher = clean(data.value(QStringLiteral("publishers"))
                               .toArray()
                               .at(0)
                               .toObject()
                               .value(QStringLiteral("name"))
                               .toString());
    book.date = clean(data.value(QStringLiteral("publish_date")).toString());
    book.pages = pageCount(data.value(QStringLiteral("number_of_pages")));
    // The large cover is preferred, then the medium one, each passed through keptCover().
    const QJsonObject cover = data.value(QStringLiteral("cover")).toObject();
    result.coverUrl = keptCover(cover.value(QStringLiteral("large")).toString());
    if (result.coverUrl.isEmpty())
        result.coverUrl = keptCover(cover.value(QStringLiteral("medium")).toString());
    return result;
}

} // namespace OpenLibrary

namespace GoogleBooks {

QUrl address(const QString& base, const SourceRequest& r, const QString& key) {
    // The q value is encoded except for ":", so it reaches the service as "isbn:" followed by the
    // code.
    QList<QPair<QString, QString>> items = {{QStringLiteral("q"), "isbn:" + r.isbn13}};
    if (!key.isEmpty())
        items.append({QStringLiteral("key"), key});
    return makeUrl(base, QStringLiteral("/books/v1/volumes"), items);
}

SourceResult parse(const QByteArray& page, const SourceRequest& r) {
    const auto document = jsonObject(page);
    if (!document)
        return {};
    const QJsonValue total = document->value(QStringLiteral("totalItems"));
    // A missing, non-numeric or zero totalItems is not found, even when an items array is present.
    if (!total.isDouble() || total.toDouble() <= 0)
        return {};
    // The search also matches other editions: only a volume that names the code is taken.
    for (const QJsonValue item : document->value(QStringLiteral("items")).toArray()) {
        // A volume with no industryIdentifiers is never taken, unlike an Open Library record
        // without identifiers.
        const QJsonObject info = item.toObject().value(QStringLiteral("volumeInfo")).toObject();
        bool carried = false;
        for (const QJsonValue id : info.value(QStringLiteral("industryIdentifiers")).toArray())
            carried = carried ||
                      carriesCode(id.toObject().value(QStringLiteral("identifier")).toString(), r);
        if (!carried)
            continue;
        SourceResult result;
        result.found = true;
        NewBook& book = result.book;
        book.title = joined(clean(info.value(QStringLiteral("title")).toString()),
                            clean(info.value(QStringLiteral("subtitle")).toString()));
        book.author = names(info.value(QStringLiteral("authors")).toArray());
        book.publisher = clean(info.value(QStringLiteral("publisher")).toString());
        book.date = clean(info.value(QStringLiteral("publishedDate")).toString());
        book.pages = pageCount(info.value(QStringLiteral("pageCount")));
        book.summary = clean(info.value(QStringLiteral("description")).toString());
        const QJsonObject links = info.value(QStringLiteral("imageLinks")).toObject();
        // The thumbnail is preferred over smallThumbnail.
        result.coverUrl = keptCover(links.value(QStringLiteral("thumbnail")).toString());
        if (result.coverUrl.isEmpty())
            result.coverUrl = keptCover(links.value(QStringLiteral("smallThumbnail")).toString());
        // Only the first volume naming the code is returned; later matches are ignored.
        return result;
    }
    return {};
}

} // namespace GoogleBooks

} // namespace OpenCatalogues

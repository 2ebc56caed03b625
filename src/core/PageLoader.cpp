/*
 * Decodes fetched bytes into text and pulls the title, the visible text and the body HTML out of
 * it. decode picks the charset in this order: the Content-Type, then a <meta> in the first 4096
 * bytes, then UTF-8 if the bytes are valid UTF-8, else Windows-1252. read parses the text with
 * gumbo, walks the body with visible(), and cleans each resulting line with collapse().
 * PageLoader::load hands each Transfer result to fromResult: an incomplete transfer gives a Page
 * with only status, final address and error, while a complete one is decoded and read even when
 * its status is an error.
 */
#include "core/PageLoader.h"

#include "core/TextFile.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <gumbo.h>

namespace {
QString charsetIn(const QString& text) {
    // Takes the first "charset=" found, with an optional quote; example: "text/html;
    // charset=ISO-8859-1" gives "iso-8859-1".
    static const QRegularExpression charset(
        QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = charset.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString decodeAs(const QByteArray& bytes, const QString& charset, bool* known) {
    *known = true;
    if (charset == QLatin1String("utf-8") || charset == QLatin1String("utf8"))
        return QString::fromUtf8(bytes);
    // Browsers read Latin-1 pages as Windows-1252, and so do we.
    if (charset == QLatin1String("windows-1252") || charset == QLatin1String("iso-8859-1") ||
        charset == QLatin1String("latin1") || charset == QLatin1String("iso-8859-15") ||
        charset == QLatin1String("us-ascii") || charset == QLatin1String("cp1252"))
        return TextFile::decodeCp1252(bytes);
    // Any other name is passed to QStringDecoder; a name it does not recognise makes the decoder
    // invalid.
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    *known = false;
    return QString();
}

// Block elements get a newline before and after their content, so each one starts and ends its own
// line of text.
bool blockTag(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_P:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_LI:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_HR:
    case GUMBO_TAG_CENTER:
        return true;
    default:
        return false;
    }
}

// These elements, and everything inside them, contribute no text.
bool hiddenTag(GumboTag tag) {
    return tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE ||
           tag == GUMBO_TAG_NOSCRIPT || tag == GUMBO_TAG_TEMPLATE;
}

// Deeper elements are not read: a page nested beyond any real one must not exhaust the stack.
constexpr int MaxDepth = 512;

// The visible text, '\n' ending lines and '\t' ending cells; blanks collapsed later.
void visible(const GumboNode* node, QString& out, int depth = 0) {
    // Past MaxDepth the subtree is dropped silently, and the text read so far is kept.
    if (depth > MaxDepth)
        return;
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
        node->type == GUMBO_NODE_WHITESPACE) {
        // Gumbo gives text as UTF-8 with its entities already decoded.
        out += QString::fromUtf8(node->v.text.text);
        return;
    }
    // Comments and any other node types are ignored.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE &&
        node->type != GUMBO_NODE_DOCUMENT)
        return;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    if (node->type != GUMBO_NODE_DOCUMENT) {
        tag = node->v.element.tag;
        if (hiddenTag(tag) || node->type == GUMBO_NODE_TEMPLATE)
            return;
        // A <br> ends the line and has no children to visit.
        if (tag == GUMBO_TAG_BR) {
            out += QLatin1Char('\n');
            return;
        }
    }
    // The document node keeps the tag GUMBO_TAG_UNKNOWN, so it is never treated as a block.
    const bool block = blockTag(tag);
    if (block)
        out += QLatin1Char('\n');
    for (unsigned i = 0; i < children->length; ++i)
        visible(static_cast<const GumboNode*>(children->data[i]), out, depth + 1);
    if (block)
        out += QLatin1Char('\n');
    // Each cell ends with a tab after its content; example: <tr><td>a</td><td>b</td></tr> gives
    // "\na\tb\t\n", which read() cleans to "a\tb".
    if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH)
        out += QLatin1Char('\t');
}

// Depth-first, pre-order search, so the match returned is the first in document order; text nodes
// and nodes past MaxDepth give null.
const GumboNode* first(const GumboNode* node, GumboTag tag, int depth = 0) {
    if (depth > MaxDepth || (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT))
        return nullptr;
    if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag)
        return node;
    const GumboVector* children =
        node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children : &node->v.element.children;
    for (unsigned i = 0; i < children->length; ++i)
        if (const GumboNode* found =
                first(static_cast<const GumboNode*>(children->data[i]), tag, depth + 1))
            return found;
    return nullptr;
}

QString collapse(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\f') ||
            c == QLatin1Char('\v') || c == QChar(0x00A0)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && out.back() != QLatin1Char('\t'))
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}
} // namespace

QString PageContract::decode(const QByteArray& bytes, const QString& contentType) {
    bool known = false;
    QString charset = charsetIn(contentType);
    if (!charset.isEmpty()) {
        const QString text = decodeAs(bytes, charset, &known);
        if (known)
            return text;
    }
    // A <meta> in the first few kilobytes.
    const QString head = QString::fromLatin1(bytes.left(4096));
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = meta.match(head);
    if (m.hasMatch()) {
        charset = charsetIn(m.captured(0));
        if (!charset.isEmpty()) {
            const QString text = decodeAs(bytes, charset, &known);
            if (known)
                return text;
        }
    }
    // A stateful decoder is used because hasError reports invalid UTF-8, which would otherwise be
    // replaced without notice.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Windows-1252 maps every byte, so this last step always yields text.
    return TextFile::decodeCp1252(bytes);
}

Page PageContract::read(const QString& source, int status) {
    Page page;
    page.status = status;
    page.source = source;
    // The body's HTML is cut from the source itself: markers exist only in source form.
    static const QRegularExpression bodyOpen(QStringLiteral("<body[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch open = bodyOpen.match(source);
    // The last </body> is used; when it is missing or comes before the end of the opening tag,
    // html is the whole source.
    const qsizetype close = source.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (open.hasMatch() && close > open.capturedEnd())
        page.html = source.mid(open.capturedEnd(), close - open.capturedEnd());
    else
        page.html = source;

    // Gumbo reads UTF-8 bytes, so the decoded text is encoded again.
    const QByteArray utf8 = source.toUtf8();
    GumboOutput* output =
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
    // Only the direct text children of the first <title> are used; line breaks and tabs become
    // spaces before blanks are collapsed and the result is trimmed.
    if (const GumboNode* title = first(output->document, GUMBO_TAG_TITLE)) {
        QString text;
        const GumboVector& children = title->v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                text += QString::fromUtf8(child->v.text.text);
        }
        page.title = collapse(text.replace(QLatin1Char('\n'), QLatin1Char(' '))
                                  .replace(QLatin1Char('\t'), QLatin1Char(' ')))
                         .trimmed();
    }
    QString raw;
    if (const GumboNode* body = first(output->document, GUMBO_TAG_BODY))
        visible(body, raw);
    // The tree is freed only after both walks, which point into it.
    gumbo_destroy_output(&kGumboDefaultOptions, output);

    QStringList lines;
    // Trailing tabs and spaces are cut (so the tab after a row's last cell goes), and empty lines
    // are dropped, so the newlines around nested blocks leave no blank lines.
    for (const QString& line : raw.split(QLatin1Char('\n'))) {
        QString cleaned = collapse(line);
        while (cleaned.endsWith(QLatin1Char('\t')) || cleaned.endsWith(QLatin1Char(' ')))
            cleaned.chop(1);
        while (cleaned.startsWith(QLatin1Char(' ')))
            cleaned.remove(0, 1);
        if (!cleaned.isEmpty())
            lines << cleaned;
    }
    page.text = lines.join(QStringLiteral("\r\n"));
    // Example: an error page with status 404 and no title gets the title "HTTP 404".
    if (page.title.isEmpty() && status >= 400)
        page.title = QStringLiteral("HTTP %1").arg(status);
    return page;
}

Page PageLoader::fromResult(const Transfer::Result& result) {
    // A transfer that did not complete has no body to decode, so only its status, final address
    // and error are carried over.
    if (!result.complete) {
        Page page;
        page.status = result.status;
        page.finalUrl = result.finalUrl;
        page.error = result.error;
        return page;
    }
    Page page =
        PageContract::read(PageContract::decode(result.body, result.contentType), result.status);
    page.finalUrl = result.finalUrl;
    page.ok = result.ok();
    // A complete answer that failed still keeps its decoded title and text, and gets "HTTP n" as
    // its error.
    if (!page.ok)
        page.error = QStringLiteral("HTTP %1").arg(result.status);
    return page;
}

quint64 PageLoader::load(const QUrl& url, const Transfer::Limits& limits, QObject* context,
                         Done done) {
    // The transfer id is returned, and done receives the built Page in place of the raw result.
    return m_transfer.get(url, limits, context,
                          [done](const Transfer::Result& r) { done(fromResult(r)); });
}

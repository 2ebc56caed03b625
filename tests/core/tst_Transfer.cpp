/*
 * Tests Transfer against a local HttpServer whose routes answer, redirect, delay, trickle or never
 * answer. fetch returns a finished Result under Limits of total seconds and maximum bytes, giving
 * completion, status, body, final URL, and timedOut, tooBig or an error text; given a file path it
 * writes the body there and leaves nothing on failure. get starts a request and later calls its
 * callback with the Result, and cancel, given get's id, ends it at once.
 */
#include "core/Transfer.h"
#include "support/HttpServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void fileDownloads();
    void cancelEndsAtOnce();
};

namespace {
// Seeded with 42, so each call yields the same bytes and the body expected in the data row equals
// the one the route serves.
QByteArray randomBytes(int n) {
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char& c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// A port nothing listens on.
quint16 closedPort() {
    // Port 0 lets the system choose a free port; probe stops listening when it is destroyed on
    // return, leaving that port with nobody behind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
} // namespace

void TestTransfer::answers_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("finalTarget");
    QTest::addColumn<QString>("failure"); // timedOut, tooBig or an error

    QTest::newRow("page") << "/page?isbn=978&x=%C3%A9" << true << 200
                          << QByteArray("<html>\xc3\xa9t\xc3\xa9</html>")
                          << "/page?isbn=978&x=%C3%A9"
                          << "";
    QTest::newRow("302 to the final address")
        << "/moved" << true << 200 << QByteArray("<html>final</html>") << "/final"
        << "";
    // Redirects away from http are not followed: the 302 stays the status, with an error and no
    // body.
    QTest::newRow("redirect to file: refused") << "/to-file" << false << 302 << QByteArray() << ""
                                               << "error";
    QTest::newRow("redirect to ftp: refused") << "/to-ftp" << false << 302 << QByteArray() << ""
                                              << "error";
    // A 404 is still a complete answer with its page as body; only ok() turns false, since the
    // status is 400 or more.
    QTest::newRow("404 page given back")
        << "/missing" << true << 404 << QByteArray("<html>ERREUR 404</html>") << "/missing"
        << "";
    // Status 0: no answer arrived before totalSeconds, 2 here, ran out.
    QTest::newRow("never answers") << "/never" << false << 0 << QByteArray() << ""
                                   << "timedOut";
    // 5000 bytes against a maxBytes of 4000: tooBig, and none of the body is kept.
    QTest::newRow("over the cap") << "/huge" << false << 200 << QByteArray() << ""
                                  << "tooBig";
    // 3000 arbitrary bytes, under the 4000 limit, come back unchanged, so the body is handled as
    // bytes, not text.
    QTest::newRow("random bytes") << "/random" << true << 200 << randomBytes(3000) << "/random"
                                  << "";
    QTest::newRow("trickled") << "/slow" << true << 200 << QByteArray(600, 'x') << "/slow"
                              << "";
}

void TestTransfer::answers() {
    QFETCH(QString, target);
    QFETCH(bool, complete);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, finalTarget);
    QFETCH(QString, failure);

    HttpServer server;
    server.route("/page?isbn=978&x=%C3%A9", {200, "<html>\xc3\xa9t\xc3\xa9</html>"});
    server.redirect("/moved", server.base() + "/final");
    server.route("/final", {200, "<html>final</html>"});
    server.redirect("/to-file", "file:///etc/hostname");
    server.redirect("/to-ftp", "ftp://127.0.0.1:1/x");
    server.route("/missing", {404, "<html>ERREUR 404</html>"});
    HttpServer::Route never;
    never.never = true;
    server.route("/never", never);
    server.route("/huge", {200, QByteArray(5000, 'a')});
    server.route("/random", {200, randomBytes(3000)});
    HttpServer::Route slow{200, QByteArray(600, 'x')};
    slow.trickleMs = 5;
    server.route("/slow", slow);

    Transfer transfer;
    Transfer::Limits limits;
    limits.totalSeconds = 2;
    limits.maxBytes = 4000;
    const Transfer::Result r = transfer.fetch(QUrl(server.base() + target), limits);
    QCOMPARE(r.complete, complete);
    QCOMPARE(r.status, status);
    QCOMPARE(r.body, body);
    // finalUrl is compared fully encoded, so the escapes in the page's query must come back as
    // sent; after a redirect it is the address that answered.
    if (!finalTarget.isEmpty())
        QCOMPARE(r.finalUrl.toString(QUrl::FullyEncoded), server.base() + finalTarget);
    QCOMPARE(r.timedOut, failure == "timedOut");
    QCOMPARE(r.tooBig, failure == "tooBig");
    // error is set exactly when a failure is expected, the refused redirects included.
    QCOMPARE(r.error.isEmpty(), failure.isEmpty());
    QCOMPARE(r.ok(), complete && status < 400);
    QCOMPARE(server.lastHeaders().value("user-agent"), QByteArray("Pretalis"));

    // Nothing listens: refused at once, with a reason.
    const Transfer::Result refused =
        transfer.fetch(QUrl(QString("http://127.0.0.1:%1/").arg(closedPort())), limits);
    QVERIFY(!refused.complete && !refused.error.isEmpty());
}

// With a file path the body goes to the file, not into r.body, and maxBytes still applies.
void TestTransfer::fileDownloads() {
    HttpServer server;
    server.route("/cover.jpg", {200, QByteArray(2000, 'j')});
    server.route("/big.jpg", {200, QByteArray(5000, 'j')});
    QTemporaryDir dir;
    Transfer transfer;
    Transfer::Limits limits;
    limits.maxBytes = 4000;
    const QString file = dir.filePath("a.jpg");
    Transfer::Result r = transfer.fetch(QUrl(server.base() + "/cover.jpg"), limits, file);
    QVERIFY(r.ok());
    QCOMPARE(QFileInfo(file).size(), 2000);
    QVERIFY(r.body.isEmpty());
    // A failed download leaves nothing behind.
    r = transfer.fetch(QUrl(server.base() + "/big.jpg"), limits, file);
    QVERIFY(r.tooBig);
    QVERIFY(!QFileInfo::exists(file));
    // Only http and https are fetched, without any connection.
    r = transfer.fetch(QUrl("file:///etc/hostname"), limits, file);
    QVERIFY(!r.complete && r.error.contains("http"));
    QCOMPARE(server.log(), (QStringList{"/cover.jpg", "/big.jpg"}));
}

void TestTransfer::cancelEndsAtOnce() {
    HttpServer server;
    HttpServer::Route late{200, "<html>late</html>"};
    // The server holds its answer for 5000 ms, beyond the 2000 ms the test waits, so only cancel
    // can end the request in time.
    late.delayMs = 5000;
    server.route("/late", late);
    Transfer transfer;
    QObject context;
    bool done = false;
    Transfer::Result result;
    const quint64 id =
        transfer.get(QUrl(server.base() + "/late"), {}, &context, [&](const Transfer::Result& r) {
            result = r;
            done = true;
        });
    // Lets the request get under way before it is cancelled.
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    transfer.cancel(id);
    // QTRY_VERIFY_WITH_TIMEOUT runs the event loop while it waits, up to 2000 ms, so the callback
    // can be delivered.
    QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
    QVERIFY(clock.elapsed() < 500); // answered at once, whatever the socket is doing
    QVERIFY(result.cancelled && !result.complete);
}

PRETALIS_TEST(TestTransfer)
#include "tst_Transfer.moc"

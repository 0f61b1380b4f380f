// The evidence fetcher against a loopback server started by the test: the
// request as sent, the policy refusals, the run budget, HTTPS pinned to an
// address but named by host, and every misbehaving server the fetcher must
// cut short.

#include "signing/network/EvidenceFetcher.h"
#include "support/EvidenceServer.h"
#include "support/TestPki.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

using velk::EvidenceFetchContext;
using velk::EvidenceFetcher;
using velk::test::EvidenceServer;
using velk::test::HttpAnswer;

namespace {

const QString kNetworkOff = QString::fromUtf8("Ağ izni kapalı; iptal durumu BELİRSİZ.");
const QString kBudget = QString::fromUtf8("Ağ işlemi iptal edildi veya toplam süre/istek sınırı aşıldı.");
const QString kBadUrl =
    QString::fromUtf8("OCSP/CRL/TSA adresi geçersiz; yalnız kimlik bilgisi içermeyen HTTP(S) desteklenir.");
const QString kNoDns = QString::fromUtf8("Ağ/DNS erişimi yok; BELİRSİZ.");
const QString kPrivate = QString::fromUtf8("Sertifikadaki yerel/özel ağ adresine erişim izni yok; BELİRSİZ.");
const QString kFailed = QString::fromUtf8("OCSP/CRL/TSA yanıtı alınamadı veya sınırı aştı; BELİRSİZ.");
constexpr qint64 kLimit = 16777216;

EvidenceFetchContext allowedContext(const QStringList& allowList = {QStringLiteral("127.0.0.1")})
{
    EvidenceFetchContext context;
    context.networkAllowed = true;
    context.privateHostAllowList = allowList;
    return context;
}

QByteArray gzip(const QByteArray& bytes)
{
    QProcess process;
    process.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-1")});
    process.write(bytes);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

HttpAnswer withShape(HttpAnswer::Shape shape, const QByteArray& body, qint64 announced = -1)
{
    HttpAnswer answer;
    answer.shape = shape;
    answer.body = body;
    answer.announcedLength = announced;
    return answer;
}

} // namespace

class EvidenceFetcherTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void requestAsSent_data();
    void requestAsSent();
    void refusedBeforeTheNetwork_data();
    void refusedBeforeTheNetwork();
    void misbehavingServers_data();
    void misbehavingServers();
    void pinnedAddressKeepsTheHostName();
    void internationalHostGoesOutInAce();
    void budgetOfTwentyFourRequests();
    void networkOffSpendsNothing();
    void cancelledRun();
    void https_data();
    void https();
    void http2OfferStillGetsHttp11();

private:
    QTemporaryDir m_dir;
    EvidenceServer m_server;
    QByteArray m_bigGzip;
    QByteArray m_bomb;
    QList<QSslCertificate> m_tlsChain;
    QSslKey m_tlsKey;
    QSslCertificate m_root;
};

void EvidenceFetcherTest::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setRoute("/file", EvidenceServer::file("evidence bytes"));
    m_server.setRoute("/echo", [](const velk::test::HttpExchange& exchange) {
        HttpAnswer answer;
        answer.body = exchange.method + ' ' + exchange.body;
        return answer;
    });
    HttpAnswer redirect;
    redirect.status = 301;
    redirect.headers = {{"Location", "/file"}};
    redirect.body = "moved";
    m_server.setRoute("/redirect", EvidenceServer::answer(redirect));
    HttpAnswer failure;
    failure.status = 500;
    failure.body = "failure";
    m_server.setRoute("/500", EvidenceServer::answer(failure));
    m_server.setRoute("/empty", EvidenceServer::file(QByteArray()));
    m_server.setRoute("/announced", EvidenceServer::answer(withShape(HttpAnswer::Shape::Silent, "x", kLimit + 1)));
    m_server.setRoute("/at-limit", EvidenceServer::file(QByteArray(kLimit, 'a')));
    m_server.setRoute("/chunked", EvidenceServer::answer(withShape(HttpAnswer::Shape::Chunked, QByteArray(kLimit + 1, 'a'))));
    m_server.setRoute("/drip", EvidenceServer::answer(withShape(HttpAnswer::Shape::Drip, QByteArray(100, 'd'))));
    m_server.setRoute("/endless", EvidenceServer::answer(withShape(HttpAnswer::Shape::EndlessHeaders, {})));

    // Random text compresses about 4:3, below Qt's bomb ratio, so only our
    // own limit can stop it; zeros compress a thousandfold and Qt stops them.
    QByteArray random(kLimit, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    m_bigGzip = gzip(random.toBase64().left(kLimit + 1));
    m_bomb = gzip(QByteArray(2 * kLimit, '\0'));
    QVERIFY(!m_bigGzip.isEmpty() && !m_bomb.isEmpty());
    HttpAnswer big;
    big.body = m_bigGzip;
    big.headers = {{"Content-Encoding", "gzip"}};
    m_server.setRoute("/gzip-big", EvidenceServer::answer(big));
    HttpAnswer bomb = big;
    bomb.body = m_bomb;
    m_server.setRoute("/gzip-bomb", EvidenceServer::answer(bomb));

    QVERIFY(m_dir.isValid());
    velk::test::TestPki pki(m_dir.path());
    QVERIFY2(pki.isValid(), qPrintable(pki.error()));
    velk::test::CertificateRequest request;
    request.name = QStringLiteral("evidence-server");
    request.extensions = {QStringLiteral("basicConstraints=critical,CA:FALSE"),
                          QStringLiteral("keyUsage=critical,digitalSignature,keyEncipherment"),
                          QStringLiteral("extendedKeyUsage=serverAuth"),
                          QStringLiteral("subjectAltName=DNS:evidence.test")};
    const velk::test::TestCertificate server = pki.issue(request, pki.root());
    QVERIFY2(server.isValid(), qPrintable(pki.error()));
    m_tlsChain = QSslCertificate::fromPath(server.certificatePath);
    QFile keyFile(server.keyPath);
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    m_tlsKey = QSslKey(&keyFile, QSsl::Rsa);
    m_root = QSslCertificate::fromPath(pki.root().certificatePath).value(0);
    QVERIFY(!m_tlsChain.isEmpty() && !m_tlsKey.isNull() && !m_root.isNull());
}

void EvidenceFetcherTest::requestAsSent_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("accept");
    QTest::newRow("crl get") << QByteArray() << QByteArray("application/pkix-crl") << QByteArray("GET")
                             << QByteArray("*/*");
    QTest::newRow("ocsp post") << QByteArray("request") << QByteArray("application/ocsp-request")
                               << QByteArray("POST") << QByteArray("*/*");
    QTest::newRow("tsa post") << QByteArray("query") << QByteArray("application/timestamp-query")
                              << QByteArray("POST") << QByteArray("application/timestamp-reply");
}

void EvidenceFetcherTest::requestAsSent()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, accept);
    EvidenceFetchContext context = allowedContext();
    QString error = QStringLiteral("stale");
    const QByteArray reply = EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/echo")), body, contentType, error);
    QCOMPARE(error, QString());
    QCOMPARE(reply, method + ' ' + body);
    const velk::test::HttpExchange exchange = m_server.exchanges().constLast();
    QCOMPARE(exchange.version, QByteArray("HTTP/1.1"));
    QCOMPARE(exchange.header("Host"), "127.0.0.1:" + QByteArray::number(m_server.port()));
    QCOMPARE(exchange.header("Content-Type"), contentType);
    QCOMPARE(exchange.header("Accept"), accept);
    QCOMPARE(context.requestCount, 1);
}

void EvidenceFetcherTest::refusedBeforeTheNetwork_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("resolved");
    QTest::addColumn<QStringList>("allowList");
    QTest::addColumn<QString>("error");

    const QStringList loopback{QStringLiteral("127.0.0.1")};
    const QStringList none;
    QTest::newRow("credentials") << "http://user:secret@127.0.0.1:1/x" << loopback << loopback << kBadUrl;
    QTest::newRow("user only") << "http://user@127.0.0.1:1/x" << loopback << loopback << kBadUrl;
    QTest::newRow("fragment") << "http://127.0.0.1:1/x#part" << loopback << loopback << kBadUrl;
    QTest::newRow("ftp") << "ftp://127.0.0.1/x" << loopback << loopback << kBadUrl;
    QTest::newRow("file") << "file:///etc/passwd" << loopback << loopback << kBadUrl;
    QTest::newRow("no host") << "http:///x" << loopback << loopback << kBadUrl;
    QTest::newRow("too long") << "http://127.0.0.1:1/" + QString(4096, QLatin1Char('a')) << loopback << loopback
                              << kBadUrl;
    QTest::newRow("no answer") << "http://nowhere.test/x" << none << none << kNoDns;
    QTest::newRow("private") << "http://ca.test/x" << QStringList{"10.1.2.3"} << none << kPrivate;
    QTest::newRow("private, other name allowed") << "http://ca.test/x" << QStringList{"10.1.2.3"}
                                                 << QStringList{"ca.test.evil"} << kPrivate;
    QTest::newRow("shared space") << "http://ca.test/x" << QStringList{"100.64.0.1"} << none << kPrivate;
    QTest::newRow("benchmarking") << "http://ca.test/x" << QStringList{"198.18.0.1"} << none << kPrivate;
    QTest::newRow("loopback") << "http://ca.test/x" << loopback << none << kPrivate;
    QTest::newRow("6to4 though allowed") << "http://ca.test/x" << QStringList{"2002:7f00:1::1"}
                                         << QStringList{"ca.test"} << kPrivate;
    QTest::newRow("teredo though allowed") << "http://ca.test/x" << QStringList{"2001:0:4136:e378::1"}
                                           << QStringList{"ca.test"} << kPrivate;
}

void EvidenceFetcherTest::refusedBeforeTheNetwork()
{
    QFETCH(QString, url);
    QFETCH(QStringList, resolved);
    QFETCH(QStringList, allowList);
    QFETCH(QString, error);
    EvidenceFetchContext context = allowedContext(allowList);
    int lookups = 0;
    context.resolver = [&](const QString&, int) {
        ++lookups;
        QList<QHostAddress> addresses;
        for (const QString& text : resolved)
            addresses.append(QHostAddress(text));
        return addresses;
    };
    const qsizetype before = m_server.exchanges().size();
    QString message;
    QVERIFY(EvidenceFetcher::fetchEvidence(context, QUrl(url), {}, "application/pkix-crl", message).isEmpty());
    QCOMPARE(message, error);
    QCOMPARE(m_server.exchanges().size(), before);
    QCOMPARE(lookups, error == kBadUrl ? 0 : 1);
}

void EvidenceFetcherTest::misbehavingServers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qsizetype>("expectedSize"); // -1: refused
    QTest::newRow("redirect") << "/redirect" << qsizetype(-1);
    QTest::newRow("status 500") << "/500" << qsizetype(-1);
    QTest::newRow("empty 200") << "/empty" << qsizetype(-1);
    QTest::newRow("not found") << "/nothing-here" << qsizetype(-1);
    QTest::newRow("announced 16 MiB + 1") << "/announced" << qsizetype(-1);
    QTest::newRow("exactly 16 MiB") << "/at-limit" << qsizetype(kLimit);
    QTest::newRow("chunked 16 MiB + 1") << "/chunked" << qsizetype(-1);
    QTest::newRow("gzip decoding past 16 MiB") << "/gzip-big" << qsizetype(-1);
    QTest::newRow("gzip bomb") << "/gzip-bomb" << qsizetype(-1);
    QTest::newRow("endless headers") << "/endless" << qsizetype(-1);
    QTest::newRow("a byte every 200 ms") << "/drip" << qsizetype(-1);
}

void EvidenceFetcherTest::misbehavingServers()
{
    QFETCH(QString, path);
    QFETCH(qsizetype, expectedSize);
    EvidenceFetchContext context = allowedContext();
    QString error;
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url(path)), {}, "application/pkix-crl", error);
    if (expectedSize < 0) {
        QVERIFY(reply.isEmpty());
        QCOMPARE(error, kFailed);
    } else {
        QCOMPARE(reply.size(), expectedSize);
        QCOMPARE(error, QString());
    }
    if (path == QLatin1String("/drip"))
        QVERIFY2(timer.elapsed() >= 8000, "the drip is cut at the request's deadline, not before");
    QCOMPARE(context.requestCount, 1);
}

void EvidenceFetcherTest::pinnedAddressKeepsTheHostName()
{
    EvidenceFetchContext context = allowedContext({QStringLiteral("evidence.test")});
    int lookups = 0;
    context.resolver = [&](const QString& host, int timeoutMs) {
        ++lookups;
        [&] {
            QCOMPARE(host, QStringLiteral("evidence.test"));
            QCOMPARE(timeoutMs, 3000);
        }();
        return QList<QHostAddress>{QHostAddress(QStringLiteral("2002:7f00:1::1")), QHostAddress::LocalHost};
    };
    QString error;
    const QByteArray reply = EvidenceFetcher::fetchEvidence(
        context, QUrl(m_server.url("/file", QStringLiteral("evidence.test"))), {}, "application/pkix-cert", error);
    QCOMPARE(error, QString());
    QCOMPARE(reply, QByteArray("evidence bytes"));
    QCOMPARE(lookups, 1);
    QCOMPARE(m_server.exchanges().constLast().header("Host"), "evidence.test:" + QByteArray::number(m_server.port()));
}

void EvidenceFetcherTest::internationalHostGoesOutInAce()
{
    const QString host = QString::fromUtf8("türktrust.com");
    EvidenceFetchContext context = allowedContext({host});
    context.resolver = [](const QString&, int) { return QList<QHostAddress>{QHostAddress::LocalHost}; };
    QString error;
    const QByteArray reply =
        EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/file", host)), {}, "application/pkix-cert", error);
    QCOMPARE(error, QString());
    QCOMPARE(reply, QByteArray("evidence bytes"));
    QCOMPARE(m_server.exchanges().constLast().header("Host"), QUrl::toAce(host) + ':' + QByteArray::number(m_server.port()));
}

void EvidenceFetcherTest::budgetOfTwentyFourRequests()
{
    EvidenceFetchContext context = allowedContext();
    const qsizetype before = m_server.exchanges().size();
    QString error;
    for (int i = 0; i < 24; ++i)
        QCOMPARE(EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/file")), {}, "application/pkix-crl", error),
                 QByteArray("evidence bytes"));
    QVERIFY(EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/file")), {}, "application/pkix-crl", error).isEmpty());
    QCOMPARE(error, kBudget);
    QCOMPARE(m_server.exchanges().size(), before + 24);
}

void EvidenceFetcherTest::networkOffSpendsNothing()
{
    EvidenceFetchContext context;
    context.privateHostAllowList = {QStringLiteral("127.0.0.1")};
    QString error;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/file")), {}, "application/pkix-crl", error).isEmpty());
        QCOMPARE(error, kNetworkOff);
    }
    QCOMPARE(context.requestCount, 0);
}

void EvidenceFetcherTest::cancelledRun()
{
    EvidenceFetchContext context = allowedContext();
    context.cancelled = std::make_shared<std::atomic<bool>>(true);
    QString error;
    QVERIFY(EvidenceFetcher::fetchEvidence(context, QUrl(m_server.url("/file")), {}, "application/pkix-crl", error).isEmpty());
    QCOMPARE(error, kBudget);
}

void EvidenceFetcherTest::https_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("right name") << "evidence.test" << true << true;
    QTest::newRow("wrong name") << "other.test" << true << false;
    QTest::newRow("no root") << "evidence.test" << false << false;
}

void EvidenceFetcherTest::https()
{
    QFETCH(QString, host);
    QFETCH(bool, withRoot);
    QFETCH(bool, succeeds);
    EvidenceServer server;
    QVERIFY(server.listenTls(m_tlsChain, m_tlsKey));
    server.setRoute("/file", EvidenceServer::file("over tls"));
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration configuration = saved;
    if (withRoot)
        configuration.addCaCertificate(m_root);
    QSslConfiguration::setDefaultConfiguration(configuration);

    EvidenceFetchContext context = allowedContext({host});
    context.resolver = [](const QString&, int) { return QList<QHostAddress>{QHostAddress::LocalHost}; };
    QString error;
    const QByteArray reply = EvidenceFetcher::fetchEvidence(context, QUrl(server.url("/file", host)), {}, "application/pkix-crl", error);
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(reply, succeeds ? QByteArray("over tls") : QByteArray());
    QCOMPARE(error, succeeds ? QString() : kFailed);
    if (succeeds)
        QCOMPARE(server.exchanges().constLast().header("Host"), host.toLatin1() + ':' + QByteArray::number(server.port()));
}

void EvidenceFetcherTest::http2OfferStillGetsHttp11()
{
    EvidenceServer server;
    QVERIFY(server.listenTls(m_tlsChain, m_tlsKey, true));
    server.setRoute("/file", EvidenceServer::file("over tls"));
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration configuration = saved;
    configuration.addCaCertificate(m_root);
    QSslConfiguration::setDefaultConfiguration(configuration);
    EvidenceFetchContext context = allowedContext({QStringLiteral("evidence.test")});
    context.resolver = [](const QString&, int) { return QList<QHostAddress>{QHostAddress::LocalHost}; };
    QString error;
    const QByteArray reply = EvidenceFetcher::fetchEvidence(
        context, QUrl(server.url("/file", QStringLiteral("evidence.test"))), {}, "application/pkix-crl", error);
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(error, QString());
    QCOMPARE(reply, QByteArray("over tls"));
    QVERIFY(server.negotiatedProtocols().constLast() != QByteArray("h2"));
    QCOMPARE(server.exchanges().constLast().version, QByteArray("HTTP/1.1"));
    QCOMPARE(server.exchanges().constLast().header("Host"), "evidence.test:" + QByteArray::number(server.port()));
}

QTEST_GUILESS_MAIN(EvidenceFetcherTest)
#include "EvidenceFetcherTest.moc"

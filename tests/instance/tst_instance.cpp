// The single-instance guard's socket with real connections in this process: a client that asks
// and never reads its (long) reply never holds up the event loop, and is dropped after its time;
// another client meanwhile gets its whole reply.

#include "InstanceTestSupport.h"
#include "instance/SingleInstance.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Title = QStringLiteral("SnipdockSocketTest");

} // namespace

class InstanceSocketTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { qputenv("SNIPDOCK_INSTANCE_DIR", m_dir.path().toUtf8()); }

    void aClientThatDoesNotReadHoldsNothingUp() {
        QCOMPARE(SingleInstanceGuard::acquire(Title), SingleInstanceGuard::Outcome::Acquired);
        SingleInstanceGuard* guard = SingleInstanceGuard::current();
        const QByteArray reply(qsizetype{16} * 1024 * 1024, 'x'); // far more than a socket's buffer holds
        // reply is the test's, captured by reference, never a local to move from: each call hands back a
        // (shared) copy, as it must.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        guard->setRequestHandler([&reply](const QByteArray&) { return reply; });

        // The event loop's longest pause while the stalled client waits.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(10);
        connect(&probe, &QTimer::timeout, this, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        probe.start();

        const int stalled = connectToSocket(SingleInstanceGuard::socketPath(Title));
        QVERIFY(stalled >= 0);
        const QByteArray request = SingleInstanceGuard::frame("--list");
        QCOMPARE(::send(stalled, request.constData(), std::size_t(request.size()), 0), ssize_t(request.size()));
        QTest::qWait(300);

        // Another client meanwhile gets its whole reply (asked from a thread of its own, as the
        // command line would from another process).
        SingleInstanceGuard::Exchange exchange;
        QThread* other =
            QThread::create([&exchange] { exchange = SingleInstanceGuard::sendRequest(Title, "--list", 10000); });
        other->start();
        QVERIFY(QTest::qWaitFor([other] { return other->isFinished(); }, 10000));
        delete other;
        QVERIFY(exchange.connected);
        QVERIFY(exchange.reply.has_value());
        QCOMPARE(exchange.reply->size(), reply.size());

        // The stalled client is dropped once its time is over; the loop never waited for it.
        QTRY_VERIFY_WITH_TIMEOUT(closedByPeer(stalled), SingleInstanceGuard::ClientTimeoutMs + 3000);
        probe.stop();
        ::close(stalled);
        QVERIFY2(longest < 500, qPrintable(QStringLiteral("the event loop stood still for %1 ms").arg(longest)));
        SingleInstanceGuard::release();
    }
};

QTEST_GUILESS_MAIN(InstanceSocketTest)
#include "tst_instance.moc"

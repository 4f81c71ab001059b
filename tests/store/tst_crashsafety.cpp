#include "StoreTests.h"

#include "store/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

QString payload(qint64 n) {
    const QString unit = QString::number(n) + u',';
    return unit.repeated(4000 / unit.size());
}

} // namespace

// A writer killed with SIGKILL at random moments never leaves a torn file: after every kill the
// file parses, the other entries are untouched, and the keys hold the last finished write or
// the one under way.
class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copy.ini"));
        QStringList filler;
        for (int i = 0; i < 300; ++i)
            filler << QStringLiteral("Item %1=text of item %1~~").arg(i);
        IniFile::writeLines(path,
                            QStringList{"[ShortcutItems]"} + filler + QStringList{"[Data]", "Counter=0", "Payload="});

        const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/store_crash_writer");
        QVERIFY2(QFile::exists(writer), qPrintable(writer));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("random seed %u", seed);
        QRandomGenerator random(seed);

        qint64 acknowledged = 0;
        int killsMidRun = 0;
        for (int round = 0; round < 30; ++round) {
            QProcess child;
            child.start(writer, {path});
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(10000));
            QThread::usleep(random.bounded(1000, 200000));
            child.kill();
            QVERIFY(child.waitForFinished(10000));

            const QList<QByteArray> output = child.readAllStandardOutput().split('\n');
            QVERIFY(output.startsWith("ready"));
            // The last line is complete only when it ends with a newline.
            for (qsizetype i = 1; i + 1 < output.size(); ++i)
                acknowledged = qMax(acknowledged, output.at(i).toLongLong());

            const IniFile ini(path);
            const qint64 counter = ini.readString("Data", "Counter").toLongLong();
            const QString value = ini.readString("Data", "Payload");
            // Either the write pair acknowledged last, or the next one partly or fully done.
            QVERIFY2(counter == acknowledged || counter == acknowledged + 1,
                     qPrintable(QStringLiteral("counter %1, acknowledged %2").arg(counter).arg(acknowledged)));
            const bool payloadMatches =
                value == payload(counter) || value == payload(counter + 1) || (counter == 0 && value.isEmpty());
            QVERIFY2(payloadMatches,
                     qPrintable(QStringLiteral("round %1: torn payload at counter %2").arg(round).arg(counter)));
            if (counter > 0 && value == payload(counter + 1))
                ++killsMidRun;
            QCOMPARE(ini.sectionLines("ShortcutItems"), filler);
            acknowledged = counter;
        }
        qInfo("writes acknowledged %lld, kills between the two writes %d", acknowledged, killsMidRun);
        QVERIFY2(acknowledged >= 30, "the writer made too little progress for the kills to mean anything");
    }
};

std::unique_ptr<QObject> makeCrashSafetyTests() {
    return std::make_unique<CrashSafetyTest>();
}

#include "tst_crashsafety.moc"

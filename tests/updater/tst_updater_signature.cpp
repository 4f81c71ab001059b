#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "updater/Signature.h"
#include "updater/TAutoUpdater.h"

#include <QTemporaryDir>
#include <QtTest>

class UpdaterSignatureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void verifiesOnlyTheMakersUnalteredBuild_data();
    void verifiesOnlyTheMakersUnalteredBuild();
    void fetchWritesOnlyASignedBuild_data();
    void fetchWritesOnlyASignedBuild();

private:
    QTemporaryDir m_dir;
    MinisignKey m_key;
    MinisignKey m_otherKey;
    QString m_build;
    QByteArray m_bytes;
};

void UpdaterSignatureTest::initTestCase() {
    QString error;
    if (!m_key.generate(&error) || !m_otherKey.generate(&error))
        QSKIP(qPrintable(error));
    m_build = m_dir.filePath(QStringLiteral("build"));
    // Every byte value, line ends included, so a text-mode copy would show.
    for (int i = 0; i < 5000; ++i)
        m_bytes.append(char(i % 256));
    QVERIFY(writeFile(m_build, m_bytes));
}

void UpdaterSignatureTest::verifiesOnlyTheMakersUnalteredBuild_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal"); // empty: it verifies

    QByteArray changed = m_bytes;
    changed[4000] = char(changed[4000] ^ 1);
    const QByteArray prehashed = m_key.sign(m_build);
    const QByteArray legacy = m_key.sign(m_build, true);
    // Both forms are really exercised: "ED" (BLAKE2b prehashed) and the legacy "Ed".
    QCOMPARE(QByteArray::fromBase64(prehashed.split('\n').value(1)).left(2), QByteArray("ED"));
    QCOMPARE(QByteArray::fromBase64(legacy.split('\n').value(1)).left(2), QByteArray("Ed"));
    QByteArray otherComment = prehashed;
    otherComment.replace("trusted comment: ", "trusted comment: x");
    const QString mismatch =
        QStringLiteral("The signature of the new version does not match its content; it was not installed.");

    QTest::newRow("prehashed") << m_bytes << prehashed << m_key.publicKey() << "";
    QTest::newRow("legacy") << m_bytes << legacy << m_key.publicKey() << "";
    QTest::newRow("prehashed, one byte changed") << changed << prehashed << m_key.publicKey() << mismatch;
    QTest::newRow("legacy, one byte changed") << changed << legacy << m_key.publicKey() << mismatch;
    QTest::newRow("trusted comment changed") << m_bytes << otherComment << m_key.publicKey() << mismatch;
    QTest::newRow("another key") << m_bytes << m_otherKey.sign(m_build) << m_key.publicKey()
                                 << "The new version was signed with another key than the configured one; it was "
                                    "not installed.";
    QTest::newRow("missing signature") << m_bytes << QByteArray() << m_key.publicKey()
                                       << "The new version has no signature; it was not installed.";
    QTest::newRow("garbage signature") << m_bytes << QByteArray("untrusted comment: x\nnot base64!\n")
                                       << m_key.publicKey()
                                       << "The signature of the new version is malformed; it was not installed.";
    QTest::newRow("no key configured") << m_bytes << prehashed << ""
                                       << "No update signing key is configured, so the new version cannot be "
                                          "installed.";
    QTest::newRow("key that is no key") << m_bytes << prehashed << "RWQ="
                                        << "The configured update signing key is "
                                           "not a valid minisign public key; "
                                           "nothing was installed.";
}

void UpdaterSignatureTest::verifiesOnlyTheMakersUnalteredBuild() {
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, signature);
    QFETCH(QString, key);
    QFETCH(QString, refusal);
    try {
        VerifyBuildSignature(data, signature, key);
        QVERIFY2(refusal.isEmpty(), "a bad build passed");
    } catch (const SignatureError& error) {
        QCOMPARE(error.message(), refusal);
    }
}

void UpdaterSignatureTest::fetchWritesOnlyASignedBuild_data() {
    QTest::addColumn<int>("kind"); // 0 good, 1 byte changed, 2 other key, 3 missing signature, 4 no key
    QTest::addColumn<QString>("error");
    const QString prefix = QStringLiteral("The following error occured: ");
    QTest::newRow("good build") << 0 << "";
    QTest::newRow("one byte changed")
        << 1 << prefix + "The signature of the new version does not match its content; it was not installed.";
    QTest::newRow("another key") << 2
                                 << prefix + "The new version was signed with another key than the configured "
                                             "one; it was not installed.";
    QTest::newRow("missing signature") << 3 << prefix + "The new version has no signature; it was not installed.";
    QTest::newRow("no key configured")
        << 4 << prefix + "No update signing key is configured, so the new version cannot be installed.";
}

void UpdaterSignatureTest::fetchWritesOnlyASignedBuild() {
    QFETCH(int, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString updated = dir.filePath(QStringLiteral("offered/snipdock"));
    QVERIFY(writeFile(updated, m_bytes));
    if (kind == 2)
        m_otherKey.signBeside(updated);
    else if (kind != 3)
        m_key.signBeside(updated);
    if (kind == 1) {
        QByteArray changed = m_bytes;
        changed[10] = char(changed[10] ^ 0x80);
        QVERIFY(writeFile(updated, changed));
    }
    const QString target = dir.filePath(QStringLiteral("installed/snipdock"));
    QVERIFY(writeFile(target, "previous build"));

    ScopedPlatform platform;
    TestForm form;
    TAutoUpdater updater(form);
    updater.UpdateType = tUpdateType::UseFile;
    updater.FileProperties().UpdatedFile = updated;
    updater.SignaturePublicKey = kind == 4 ? QString() : m_key.publicKey();
    const bool fetched = updater.FetchUpdate(target);

    QCOMPARE(fetched, error.isEmpty());
    QCOMPARE(platform.dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(readFile(target), error.isEmpty() ? m_bytes : QByteArray("previous build"));
    if (fetched)
        QVERIFY(QFileInfo(target).isExecutable());
}

QTEST_MAIN(UpdaterSignatureTest)
#include "tst_updater_signature.moc"

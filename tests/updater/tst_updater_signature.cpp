/*
 * Checks that a build gets past the updater only with a signature that fits its bytes, its file
 * name and its version. The first two tests call VerifyBuildSignature and CheckTrustedComment
 * directly; the third drives an AutoUpdater through CheckForUpdate and then FetchUpdate, and looks
 * at what stands on disk afterwards. All of them draw on the keys and stamped executables that
 * initTestCase makes once. Each test is driven by a table in which an empty expected text means
 * success and any other text must match the refusal word for word.
 */
#include "TestSkip.h"
#include "UpdaterTestSupport.h"
#include "platform/Scripted.h"
#include "updater/AutoUpdater.h"
#include "updater/Signature.h"

#include <QTemporaryDir>
#include <QtTest>

class UpdaterSignatureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot once before the others, and calls each slot ending in _data to fill
    // the table of the test with the same name. A new table-driven test therefore needs both
    // slots, named alike.
    void initTestCase();
    void verifiesOnlyTheMakersUnalteredBuild_data();
    void verifiesOnlyTheMakersUnalteredBuild();
    void trustedCommentNamesFileAndVersion_data();
    void trustedCommentNamesFileAndVersion();
    void fetchWritesOnlyASignedBuild_data();
    void fetchWritesOnlyASignedBuild();

private:
    // Shared by all tests and deleted with the test object. fetchWritesOnlyASignedBuild copies
    // builds out of it into a directory of its own for each row, so no row can spoil the input of
    // the next.
    QTemporaryDir m_dir;
    MinisignKey m_key;
    // A second, valid key pair whose public half is not given to the code under test. What it
    // signs is well formed, so the refusal must come from the key and not from the format.
    MinisignKey m_otherKey;
    QString m_build;
    QByteArray m_bytes;
    QString m_running; // stamped 1.0.0.1
    QString m_older;   // stamped 1.0.0.1, a genuine build of an earlier version
    QString m_newer;   // stamped 1.0.0.2
    QString m_newest;  // stamped 1.0.0.3
};

void UpdaterSignatureTest::initTestCase() {
    QString error;
    // Both key pairs are needed by the tables, so when either cannot be made the setup stops here
    // with the reason from generate and the tests are skipped instead of failing.
    if (!m_key.generate(&error) || !m_otherKey.generate(&error))
        SNIPDOCK_SKIP(error);
    m_build = m_dir.filePath(QStringLiteral("build"));
    // Every byte value, line ends included, so a text-mode copy would show.
    for (int i = 0; i < 5000; ++i)
        m_bytes.append(char(i % 256));
    QVERIFY(writeFile(m_build, m_bytes));
    // This build gets a directory of its own because its file must be called exactly "snipdock":
    // fetchWritesOnlyASignedBuild expects signatures to name that file. The other builds are read
    // for their bytes or version, so their names are free.
    m_running = m_dir.filePath(QStringLiteral("running/snipdock"));
    m_older = m_dir.filePath(QStringLiteral("older"));
    m_newer = m_dir.filePath(QStringLiteral("newer"));
    m_newest = m_dir.filePath(QStringLiteral("newest"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("running"))));
    QVERIFY(makeStampedExecutable(m_running, QStringLiteral("1.0.0.1")));
    QVERIFY(makeStampedExecutable(m_older, QStringLiteral("1.0.0.1")));
    QVERIFY(makeStampedExecutable(m_newer, QStringLiteral("1.0.0.2")));
    QVERIFY(makeStampedExecutable(m_newest, QStringLiteral("1.0.0.3")));
}

void UpdaterSignatureTest::verifiesOnlyTheMakersUnalteredBuild_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("refusal"); // empty: it verifies

    QByteArray changed = m_bytes;
    // Flips the lowest bit of one byte deep inside the data: 4000 % 256 is 160, so the byte goes
    // from 160 to 161. The length stays 5000, which leaves the content as the only difference.
    changed[4000] = char(changed[4000] ^ 1);
    const QByteArray prehashed = m_key.sign(m_build);
    const QByteArray legacy = m_key.sign(m_build, true);
    // Both forms are really exercised: "ED" (BLAKE2b prehashed) and the legacy "Ed".
    QCOMPARE(QByteArray::fromBase64(prehashed.split('\n').value(1)).left(2), QByteArray("ED"));
    QCOMPARE(QByteArray::fromBase64(legacy.split('\n').value(1)).left(2), QByteArray("Ed"));
    QByteArray otherComment = prehashed;
    // QByteArray::replace changes every occurrence, and "untrusted comment: " contains the same
    // words, so both comment lines get the extra x. Minisign signs the trusted one together with
    // the signature, which is why the build must be refused although its bytes are unchanged.
    otherComment.replace("trusted comment: ", "trusted comment: x");
    const QString mismatch =
        QStringLiteral("The signature of the new version does not match its content; it was not installed.");

    QTest::newRow("prehashed") << m_bytes << prehashed << m_key.publicKey() << "";
    QTest::newRow("legacy") << m_bytes << legacy << m_key.publicKey() << "";
    QTest::newRow("prehashed, one byte changed") << changed << prehashed << m_key.publicKey() << mismatch;
    QTest::newRow("legacy, one byte changed") << changed << legacy << m_key.publicKey() << mismatch;
    QTest::newRow("trusted comment changed") << m_bytes << otherComment << m_key.publicKey() << mismatch;
    // The signature is correct for these bytes, yet made by m_otherKey. The expected text differs
    // from the mismatch text, so a user with the wrong key configured is not told that the
    // download is damaged.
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
    // Decodes as base64 but yields far too few bytes for a public key. The message blames the
    // configuration, not the new version, unlike the row with the garbage signature.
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
        // Success is a plain return and refusal is a SignatureError. Both ways out are checked: a
        // return in a row that expects a refusal fails at the next line, and a throw in a row that
        // expects success fails because the message is compared with an empty text.
        VerifyBuildSignature(data, signature, key);
        QVERIFY2(refusal.isEmpty(), "a bad build passed");
    } catch (const SignatureError& error) {
        QCOMPARE(error.message(), refusal);
    }
}

void UpdaterSignatureTest::trustedCommentNamesFileAndVersion_data() {
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QString>("refusal"); // empty: accepted for file "SnipdockTo.exe", version 1.0.0.12
    const QString noVersion = QStringLiteral(
        "The signature of the new version does not name its version (version:...); it was not installed.");
    QTest::newRow("file and version") << QByteArray("file:SnipdockTo.exe version:1.0.0.12") << "";
    // Fields may be split by tabs as well as by spaces, in another order and between fields the
    // check does not use, such as timestamp and hashed.
    QTest::newRow("minisign's fields, tabs") << QByteArray("timestamp:1767225600\tfile:SnipdockTo.exe\thashed\t"
                                                           "version:1.0.0.12")
                                             << "";
    QTest::newRow("minisign's own comment")
        << QByteArray("timestamp:1767225600\tfile:SnipdockTo.exe\thashed") << noVersion;
    QTest::newRow("another version") << QByteArray("file:SnipdockTo.exe version:1.0.0.5")
                                     << "The signature is for version 1.0.0.5, not for the offered version 1.0.0.12; "
                                        "it was not installed.";
    QTest::newRow("version as a prefix") << QByteArray("file:SnipdockTo.exe version:1.0.0.120")
                                         << "The signature is for version 1.0.0.120, not for the offered version "
                                            "1.0.0.12; it was not installed.";
    // The first of the two versions is the offered one, yet the comment is refused: taking either
    // the first or the last match would make the result depend on order. Two versions count as
    // none.
    QTest::newRow("two versions") << QByteArray("file:SnipdockTo.exe version:1.0.0.12 version:1.0.0.5") << noVersion;
    QTest::newRow("another file") << QByteArray("file:snipdock-tools version:1.0.0.12")
                                  << "The signature is for the file \"snipdock-tools\", not for \"SnipdockTo.exe\"; "
                                     "it was not installed.";
    QTest::newRow("no file") << QByteArray("version:1.0.0.12")
                             << "The signature is for the file \"\", not for \"SnipdockTo.exe\"; it was not "
                                "installed.";
    // Both fields are missing here, and the expected text is the one about the version. This fixes
    // the order of the checks: a missing version is reported before a missing file.
    QTest::newRow("empty") << QByteArray() << noVersion;
}

void UpdaterSignatureTest::trustedCommentNamesFileAndVersion() {
    QFETCH(QByteArray, comment);
    QFETCH(QString, refusal);
    try {
        CheckTrustedComment(comment, QStringLiteral("SnipdockTo.exe"), QStringLiteral("1.0.0.12"));
        QVERIFY2(refusal.isEmpty(), "a comment naming something else passed");
    } catch (const SignatureError& error) {
        QCOMPARE(error.message(), refusal);
    }
}

void UpdaterSignatureTest::fetchWritesOnlyASignedBuild_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error"); // empty: installed
    const QString prefix = QStringLiteral("The following error occured: ");
    QTest::newRow("good build") << "good"
                                << "";
    QTest::newRow("one byte changed")
        << "changed" << prefix + "The signature of the new version does not match its content; it was not installed.";
    QTest::newRow("another key") << "other key"
                                 << prefix + "The new version was signed with another key than the configured "
                                             "one; it was not installed.";
    QTest::newRow("missing signature") << "unsigned"
                                       << prefix + "The new version has no signature; it was not installed.";
    QTest::newRow("no key configured")
        << "no key" << prefix + "No update signing key is configured, so the new version cannot be installed.";
    QTest::newRow("signed older build offered as newer")
        << "older"
        << prefix + "The signature is for version 1.0.0.1, not for the offered version 1.0.0.2; it was "
                    "not installed.";
    QTest::newRow("comment names another version")
        << "comment 1.0.0.3"
        << prefix + "The signature is for version 1.0.0.3, not for the offered version 1.0.0.2; "
                    "it was not installed.";
    QTest::newRow("comment names another file")
        << "comment file"
        << prefix + "The signature is for the file \"snipdock-helper\", not for \"snipdock\"; it "
                    "was not installed.";
    QTest::newRow("comment names no version")
        << "comment default"
        << prefix + "The signature of the new version does not name its version (version:...); "
                    "it was not installed.";
    QTest::newRow("older build signed as the offered version")
        << "record"
        << prefix + "The new build is version 1.0.0.1, not the offered version 1.0.0.2; it was not "
                    "installed.";
    QTest::newRow("running program newer since the check")
        << "running newer"
        << prefix + "The new build (version 1.0.0.2) is not newer than the running version 1.0.0.3; "
                    "it was not installed.";
}

void UpdaterSignatureTest::fetchWritesOnlyASignedBuild() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString updated = dir.filePath(QStringLiteral("offered/snipdock"));
    const QString check = dir.filePath(QStringLiteral("offered/SnipdockUpdate.txt"));
    QVERIFY(writeFile(check, "1.0.0.2\n"));
    const bool older = kind == QLatin1String("older") || kind == QLatin1String("record");
    QVERIFY(writeFile(updated, readFile(older ? m_older : m_newer)));
    // Any kind not named here is signed as 1.0.0.2. That includes "record", which pairs the older
    // build with the offered version.
    const QString signedVersion = kind == QLatin1String("older")             ? QStringLiteral("1.0.0.1")
                                  : kind == QLatin1String("comment 1.0.0.3") ? QStringLiteral("1.0.0.3")
                                                                             : QStringLiteral("1.0.0.2");
    const QString signedFile =
        kind == QLatin1String("comment file") ? QStringLiteral("snipdock-helper") : QStringLiteral("snipdock");
    if (kind == QLatin1String("other key"))
        m_otherKey.signBuild(updated, signedFile, signedVersion);
    else if (kind == QLatin1String("comment default"))
        QVERIFY(writeFile(updated + QStringLiteral(".minisig"), m_key.sign(updated)));
    else if (kind != QLatin1String("unsigned"))
        m_key.signBuild(updated, signedFile, signedVersion);
    // Read after signing and before the damage below, so the signature belongs to these bytes.
    // Altering the file first would yield a valid signature of the altered build, and the
    // "changed" row would install.
    const QByteArray offered = readFile(updated);
    if (kind == QLatin1String("changed")) {
        QByteArray changed = offered;
        changed[10] = char(changed[10] ^ 0x80);
        QVERIFY(writeFile(updated, changed));
    }
    const QString target = dir.filePath(QStringLiteral("installed/snipdock"));
    QVERIFY(writeFile(target, "previous build"));
    const QFile::Permissions mode =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    QVERIFY(QFile::setPermissions(target, mode));

    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    updater.ExecutablePath = m_running;
    updater.UpdateType = UpdateSourceType::UseFile;
    updater.FileProperties().CheckFile = check;
    updater.FileProperties().UpdatedFile = updated;
    updater.DontAskToUpdate = true;
    updater.SignaturePublicKey = kind == QLatin1String("no key") ? QString() : m_key.publicKey();
    updater.CheckForUpdate();
    // The check succeeds in every row, even without a key or a signature: it goes by the version
    // file alone. All refusals in the table therefore come from FetchUpdate.
    QVERIFY(updater.DoUpdate);
    QCOMPARE(updater.OfferedVersion(), QStringLiteral("1.0.0.2"));
    if (kind == QLatin1String("running newer"))
        updater.ExecutablePath = m_newest;
    const bool fetched = updater.FetchUpdate(target);

    QCOMPARE(fetched, error.isEmpty());
    QCOMPARE(platform.dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(readFile(target), error.isEmpty() ? offered : QByteArray("previous build"));
    // What stood at the target before is kept beside it, as a backup, only by an install.
    const QString backup = dir.filePath(QStringLiteral("installed/snipdock.BAK"));
    QCOMPARE(QFileInfo::exists(backup), fetched);
    // The new program has the mode of the one it replaced.
    QCOMPARE(QFileInfo(target).permissions() & 0x7077, mode & 0x7077);
    if (fetched) {
        QCOMPARE(readFile(backup), QByteArray("previous build"));
    }
    // Nothing is left half-made beside the target.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("installed"))).entryList(QDir::Files | QDir::Hidden).size(),
             fetched ? 2 : 1);
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included at the
// end; without it the meta-object code would be missing when linking.
QTEST_MAIN(UpdaterSignatureTest)
#include "tst_updater_signature.moc"

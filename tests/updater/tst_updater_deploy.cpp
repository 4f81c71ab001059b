// Every source from a deployment file, end to end with real processes: the stamped program reads
// snipdock-update.ini beside it, finds a newer build on an FTPS server, in a folder, in an SQLite
// file or in a PostgreSQL table (its password in ~/.pgpass), installs it and restarts into it;
// a build signed with another key is refused and the program carries on as it was.
#include "TestSkip.h"
#include "UpdaterTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <csignal>

namespace {

const QString OldVersion = QStringLiteral("1.0.0.1");
const QString NewVersion = QStringLiteral("1.0.0.2");
const QString PgRole = QStringLiteral("snipdock_deploy");
// Goes unescaped into a quoted SQL literal and into a colon-separated .pgpass line, so it must
// contain no quote, backslash or colon.
const QString PgPassword = QStringLiteral("deploy-Pw-71");

// Signal 0 delivers nothing and only asks whether the process exists. The pid > 0 test matters
// because 0 means the caller's own process group: a log field that does not parse becomes 0 and
// would otherwise look alive.
bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// For files that hold a password. libpq ignores a .pgpass that group or others can read, so
// without the narrowed permissions the PostgreSQL login would fail.
bool privateFile(const QString& path, const QByteArray& bytes) {
    return writeFile(path, bytes) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

// Each row gets a fresh sandbox: publish offers the newer build and writes the deployment file,
// the old program is started once, and the log, the update folder and the files in app/ show what
// came of it. The program and its successor are separate processes, so the log is how the test
// follows them.
class UpdaterDeployTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everySourceFromTheDeploymentFile_data();
    void everySourceFromTheDeploymentFile();

private:
    // Publishes build (stamped NewVersion) the way source wants it and writes the deployment
    // file; false with a reason to skip.
    bool publish(const QString& source, const Sandbox& box, const QString& build, const MinisignKey& key,
                 QString* reason);
    // Sets database to what the deployment file must name: a file path for SQLite, a database name
    // for PostgreSQL. On failure it returns false with the cause in reason.
    bool publishInDatabase(const QString& driver, const Sandbox& box, const QString& build, const MinisignKey& key,
                           QString* database, QString* reason);

    MinisignKey m_key;
    // Only signs. The deployment file names m_key's public half in every row, so a build signed
    // with this one must be refused.
    MinisignKey m_otherKey;
    TestCertificate m_certificate;
    // Held as a member because publish starts the server but the program needs it after publish
    // has returned.
    std::unique_ptr<LoopbackServer> m_ftps;
    QStringList m_pgConnections;
};

void UpdaterDeployTest::initTestCase() {
    QVERIFY(QFileInfo(QStringLiteral(SNIPDOCK_INSTANCE_APP)).isExecutable());
    QString error;
    // Failing to make keys or a certificate skips the whole test, while a missing test program
    // above fails it.
    if (!m_key.generate(&error) || !m_otherKey.generate(&error) || !m_certificate.generate(&error))
        SNIPDOCK_SKIP(error);
}

void UpdaterDeployTest::everySourceFromTheDeploymentFile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("otherKey");
    // Four sources with two keys each give eight rows; the flag only changes who signs, so both
    // rows of a source publish in the same way.
    for (const char* source : {"ftp", "folder", "sqlite", "postgresql"}) {
        QTest::addRow("%s, newer signed build", source) << QString::fromLatin1(source) << false;
        QTest::addRow("%s, signed with another key", source) << QString::fromLatin1(source) << true;
    }
}

bool UpdaterDeployTest::publishInDatabase(const QString& driver, const Sandbox& box, const QString& build,
                                          const MinisignKey& key, QString* database, QString* reason) {
    const bool postgres = driver == QLatin1String("QPSQL");
    // The running number keeps connection names apart when a driver is used twice. In row order
    // they are deploy-QSQLITE0, deploy-QSQLITE1, deploy-QPSQL2 and deploy-QPSQL3, since the count
    // is shared by both drivers.
    const QString connection = QStringLiteral("deploy-") + driver + QString::number(m_pgConnections.size());
    m_pgConnections << connection;
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection);
    if (postgres) {
        // The caller skips the row only when the reason begins with "no PostgreSQL"; any other
        // reason fails it, so the start of this message has to stay as it is.
        if (qEnvironmentVariableIsEmpty("SNIPDOCK_PG_PORT")) {
            *reason = QStringLiteral("no PostgreSQL server configured (scripts/test-services.sh start sets "
                                     "SNIPDOCK_PG_PORT)");
            return false;
        }
        db.setHostName(qEnvironmentVariable("SNIPDOCK_PG_HOST", QStringLiteral("127.0.0.1")));
        db.setPort(qEnvironmentVariableIntValue("SNIPDOCK_PG_PORT"));
        db.setUserName(qEnvironmentVariable("SNIPDOCK_PG_USER", QStringLiteral("postgres")));
        *database = qEnvironmentVariable("SNIPDOCK_PG_DB", QStringLiteral("postgres"));
    } else {
        *database = box.path(QStringLiteral("share/builds.sqlite"));
    }
    // SQLite creates a missing file on open but not its folder, which is why publish makes share/
    // before calling this.
    db.setDatabaseName(*database);
    if (!db.open()) {
        *reason = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    const QString table = postgres ? QStringLiteral("deployed_builds") : QStringLiteral("builds");
    // A PostgreSQL server keeps the table from one row to the next, while the SQLite file is new
    // each time. The table must also go before the role below: PostgreSQL will not drop a role
    // that still holds a grant on something.
    query.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    const QString create = postgres ? QStringLiteral("CREATE TABLE %1 (ID integer, uploaded timestamp, version "
                                                     "varchar(40), filename varchar(200), build bytea, signature text)")
                                    : QStringLiteral("CREATE TABLE %1 (ID integer, uploaded text, version text, "
                                                     "filename text, build blob, signature text)");
    if (!query.exec(create.arg(table))) {
        *reason = query.lastError().text();
        return false;
    }
    if (postgres) {
        // A role of its own whose password only ~/.pgpass of the sandbox knows.
        query.exec(QStringLiteral("DROP ROLE IF EXISTS ") + PgRole);
        // The role may only read the table; creating and filling it is done by the user that
        // opened db.
        if (!query.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(PgRole, PgPassword)) ||
            !query.exec(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(table, PgRole))) {
            *reason = query.lastError().text();
            return false;
        }
    }
    const QByteArray bytes = readFile(build);
    query.prepare(QStringLiteral("INSERT INTO %1 (ID, uploaded, version, filename, build, signature) "
                                 "VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(table));
    query.addBindValue(7);
    // Both branches store the same moment, as a real timestamp for PostgreSQL and as text for
    // SQLite, matching the column types above.
    query.addBindValue(postgres ? QVariant(QDateTime(QDate(2026, 6, 1), QTime(9, 30)))
                                : QVariant(QStringLiteral("2026-06-01 09:30:00")));
    query.addBindValue(NewVersion);
    query.addBindValue(QStringLiteral("snipdock"));
    query.addBindValue(bytes);
    // The signature covers the name and version as well as the content, so both must equal the
    // filename and version bound just before.
    query.addBindValue(QString::fromLatin1(key.buildSignature(build, QStringLiteral("snipdock"), NewVersion)));
    // No transaction is open, so the row is committed when exec returns and the program, a process
    // of its own, can read it.
    if (!query.exec()) {
        *reason = query.lastError().text();
        return false;
    }
    return true;
}

bool UpdaterDeployTest::publish(const QString& source, const Sandbox& box, const QString& build, const MinisignKey& key,
                                QString* reason) {
    // The public key is m_key's even when key is the other one; that mismatch is what the refused
    // rows test. DontAskToUpdate spares the question, so any box in the log is an error.
    QString settings = QStringLiteral("[Update]\nPublicKey=%1\nDontAskToUpdate=true\n").arg(m_key.publicKey());
    if (source == QLatin1String("ftp")) {
        // The build under the program's own name in the folder the deployment names.
        const QString folder = box.path(QStringLiteral("ftp/pub/snip/"));
        // The version file comes first because QFile::copy creates no folders and needs pub/snip/
        // to exist.
        if (!writeFile(folder + QStringLiteral("version.txt"), NewVersion.toLatin1() + "\n") ||
            !QFile::copy(build, folder + QStringLiteral("snipdock")))
            return false;
        // Signs the published copy under the name it is fetched by. That name differs by source:
        // snipdock here and in the databases, SnipdockTo.exe in the folder.
        key.signBuild(folder + QStringLiteral("snipdock"), QStringLiteral("snipdock"), NewVersion);
        m_ftps = LoopbackServer::ftp(box.path(QStringLiteral("ftp")), QStringLiteral("deploy"),
                                     QStringLiteral("ftp-Pw-9"), reason, &m_certificate);
        if (!m_ftps)
            return false;
        // The password is only here; the settings below carry just the account, so a successful
        // download shows that the program looked it up.
        if (!privateFile(box.path(QStringLiteral("home/.netrc")), "machine 127.0.0.1 login deploy password ftp-Pw-9\n"))
            return false;
        settings += QStringLiteral("Source=ftp\nHost=127.0.0.1\nFtpPort=%1\nFtpAccount=deploy\nFtpFolder=/pub/snip/\n"
                                   "FtpVersionFile=version.txt\nCaFile=%2\n")
                        .arg(m_ftps->port())
                        .arg(m_certificate.certificate());
    } else if (source == QLatin1String("folder")) {
        const QString folder = box.path(QStringLiteral("share/"));
        if (!writeFile(folder + QStringLiteral("SnipdockUpdate.txt"), NewVersion.toLatin1() + "\n") ||
            !QFile::copy(build, folder + QStringLiteral("SnipdockTo.exe")))
            return false;
        key.signBuild(folder + QStringLiteral("SnipdockTo.exe"), QStringLiteral("SnipdockTo.exe"), NewVersion);
        settings += QStringLiteral("Source=folder\nFolder=%1\n").arg(folder);
    } else if (source == QLatin1String("sqlite")) {
        QDir().mkpath(box.path(QStringLiteral("share")));
        QString database;
        if (!publishInDatabase(QStringLiteral("QSQLITE"), box, build, key, &database, reason))
            return false;
        // No table is named here, whereas the PostgreSQL settings name deployed_builds; the SQLite
        // table therefore has to be called builds.
        settings += QStringLiteral("Source=database\nDriver=QSQLITE\nDatabase=%1\n").arg(database);
    } else {
        QString database;
        if (!publishInDatabase(QStringLiteral("QPSQL"), box, build, key, &database, reason))
            return false;
        const QString host = qEnvironmentVariable("SNIPDOCK_PG_HOST", QStringLiteral("127.0.0.1"));
        const QString port = qEnvironmentVariable("SNIPDOCK_PG_PORT");
        // The fields are host, port, database, user and password. libpq uses a line only when the
        // first four match the connection, so the same strings go into the settings below.
        if (!privateFile(box.path(QStringLiteral("home/.pgpass")),
                         QStringLiteral("%1:%2:%3:%4:%5\n").arg(host, port, database, PgRole, PgPassword).toUtf8()))
            return false;
        // The role gets nowhere without its password: what lets the program in is ~/.pgpass.
        {
            QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("deploy-bare"));
            bare.setHostName(host);
            bare.setPort(port.toInt());
            bare.setDatabaseName(database);
            bare.setUserName(PgRole);
            // Keeps libpq from using a password file of whoever runs the test.
            bare.setConnectOptions(QStringLiteral("passfile=/dev/null"));
            const bool entered = bare.open();
            bare.close();
            // removeDatabase needs the connection to be out of use, so this last handle to it is
            // emptied first.
            bare = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("deploy-bare"));
            // If the server asked for no password, a successful update would say nothing about
            // .pgpass. The row then fails instead of being skipped.
            if (entered) {
                *reason = QStringLiteral("the PostgreSQL server lets the role in without a password");
                return false;
            }
        }
        settings += QStringLiteral("Source=database\nDriver=QPSQL\nHost=%1\nDbPort=%2\nDatabase=%3\nDbUser=%4\n"
                                   "Table=deployed_builds\n")
                        .arg(host, port, database, PgRole);
    }
    return writeFile(box.deploymentFile(), settings.toUtf8());
}

void UpdaterDeployTest::everySourceFromTheDeploymentFile() {
    QFETCH(QString, source);
    QFETCH(bool, otherKey);
    Sandbox box;
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), box.exe(), OldVersion));
    const QByteArray oldBuild = readFile(box.exe());
    const QString build = box.path(QStringLiteral("newer"));
    QVERIFY(makeStampedCopy(QStringLiteral(SNIPDOCK_INSTANCE_APP), build, NewVersion));
    const QByteArray newBuild = readFile(build);
    QString reason;
    const bool published = publish(source, box, build, otherKey ? m_otherKey : m_key, &reason);
    if (!published && source == QLatin1String("postgresql") && reason.startsWith(QLatin1String("no PostgreSQL")))
        SNIPDOCK_SKIP(reason);
    QVERIFY2(published, qPrintable(reason));

    // A stay of 0 ms closes a shown window at once, so the process ends by itself whether it
    // updated or carried on.
    const auto first = box.start(box.exe(), 0);
    // Taken right after the start because QProcess reports 0 once the process has finished.
    const QString firstPid = QString::number(first->processId());
    QVERIFY(first->waitForFinished(60000));
    QCOMPARE(first->exitCode(), 0);
    // Whatever came of it, the update folder keeps nothing but the stamp.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(box.updateDir()).entryList(QDir::Files | QDir::Hidden),
                              QStringList{QStringLiteral("snipdock_update.txt")}, 30000);

    if (otherKey) {
        // Exactly one box, carrying the first process's pid: the refusal is reported once, and by
        // the same process that then shows its window.
        QCOMPARE(box.logOf(QStringLiteral("box")),
                 QStringList{QStringLiteral("box %1 The following error occured: The new version was signed with "
                                            "another key than the configured one; it was not installed.")
                                 .arg(firstPid)});
        QCOMPARE(box.logOf(QStringLiteral("shown")), QStringList{QStringLiteral("shown %1 1.0.0.1").arg(firstPid)});
        QCOMPARE(readFile(box.exe()), oldBuild);
        QVERIFY(!QFileInfo::exists(box.path(QStringLiteral("app/snipdock.BAK"))));
    } else {
        QVERIFY2(box.logOf(QStringLiteral("box")).isEmpty(), qPrintable(box.logOf(QStringLiteral("box")).join('\n')));
        QCOMPARE(box.logOf(QStringLiteral("ended")), QStringList{QStringLiteral("ended ") + firstPid});
        // The successor is started by the first process, not by this test, so there is no QProcess
        // to wait on and its log line has to be polled for.
        QTRY_COMPARE_WITH_TIMEOUT(box.logOf(QStringLiteral("shown")).size(), 1, 60000);
        const QStringList shown = box.logOf(QStringLiteral("shown")).first().split(' ');
        QVERIFY(shown.at(1) != firstPid);
        QCOMPARE(shown.at(2), NewVersion);
        // Waits for the successor to end, so it no longer runs from the sandbox when the sandbox
        // is removed.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(shown.at(1).toLongLong()), 30000);
        QCOMPARE(readFile(box.exe()), newBuild);
        QVERIFY(QFileInfo(box.exe()).isExecutable());
        QCOMPARE(readFile(box.path(QStringLiteral("app/snipdock.BAK"))), oldBuild);
    }
    // Stops the server while the sandbox folder it serves from still exists; box goes away only
    // when this function returns.
    m_ftps.reset();
}

QTEST_MAIN(UpdaterDeployTest)
#include "tst_updater_deploy.moc"

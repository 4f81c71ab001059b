/*
 * Checks the updater component from its defaults, through its configuration, to the run that
 * starts when a form is created. The configuration tests follow one path: a settings file is
 * written to a temporary folder, ReadUpdateDeployment parses it, configureUpdater copies the
 * result into an AutoUpdater, and the test reads the updater's fields back. The creation tests put
 * an updater on a TestForm and call DoCreate, which runs the handler that the updater installed in
 * its constructor. A form's own handler therefore has to be set before the updater is built, or it
 * is not chained.
 */
#include "UpdaterTestSupport.h"
#include "app/UpdaterSetup.h"
#include "platform/Scripted.h"
#include "updater/AutoUpdater.h"
#include "updater/UpdateDeployment.h"

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot with the same stem. The class has no fields, so the tests share no state through
// it. The named database connection is the exception to watch, because Qt keeps connections for
// the whole process.
class UpdaterComponentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newComponentHasTheDefaults();
    void groupsCopyTheirOwnKindAndRefuseOthers();
    void groupSettersCopyInsteadOfTakingOver();
    void takesOverAndChainsTheCreationEvent();
    void ownerWithoutHandlerGoesStraightOn();
    void restartKeepsTheOwnerHidden();
    void destroyedWithItsOwner();
    void sourceIsConfigured_data();
    void sourceIsConfigured();
    void deploymentFileConfiguresAutoUpdater1();
    void deploymentFileConfiguresEverySource_data();
    void deploymentFileConfiguresEverySource();
    void unusableDeploymentSaysWhyOnce_data();
    void unusableDeploymentSaysWhyOnce();
    void withoutDeploymentNothingIsCheckedOrShown();
    void onlyHostNamesAndAddressesAreKept_data();
    void onlyHostNamesAndAddressesAreKept();
};

// A component that nobody has configured must have nothing to contact and nothing switched on. The
// configuration tests below rely on this: a value they find there can only have come from the
// deployment.
void UpdaterComponentTest::newComponentHasTheDefaults() {
    TestForm form;
    AutoUpdater updater(form);
    QCOMPARE(updater.UpdateType, UpdateSourceType::UseSql);
    // The number is checked as well as the name, so reordering the enumerators fails here even
    // though the line above would still pass.
    QCOMPARE(quint8(updater.UpdateType), quint8(0));
    const SqlSourceSettings& sql = updater.SqlProperties();
    const FtpSourceSettings& ftp = updater.FTPProperties();
    const QStringList strings = {sql.TableToUse,
                                 sql.DownloadField,
                                 sql.FileNameField,
                                 sql.VersionField,
                                 sql.UploadDateField,
                                 sql.ConnectiontoUse,
                                 updater.FileProperties().CheckFile,
                                 updater.FileProperties().UpdatedFile,
                                 updater.WebProperties().HttpFile,
                                 updater.WebProperties().HttpUpdateFile,
                                 ftp.Server,
                                 ftp.Username,
                                 ftp.Password,
                                 ftp.Dir,
                                 ftp.FTPFile,
                                 ftp.TargetFile};
    // One loop covers the string settings of all four groups, so a new default text in one of them
    // fails here.
    for (const QString& text : strings)
        QVERIFY(text.isEmpty());
    // The port 21 that an FTP deployment without FtpPort ends up with is put in during
    // configuration; the group itself starts at 0.
    QCOMPARE(ftp.Port, 0);
    QVERIFY(!updater.DontAskToUpdate);
    QVERIFY(!updater.DoCreateMutex);
    QCOMPARE(updater.CheckIntervals, 0);
    QVERIFY(!updater.OnAfterRun);
    QVERIFY(!updater.DoUpdate);
    QCOMPARE(updater.UpdateRowId, 0);
    // QCOMPARE wants the same type on both sides, so the form's address is converted to the base
    // pointer that the updater stores.
    QCOMPARE(updater.OwnerForm, static_cast<CreationEventOwner*>(&form));
}

// Gives every field of a group its own value, so that a copy which swaps two fields or drops one
// is noticed. The second half then tries each group against the three other kinds.
void UpdaterComponentTest::groupsCopyTheirOwnKindAndRefuseOthers() {
    SqlSourceSettings sql;
    sql.TableToUse = QStringLiteral("builds");
    sql.DownloadField = QStringLiteral("exe");
    sql.FileNameField = QStringLiteral("name");
    sql.VersionField = QStringLiteral("version");
    sql.UploadDateField = QStringLiteral("uploaded");
    sql.ConnectiontoUse = QStringLiteral("updates");
    sql.SignatureField = QStringLiteral("sig");
    FileSourceSettings file;
    file.CheckFile = QStringLiteral("/srv/v.txt");
    file.UpdatedFile = QStringLiteral("/srv/snipdock");
    WebSourceSettings web;
    web.HttpFile = QStringLiteral("http://127.0.0.1/v.txt");
    web.HttpUpdateFile = QStringLiteral("http://127.0.0.1/exe");
    FtpSourceSettings ftp;
    ftp.Server = QStringLiteral("127.0.0.1");
    // 70000 lies above the 16-bit range on purpose: a copy that went through a 16-bit port would
    // come out as 4464. Assign copies the number as it is and does not check that it is a usable
    // port.
    ftp.Port = 70000;
    ftp.Username = QStringLiteral("snip");
    ftp.Password = QStringLiteral("secret");
    ftp.Dir = QStringLiteral("/d/");
    ftp.FTPFile = QStringLiteral("v.txt");
    ftp.TargetFile = QStringLiteral("t.txt");

    SqlSourceSettings sqlCopy;
    sqlCopy.Assign(sql);
    QCOMPARE(QStringList({sqlCopy.TableToUse, sqlCopy.DownloadField, sqlCopy.FileNameField, sqlCopy.VersionField,
                          sqlCopy.UploadDateField, sqlCopy.ConnectiontoUse, sqlCopy.SignatureField}),
             QStringList({sql.TableToUse, sql.DownloadField, sql.FileNameField, sql.VersionField, sql.UploadDateField,
                          sql.ConnectiontoUse, sql.SignatureField}));
    FileSourceSettings fileCopy;
    fileCopy.Assign(file);
    QCOMPARE(fileCopy.CheckFile, file.CheckFile);
    QCOMPARE(fileCopy.UpdatedFile, file.UpdatedFile);
    WebSourceSettings webCopy;
    webCopy.Assign(web);
    QCOMPARE(webCopy.HttpFile, web.HttpFile);
    QCOMPARE(webCopy.HttpUpdateFile, web.HttpUpdateFile);
    FtpSourceSettings ftpCopy;
    ftpCopy.Assign(ftp);
    QCOMPARE(QStringList({ftpCopy.Server, ftpCopy.Username, ftpCopy.Password, ftpCopy.Dir, ftpCopy.FTPFile,
                          ftpCopy.TargetFile}),
             QStringList({ftp.Server, ftp.Username, ftp.Password, ftp.Dir, ftp.FTPFile, ftp.TargetFile}));
    QCOMPARE(ftpCopy.Port, 70000);

    // Every other kind is refused and the target keeps what it had.
    const QList<SettingsGroup*> groups = {&sql, &file, &web, &ftp};
    // The copies already hold the values assigned above, so a refused assignment has something to
    // damage.
    const QList<SettingsGroup*> copies = {&sqlCopy, &fileCopy, &webCopy, &ftpCopy};
    for (SettingsGroup* target : copies) {
        for (SettingsGroup* source : groups) {
            // Four targets and four sources make 16 pairs. The four pairs of equal kind were
            // tested above and are skipped, which leaves 12 refusals.
            if (source->ClassName() == target->ClassName())
                continue;
            // Taken afresh for each pair, so a change is reported at the pair that caused it and
            // not at the end of the loops.
            WebSourceSettings webBefore = webCopy;
            FtpSourceSettings ftpBefore = ftpCopy;
            try {
                target->Assign(*source);
                // Reached only when Assign returned without throwing, which means the wrong kind
                // was accepted.
                QFAIL(qPrintable(source->ClassName() + QStringLiteral(" was assigned to ") + target->ClassName()));
            } catch (const AssignError& error) {
                // The source is named first and the target second, so an exchange of the two in
                // the message fails as well.
                QCOMPARE(error.message(),
                         QStringLiteral("Cannot assign a %1 to a %2").arg(source->ClassName(), target->ClassName()));
            }
            QCOMPARE(webCopy.HttpFile, webBefore.HttpFile);
            QCOMPARE(ftpCopy.Server, ftpBefore.Server);
            QCOMPARE(ftpCopy.Port, ftpBefore.Port);
        }
    }
    // The SQL and file targets are looked at once, after all their refusals, against the literal
    // values from the top of the test.
    QCOMPARE(sqlCopy.TableToUse, QStringLiteral("builds"));
    QCOMPARE(fileCopy.CheckFile, QStringLiteral("/srv/v.txt"));
}

// The updater owns its groups for its whole life. A setter copies the values into the existing
// group, so references to the group stay valid and the caller keeps ownership of what it passed.
void UpdaterComponentTest::groupSettersCopyInsteadOfTakingOver() {
    TestForm form;
    AutoUpdater updater(form);
    WebSourceSettings* handed = new WebSourceSettings;
    handed->HttpFile = QStringLiteral("http://127.0.0.1/a.txt");
    handed->HttpUpdateFile = QStringLiteral("http://127.0.0.1/a");
    // The address is remembered to show later that the setter filled this object and did not put
    // another in its place.
    WebSourceSettings* own = &updater.WebProperties();
    updater.setWebProperties(*handed);
    // Changing the source after the call tells a copy from a shared object: had the updater kept
    // the pointer or reference, it would now report changed.txt.
    handed->HttpFile = QStringLiteral("http://127.0.0.1/changed.txt");
    delete handed; // the component never holds on to what it was given
    QCOMPARE(&updater.WebProperties(), own);
    QCOMPARE(updater.WebProperties().HttpFile, QStringLiteral("http://127.0.0.1/a.txt"));
    QCOMPARE(updater.WebProperties().HttpUpdateFile, QStringLiteral("http://127.0.0.1/a"));

    FileSourceSettings wrongKind;
    wrongKind.CheckFile = QStringLiteral("/x");
    // A file group is accepted by the compiler here, so the mismatch only shows at run time, as
    // the AssignError. The check after it makes sure that the failed call left the earlier URL in
    // place.
    QVERIFY_THROWS_EXCEPTION(AssignError, updater.setWebProperties(wrongKind));
    QCOMPARE(updater.WebProperties().HttpFile, QStringLiteral("http://127.0.0.1/a.txt"));
}

// Follows the whole creation sequence when no update is due: the updater hides the form, runs the
// form's own handler, calls OnAfterRun and leaves the form visible. The strings collected in calls
// record both the order and the visibility.
void UpdaterComponentTest::takesOverAndChainsTheCreationEvent() {
    ScopedPlatform platform;
    TestForm form;
    // The form is shown first, so "hidden" in the handler's record can only come from the updater
    // hiding it.
    form.show();
    QStringList calls;
    QObject* seenSender = nullptr;
    // Has to be set before the updater is constructed, because the constructor moves the handler
    // into SavedOnCreate and puts its own in OnCreate. A handler assigned afterwards would replace
    // the updater's.
    form.OnCreate = [&](QObject* sender) {
        calls << QString::fromLatin1(form.isVisible() ? "owner handler, visible" : "owner handler, hidden");
        seenSender = sender;
    };
    AutoUpdater updater(form);
    QVERIFY(updater.SavedOnCreate);
    updater.OnAfterRun = [&](QObject* sender) {
        calls << QStringLiteral("after run");
        // A failing QCOMPARE inside a lambda returns from the lambda only; the failure is still
        // recorded and the test goes on.
        QCOMPARE(sender, static_cast<QObject*>(&form));
    };

    form.DoCreate(&form);
    // The exact list is compared, so a handler that runs twice, or in the other order, fails as
    // well as one that is left out.
    QCOMPARE(calls, QStringList({QStringLiteral("owner handler, hidden"), QStringLiteral("after run")}));
    // The chained handler must receive the sender that was passed to DoCreate and not the updater,
    // since a form's handler may use it.
    QCOMPARE(seenSender, static_cast<QObject*>(&form));
    QVERIFY(form.isVisible());
    // The updater has no source here, so the run has nothing to ask and nothing to report.
    QVERIFY(platform.dialogs.records.isEmpty());
}

// Without an own handler there is nothing to chain, and the saved one must stay empty and not be
// called. Calling an empty std::function would throw.
void UpdaterComponentTest::ownerWithoutHandlerGoesStraightOn() {
    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    QVERIFY(!updater.SavedOnCreate);
    // The form had no handler, so whatever is in OnCreate now was put there by the updater.
    QVERIFY(form.OnCreate);
    bool afterRun = false;
    updater.OnAfterRun = [&](QObject*) { afterRun = true; };
    form.DoCreate(&form);
    QVERIFY(afterRun);
    // This test never shows the form itself, unlike the one above, so it is the creation run that
    // made it visible.
    QVERIFY(form.isVisible());
}

void UpdaterComponentTest::restartKeepsTheOwnerHidden() {
    // A run that restarts the program: no OnAfterRun, the owner is never shown.
    class RestartingUpdater : public AutoUpdater {
    public:
        using AutoUpdater::AutoUpdater;
        // A true result means that the program is being restarted. Overriding it gives that
        // outcome without an update source, a download or a real restart.
        bool RunUpdate() override { return true; }
    };
    // Declared before the form, so it is destroyed last and is still there while the updater and
    // the form are torn down.
    ScopedPlatform platform;
    TestForm form;
    form.show();
    bool ownHandler = false;
    // Set ahead of the updater for the same reason as in takesOverAndChainsTheCreationEvent.
    form.OnCreate = [&](QObject*) { ownHandler = true; };
    RestartingUpdater updater(form);
    bool afterRun = false;
    updater.OnAfterRun = [&](QObject*) { afterRun = true; };
    form.DoCreate(&form);
    // The form's own handler still runs when a restart follows; only the steps after the update
    // run are left out.
    QVERIFY(ownHandler);
    QVERIFY(!afterRun);
    // The form was visible before DoCreate, so staying hidden is a result of the restart and not
    // its starting state.
    QVERIFY(!form.isVisible());
    // This flag is how the owner learns that it has to end. Hiding the form alone would leave the
    // process running without a window.
    QVERIFY(form.TerminateRequested);
}

void UpdaterComponentTest::destroyedWithItsOwner() {
    auto* form = new TestForm;
    // QPointer turns null when its object is destroyed, so the check after the delete does not
    // touch freed memory.
    QPointer<AutoUpdater> updater = new AutoUpdater(*form);
    // The form is the updater's QObject parent and deletes it. In the other tests both are on the
    // stack, where the updater must be declared after the form: it is then destroyed first and
    // leaves the parent's list. In the opposite order the form would delete a stack object.
    QCOMPARE(updater->parent(), static_cast<QObject*>(form));
    delete form;
    QVERIFY(updater.isNull());
}

// Each row fills some of seven settings and says whether the selected source counts as configured.
// The rows with false hold near misses, such as settings that belong to another source.
void UpdaterComponentTest::sourceIsConfigured_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("configured");
    // settings: HttpFile, HttpUpdateFile, Server, CheckFile, UpdatedFile, ConnectiontoUse, TableToUse
    const QStringList none(7);
    // The list holds seven empty strings rather than none, which keeps the indexed reads in the
    // test body within range.
    QTest::newRow("web, nothing") << int(UpdateSourceType::UseWeb) << none << false;
    QTest::newRow("web, both URLs") << int(UpdateSourceType::UseWeb)
                                    << QStringList{"http://127.0.0.1/v.txt", "http://127.0.0.1/e", "", "", "", "", ""}
                                    << true;
    // Both texts are filled in, but without a host there is no server to ask, so being non-empty
    // is not enough for a URL.
    QTest::newRow("web, no host in URL") << int(UpdateSourceType::UseWeb)
                                         << QStringList{"/downloads/v.txt", "/downloads/e", "", "", "", "", ""}
                                         << false;
    // The server name alone is enough for FTP; account, folder and file names are not needed for
    // this answer.
    QTest::newRow("ftp, server") << int(UpdateSourceType::UseFTP) << QStringList{"", "", "127.0.0.1", "", "", "", ""}
                                 << true;
    // Only the group that UpdateType selects is looked at, so complete web settings do not help an
    // FTP source.
    QTest::newRow("ftp, web URLs only")
        << int(UpdateSourceType::UseFTP)
        << QStringList{"http://127.0.0.1/v.txt", "http://127.0.0.1/e", "", "", "", "", ""} << false;
    // Only CheckFile is filled in this row: the file that is read for the version decides, and
    // UpdatedFile may be empty.
    QTest::newRow("file, paths") << int(UpdateSourceType::UseFile) << QStringList{"", "", "", "/srv/v.txt", "", "", ""}
                                 << true;
    QTest::newRow("sql, connection and table")
        << int(UpdateSourceType::UseSql) << QStringList{"", "", "", "", "", "updates", "builds"} << true;
    // A table name without a connection cannot be queried. The row above has the same table and
    // differs only in the connection.
    QTest::newRow("sql, no connection") << int(UpdateSourceType::UseSql)
                                        << QStringList{"", "", "", "", "", "", "builds"} << false;
}

// The settings go straight into the groups, without a deployment file, so HasUpdateSource is
// tested apart from the parser and configureUpdater.
void UpdaterComponentTest::sourceIsConfigured() {
    QFETCH(int, type);
    QFETCH(QStringList, settings);
    QFETCH(bool, configured);
    TestForm form;
    AutoUpdater updater(form);
    updater.UpdateType = UpdateSourceType(type);
    // The indexes follow the order given above the rows in sourceIsConfigured_data; a setting
    // added there needs a matching line here.
    updater.WebProperties().HttpFile = settings[0];
    updater.WebProperties().HttpUpdateFile = settings[1];
    updater.FTPProperties().Server = settings[2];
    updater.FileProperties().CheckFile = settings[3];
    updater.FileProperties().UpdatedFile = settings[4];
    updater.SqlProperties().ConnectiontoUse = settings[5];
    updater.SqlProperties().TableToUse = settings[6];
    QCOMPARE(updater.HasUpdateSource(), configured);
}

// Reads a deployment with the common settings and checks every group, including those of sources
// that are not in use. A second file then goes through the same updater.
void UpdaterComponentTest::deploymentFileConfiguresAutoUpdater1() {
    QTemporaryDir dir;
    const QString path = dir.filePath(UpdateDeploymentFileName());
    QVERIFY(writeFile(path, "[Update]\n"
                            "Host=updates.example.test\n"
                            "HttpPort=8080\n"
                            "FtpPort=2121\n"
                            "FtpAccount=deploy\n"
                            "Password=must-not-be-used\n"
                            "PublicKey=RWT5zu0RIg+XjAVGaVRPv7vMWtPxf8LUfPHiA5KBEaKQ2JaWAJL6KQNl\n"));
    TestForm form;
    AutoUpdater updater(form);
    // Reading and applying are separate steps: ReadUpdateDeployment works on the file alone, and
    // the updater changes only in configureUpdater.
    configureUpdater(updater, ReadUpdateDeployment(path));

    // The file has no Source line, so web is the default. A new updater starts with UseSql, which
    // means configureUpdater has to set the type even when the file is silent about it.
    QCOMPARE(updater.UpdateType, UpdateSourceType::UseWeb);
    // https unless the deployment says otherwise.
    QCOMPARE(updater.WebProperties().HttpFile,
             QStringLiteral("https://updates.example.test:8080/downloads/SnipdockUpdate.txt"));
    // The paths below the host are fixed by the program. The deployment supplies only scheme, host
    // and port.
    QCOMPARE(updater.WebProperties().HttpUpdateFile,
             QStringLiteral("https://updates.example.test:8080/downloads/SnipdockTo.exe"));
    QVERIFY(updater.DeploymentProblem.isEmpty());
    // The FTP group is filled although the source is web, from the same Host and with its own
    // port.
    const FtpSourceSettings& ftp = updater.FTPProperties();
    QCOMPARE(ftp.Server, QStringLiteral("updates.example.test"));
    QCOMPARE(ftp.Port, 2121);
    QCOMPARE(ftp.Username, QStringLiteral("deploy"));
    // The file does contain a Password line, so an empty value here shows that it is not taken
    // over.
    QVERIFY(ftp.Password.isEmpty());
    QCOMPARE(ftp.Dir, QStringLiteral("/tidewell/downloads/"));
    QCOMPARE(ftp.FTPFile, QStringLiteral("SnipdockUpdate.txt"));
    QCOMPARE(ftp.TargetFile, QStringLiteral("SnipdockUpdate.txt"));
    QVERIFY(!updater.DontAskToUpdate);
    // A new component has 0 here and no mutex. The file mentions neither, so both values are set
    // for every deployment that reaches this point.
    QCOMPARE(updater.CheckIntervals, 5);
    QVERIFY(updater.DoCreateMutex);
    // The SQL and file groups belong to sources that the file says nothing about, and they stay as
    // they were.
    QVERIFY(updater.SqlProperties().TableToUse.isEmpty());
    QVERIFY(updater.FileProperties().CheckFile.isEmpty());
    QVERIFY(!updater.OnAfterRun);
    QVERIFY(updater.HasUpdateSource());
    // HasUpdateSource and HasTrustAnchor answer different questions, where to look and whether
    // there is a key to check signatures with. This file provides for both.
    QVERIFY(updater.HasTrustAnchor());

    // A deployment may install signed builds without asking, and may use plain http.
    QVERIFY(writeFile(path, "[Update]\nHost=updates.example.test\nScheme=http\nDontAskToUpdate=true\n"));
    // The updater still holds the first deployment, so this also shows that configuring again
    // overwrites it: HttpPort is gone from the file, and :8080 must be gone from the URL.
    configureUpdater(updater, ReadUpdateDeployment(path));
    QVERIFY(updater.DontAskToUpdate);
    QCOMPARE(updater.WebProperties().HttpFile,
             QStringLiteral("http://updates.example.test/downloads/SnipdockUpdate.txt"));
}

// Each row lists only the values it is about. Settings that a row leaves out of the expected list
// are not checked for it.
void UpdaterComponentTest::deploymentFileConfiguresEverySource_data() {
    QTest::addColumn<QString>("settings"); // lines of [Update] besides PublicKey; @ stands for the test folder
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected"); // name=value of what the updater then holds
    // The row gives nothing but a host, so the scheme, the missing port in the URL and the 300
    // seconds are all defaults.
    QTest::newRow("web, default") << "Host=updates.example.test" << int(UpdateSourceType::UseWeb)
                                  << QStringList{"HttpFile=https://updates.example.test/downloads/SnipdockUpdate.txt",
                                                 "HttpUpdateFile=https://updates.example.test/downloads/SnipdockTo.exe",
                                                 "Timeout=300"};
    QTest::newRow("web, http, port, time limit")
        << "Source=web\nHost=10.0.0.7\nScheme=http\nHttpPort=8080\nTimeout=60" << int(UpdateSourceType::UseWeb)
        << QStringList{"HttpFile=http://10.0.0.7:8080/downloads/SnipdockUpdate.txt", "Timeout=60"};
    // TLS is on unless it is switched off, and the expected empty password is checked for an
    // account that has a name.
    QTest::newRow("ftp, defaults") << "Source=ftp\nHost=files.example.test\nFtpAccount=deploy"
                                   << int(UpdateSourceType::UseFTP)
                                   << QStringList{"Server=files.example.test",
                                                  "Port=21",
                                                  "Username=deploy",
                                                  "Dir=/tidewell/downloads/",
                                                  "FTPFile=SnipdockUpdate.txt",
                                                  "TargetFile=SnipdockUpdate.txt",
                                                  "UseTls=true",
                                                  "Password="};
    // Source is written in capitals here and in small letters elsewhere, so case does not matter.
    // TargetFile has no setting of its own and follows FtpVersionFile.
    QTest::newRow("ftp, folder and file named")
        << "Source=FTP\nHost=files.example.test\nFtpPort=2121\nFtpFolder=/pub/snip/\nFtpVersionFile=version.txt"
        << int(UpdateSourceType::UseFTP)
        << QStringList{"Port=2121", "Dir=/pub/snip/", "FTPFile=version.txt", "TargetFile=version.txt"};
    // TLS may be switched off here because no account is named and so no password would be sent.
    // The same setting together with FtpAccount is refused in unusableDeploymentSaysWhyOnce.
    QTest::newRow("ftp, anonymous without TLS")
        << "Source=ftp\nHost=files.example.test\nFtpTls=false" << int(UpdateSourceType::UseFTP)
        << QStringList{"UseTls=false", "Username="};
    // Folder is the only setting needed; the two file names inside it are fixed.
    QTest::newRow("folder") << "Source=folder\nFolder=@" << int(UpdateSourceType::UseFile)
                            << QStringList{"CheckFile=@/SnipdockUpdate.txt", "UpdatedFile=@/SnipdockTo.exe"};
    // Table and columns are not named, so this row lists their default names. Driver, database
    // name and password are read from the Qt connection and not from the updater's SQL group.
    QTest::newRow("database, SQLite") << "Source=database\nDriver=QSQLITE\nDatabase=@/builds.sqlite"
                                      << int(UpdateSourceType::UseSql)
                                      << QStringList{"TableToUse=builds",
                                                     "DownloadField=build",
                                                     "FileNameField=filename",
                                                     "VersionField=version",
                                                     "UploadDateField=uploaded",
                                                     "SignatureField=signature",
                                                     "DatabaseName=@/builds.sqlite",
                                                     "Driver=QSQLITE",
                                                     "Password="};
    // A table, two columns and a port are given, and the values must replace the defaults. The row
    // needs Qt's PostgreSQL driver to be installed, because a driver that is not there makes a
    // deployment unusable.
    QTest::newRow("database, PostgreSQL, names given")
        << "Source=database\nDriver=QPSQL\nHost=db.example.test\nDbPort=5433\nDatabase=releases\nDbUser=deploy\n"
           "DbPassword=never-read\nTable=published\nBuildColumn=exe\nSignatureColumn=sig"
        << int(UpdateSourceType::UseSql)
        << QStringList{"TableToUse=published",
                       "DownloadField=exe",
                       "SignatureField=sig",
                       "DatabaseName=releases",
                       "HostName=db.example.test",
                       "Port=5433",
                       "UserName=deploy",
                       "Driver=QPSQL",
                       "Password="};
}

void UpdaterComponentTest::deploymentFileConfiguresEverySource() {
    QFETCH(QString, settings);
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    // The SQLite row needs a database file that exists. An empty one is enough, as the test looks
    // the connection up without opening it.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("builds.sqlite")), QByteArray()));
    const QString path = dir.filePath(UpdateDeploymentFileName());
    QVERIFY(writeFile(path, ("[Update]\nPublicKey=RWT5zu0RIg+XjAVGaVRPv7vMWtPxf8LUfPHiA5KBEaKQ2JaWAJL6KQNl\n" +
                             settings.replace(QLatin1Char('@'), dir.path()) + "\n")
                                .toUtf8()));
    // Only the PostgreSQL row has this line. The expected warning must be registered before the
    // file is read, and Qt Test fails the row if it never arrives, so this checks the warning and
    // does not merely silence it.
    if (settings.contains(QLatin1String("DbPassword")))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Snipdock: DbPassword in %1 is ignored; passwords "
                                                                     "come from ~/.netrc or the database driver's "
                                                                     "own file")
                                                          .arg(path)));
    const UpdateDeployment deployment = ReadUpdateDeployment(path);
    // Comparing with an empty text, instead of testing for emptiness, makes a failure print the
    // reason that was given.
    QCOMPARE(deployment.problem, QString());
    TestForm form;
    AutoUpdater updater(form);
    configureUpdater(updater, deployment);
    QCOMPARE(int(updater.UpdateType), type);
    QVERIFY(updater.HasUpdateSource());
    const FtpSourceSettings& ftp = updater.FTPProperties();
    const SqlSourceSettings& sql = updater.SqlProperties();
    // The false keeps Qt from opening the connection, which would need a real server for
    // PostgreSQL. In the other rows the connection may not exist or may be left over from an
    // earlier row, so they expect nothing from it.
    const QSqlDatabase db = QSqlDatabase::database(UpdateDatabaseConnectionName(), false);
    // Makes every value that a row can name available as text. Port and Password exist for both
    // FTP and SQL, so for these two the row's type decides where the value is read.
    const QMap<QString, QString> held = {
        {"HttpFile", updater.WebProperties().HttpFile},
        {"HttpUpdateFile", updater.WebProperties().HttpUpdateFile},
        {"Timeout", QString::number(updater.UpdateTimeoutSeconds)},
        {"Server", ftp.Server},
        {"Port", type == int(UpdateSourceType::UseSql) ? QString::number(db.port()) : QString::number(ftp.Port)},
        {"Username", ftp.Username},
        {"Dir", ftp.Dir},
        {"FTPFile", ftp.FTPFile},
        {"TargetFile", ftp.TargetFile},
        {"UseTls", ftp.UseTls ? "true" : "false"},
        {"Password", type == int(UpdateSourceType::UseSql) ? db.password() : ftp.Password},
        {"CheckFile", updater.FileProperties().CheckFile},
        {"UpdatedFile", updater.FileProperties().UpdatedFile},
        {"TableToUse", sql.TableToUse},
        {"DownloadField", sql.DownloadField},
        {"FileNameField", sql.FileNameField},
        {"VersionField", sql.VersionField},
        {"UploadDateField", sql.UploadDateField},
        {"SignatureField", sql.SignatureField},
        {"DatabaseName", db.databaseName()},
        {"HostName", db.hostName()},
        {"UserName", db.userName()},
        {"Driver", db.driverName()},
    };
    for (const QString& item : expected) {
        const QString name = item.section(QLatin1Char('='), 0, 0);
        // Everything after the first equals sign is the value, even if it contains more of them.
        // "Password=" gives the name Password and an empty value.
        const QString value = item.section(QLatin1Char('='), 1).replace(QLatin1Char('@'), dir.path());
        // Without this check a misspelt name would go unnoticed in a row that expects an empty
        // value, because QMap returns an empty string for unknown keys.
        QVERIFY2(held.contains(name), qPrintable(name));
        QCOMPARE(held.value(name), value);
    }
    // The SQL group refers to the connection by name only, so this name is what ties the values
    // checked from db to the updater.
    if (type == int(UpdateSourceType::UseSql))
        QCOMPARE(sql.ConnectiontoUse, UpdateDatabaseConnectionName());
}

// Each row spoils one setting and keeps the others valid, so the reason shown belongs to that
// setting. The texts are compared in full, which makes them part of what the rows fix.
void UpdaterComponentTest::unusableDeploymentSaysWhyOnce_data() {
    QTest::addColumn<QString>("settings"); // @ stands for the test folder
    QTest::addColumn<QString>("reason");
    // The key ends with a line break and is put last, so the settings before it need a line break
    // of their own. Rows that are not about the key include it to keep it from being the reason.
    const QString key = QStringLiteral("PublicKey=RWT5zu0RIg+XjAVGaVRPv7vMWtPxf8LUfPHiA5KBEaKQ2JaWAJL6KQNl\n");
    // The reason names Source=web although the file has no Source line, because web is the
    // default.
    QTest::newRow("no host") << "FtpAccount=deploy\n" + key
                             << "Source=web needs Host, the update server's name or address.";
    // The host is rejected as a whole; the usable name inside the URL is not picked out of it.
    QTest::newRow("host that is a URL")
        << "Host=https://updates.example.test/downloads\n" + key
        << "Host=https://updates.example.test/downloads is not a host name or address. Write the name alone, such "
           "as updates.example.org, without a scheme, port or path.";
    QTest::newRow("unknown source") << "Source=gopher\nHost=a.test\n" + key
                                    << "Source=gopher is not one of web, ftp, folder, database.";
    QTest::newRow("unknown scheme") << "Host=a.test\nScheme=ftp\n" + key << "Scheme=ftp is neither https nor http.";
    QTest::newRow("port that is no number")
        << "Host=a.test\nHttpPort=eighty\n" + key << "HttpPort=eighty is not a number from 1 to 65535.";
    // The host is fine and nothing else is wrong, so a missing key alone stops the update check.
    QTest::newRow("no key") << "Host=a.test\n"
                            << "PublicKey is missing: without the key that signs new versions none can be installed.";
    QTest::newRow("key that is no key") << "Host=a.test\nPublicKey=RWQ=\n"
                                        << "PublicKey is not a minisign public key (the second line of the .pub file).";
    // This is a rule about two settings together: each of them is accepted without the other.
    QTest::newRow("ftp account without TLS")
        << "Source=ftp\nHost=a.test\nFtpAccount=deploy\nFtpTls=false\n" + key
        << "FtpAccount=deploy with FtpTls=false would send its password unencrypted. Snipdock sends FTP passwords "
           "only over TLS: set FtpTls=true and use an FTPS server, or log in anonymously.";
    // The version file must be a plain name, since a folder part such as ../ would lead out of
    // FtpFolder.
    QTest::newRow("ftp version file with a folder")
        << "Source=ftp\nHost=a.test\nFtpVersionFile=../v.txt\n" + key << "FtpVersionFile=../v.txt is not a file name.";
    QTest::newRow("folder missing") << "Source=folder\n" + key
                                    << "Source=folder needs Folder, the folder that holds the new version.";
    // The test folder itself exists but has no entry called gone, so the path is complete and only
    // its target is absent. The relative path in the next row is refused for its form, with
    // another reason.
    QTest::newRow("folder not there") << "Source=folder\nFolder=@/gone\n" + key
                                      << "Folder=@/gone is not a folder that can be read.";
    QTest::newRow("folder relative") << "Source=folder\nFolder=updates\n" + key << "Folder=updates is not a full path.";
    QTest::newRow("database without driver")
        << "Source=database\nDatabase=x\n" + key
        << "Source=database needs Driver, the Qt SQL driver (QPSQL, QSQLITE, ...).";
    // The list of drivers depends on the machine, so the expected text is put together from Qt's
    // own answer at run time.
    QTest::newRow("database driver not installed")
        << "Source=database\nDriver=QNOSUCH\nDatabase=x\n" + key
        << "Driver=QNOSUCH is not installed; installed are: " + QSqlDatabase::drivers().join(", ") + ".";
    QTest::newRow("SQLite file missing") << "Source=database\nDriver=QSQLITE\nDatabase=@/none.sqlite\n" + key
                                         << "Database=@/none.sqlite is not a database file.";
    // The database file exists in the test folder, which leaves the hyphen in the table name as
    // the only fault.
    QTest::newRow("table name that is no identifier")
        << "Source=database\nDriver=QSQLITE\nDatabase=@/builds.sqlite\nTable=old-builds\n" + key
        << "\"old-builds\" is not a valid table or column name.";
    QTest::newRow("CaFile missing") << "Host=a.test\nCaFile=@/none.pem\n" + key << "CaFile=@/none.pem cannot be read.";
}

// Takes an unusable deployment through to the form's creation: the reason appears in one error box
// and one warning, no check is started and the program opens normally.
void UpdaterComponentTest::unusableDeploymentSaysWhyOnce() {
    QFETCH(QString, settings);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("builds.sqlite")), QByteArray()));
    const QString path = dir.filePath(UpdateDeploymentFileName());
    // The test folder is put into the settings here and into the expected reason below, so that
    // paths in both agree.
    QVERIFY(writeFile(path, ("[Update]\n" + settings.replace(QLatin1Char('@'), dir.path())).toUtf8()));
    const QString problem = QStringLiteral("The update settings in %1 cannot be used: %2 No update check is made.")
                                .arg(path, reason.replace(QLatin1Char('@'), dir.path()));
    const UpdateDeployment deployment = ReadUpdateDeployment(path);
    // The reader already produces the finished sentence; the box and the warning later repeat this
    // same text.
    QCOMPARE(deployment.problem, problem);

    ScopedPlatform platform;
    TestForm form;
    AutoUpdater updater(form);
    configureUpdater(updater, deployment);
    // Connected before DoCreate, as a spy counts only the signals sent after it was created.
    QSignalSpy progress(&updater, &AutoUpdater::ProgressShown);
    // One box and one log line at the start, then the program goes on as usual.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Snipdock: ") + problem));
    // The warning was registered after configureUpdater, so the message has to come from this
    // call. Configuring alone must not report anything.
    form.DoCreate(&form);
    QCOMPARE(platform.dialogs.errors(), QStringList{problem});
    // errors() covers only error boxes; counting all records shows that no question or other
    // message was added.
    QCOMPARE(platform.dialogs.records.size(), 1);
    QVERIFY(progress.isEmpty());
    QVERIFY(form.isVisible());
    // A bad settings file must not end the program, so the owner is not asked to terminate.
    QVERIFY(!form.TerminateRequested);
}

// The rows lie on both sides of each limit for host names: 63 characters in a label, 253 in the
// whole name, and no hyphen at either end of a label.
void UpdaterComponentTest::onlyHostNamesAndAddressesAreKept_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("kept");
    const QString label63(63, QLatin1Char('a'));
    QTest::newRow("name") << QStringLiteral("updates.example.test") << true;
    QTest::newRow("single label") << QStringLiteral("localhost") << true;
    QTest::newRow("inner hyphens, digits") << QStringLiteral("my-host2.ex-ample.test") << true;
    QTest::newRow("IPv4") << QStringLiteral("127.0.0.1") << true;
    // An address may contain colons, while the row with a port shows that a colon after a name is
    // refused. The host is therefore tested as an address as well as a name.
    QTest::newRow("IPv6") << QStringLiteral("::1") << true;
    QTest::newRow("63-character label") << label63 + QStringLiteral(".test") << true;
    // Three labels of 63, three dots and a last label of 61 make 189 + 3 + 61 = 253.
    QTest::newRow("253 characters") << (label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(61, u'b')) << true;
    // One more character makes 254. The last label, at 62, is still within its own limit, so only
    // the total length can be the reason.
    QTest::newRow("254 characters") << (label63 + u'.' + label63 + u'.' + label63 + u'.' + QString(62, u'b')) << false;
    // The 63 characters are followed directly by one more before the dot, which makes a label of
    // 64 in a name that is short enough overall.
    QTest::newRow("64-character label") << label63 + QStringLiteral("a.test") << false;
    QTest::newRow("leading hyphen") << QStringLiteral("-host.test") << false;
    QTest::newRow("trailing hyphen") << QStringLiteral("host-.test") << false;
    QTest::newRow("empty label") << QStringLiteral("host..test") << false;
    QTest::newRow("trailing dot") << QStringLiteral("host.test.") << false;
    // If this were pasted into a URL, the part up to the slash would be taken as the host, so the
    // text as a whole has to be refused.
    QTest::newRow("path and query") << QStringLiteral("evil.test/x?y=@127.0.0.1") << false;
    QTest::newRow("user part") << QStringLiteral("user@host.test") << false;
    QTest::newRow("port") << QStringLiteral("host.test:8080") << false;
    QTest::newRow("not ASCII") << QStringLiteral("h\u00f6st.test") << false;
    // The address is valid without its zone. The zone is not cut off; the whole value is dropped.
    QTest::newRow("IPv6 with zone") << QStringLiteral("fe80::1%eth0") << false;
}

void UpdaterComponentTest::onlyHostNamesAndAddressesAreKept() {
    QFETCH(QString, host);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("snipdock-update.ini"));
    {
        // QSettings writes the file so that characters with a meaning in INI files, and the
        // non-ASCII row, are escaped properly. The inner block matters: its end destroys the
        // object, which writes the file out before it is read.
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Update/Host"), host);
    }
    // A refused host comes back empty and not shortened or repaired. The file has no key either,
    // but the host is judged on its own and kept when it is valid.
    QCOMPARE(ReadUpdateDeployment(path).host, kept ? host : QString());
}

// A program installed without a settings file must behave as if it had no updater: no source, no
// key, no box and no extra window. This differs from a file that is there but unusable, which is
// reported.
void UpdaterComponentTest::withoutDeploymentNothingIsCheckedOrShown() {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray file; // empty: no file at all
    };
    // Settings that name no source at all are an unusable deployment (unusableDeploymentSaysWhyOnce).
    const QList<Case> cases = {
        {"no settings file", {}},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ini"));
        // Nothing is written for an empty entry, so the path passed to the reader does not exist.
        if (!c.file.isEmpty())
            QVERIFY(writeFile(path, c.file));
        // Created inside the loop, so that each case starts with an empty list of dialogs.
        ScopedPlatform platform;
        TestForm form;
        AutoUpdater updater(form);
        const UpdateDeployment deployment = ReadUpdateDeployment(path);
        // The case name is passed as the message because this test has no data rows that would
        // name the failing case.
        QVERIFY2(deployment.host.isEmpty(), c.name);
        configureUpdater(updater, deployment);
        QVERIFY2(!updater.HasUpdateSource(), c.name);
        QVERIFY2(updater.WebProperties().HttpFile.isEmpty(), c.name);
        QVERIFY2(!updater.HasTrustAnchor(), c.name);
        // Set by hand so that the check after the run shows RunUpdate clearing it; it is false in
        // a new updater and would prove nothing.
        updater.DoUpdate = true;
        // False means that no restart follows, which lets the creation sequence go on to show the
        // form.
        QVERIFY(!updater.RunUpdate());
        QVERIFY(!updater.DoUpdate);
        // The direct call above tests the run alone; this one goes through the installed handler,
        // as a starting program does.
        form.DoCreate(&form);
        QVERIFY2(platform.dialogs.records.isEmpty(), c.name);
        QVERIFY(form.isVisible());
        // No progress window or any other window besides the owner.
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(window == &form || !window->isVisible(), c.name);
    }
}

// Supplies main() with a QApplication, which the widgets in these tests need. The class with
// Q_OBJECT is defined in this source file and not in a header, so the generated moc code has to be
// included after it.
QTEST_MAIN(UpdaterComponentTest)
#include "tst_updater_component.moc"

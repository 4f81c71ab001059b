// The lists' model and the search's filter over it, each under QAbstractItemModelTester (which
// checks every signal and index against Qt's rules as the rows change): rows one at a time, all
// at once, the due and its mark, and filtering with the rows kept in sight.

#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList shown(const QAbstractItemModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

Catalog::ReminderRow reminder(const QString& name, bool due, const QDate& date) {
    return {name, due, date, QTime(9, 30), {}};
}

} // namespace

class ModelTests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsChangeOneAtATimeOrAllAtOnce() {
        ItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNames({"Alpha", "beta", "Tea"});
        QCOMPARE(shown(model), (QStringList{"Alpha", "beta", "Tea"}));
        QCOMPARE(model.rowOf("beta"), 1);
        QCOMPARE(model.rowOf("BETA"), -1); // names are exact
        QVERIFY(!model.index(0).data(ItemListModel::DueMarkRole).isValid());

        // A Save appends at the end, without sorting, and the row is found at once.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.appendRow("Aardvark");
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.names().constLast(), QStringLiteral("Aardvark"));
        QCOMPARE(model.rowOf("Aardvark"), 3);

        // A delete removes exactly that row; the others are found where they now are.
        QVERIFY(model.removeName("beta"));
        QVERIFY(!model.removeName("beta"));
        QCOMPARE(shown(model), (QStringList{"Alpha", "Tea", "Aardvark"}));
        QCOMPARE(model.rowOf("Tea"), 1);
        QCOMPARE(model.rowOf("Aardvark"), 2);

        // Taking the names costs nothing: they are shared until the rows change.
        const QStringList names = model.names();
        QVERIFY(names.constData() == model.names().constData());
        model.setNames({});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(names.size(), 3);
    }

    void remindersCarryTheirDueAndMark() {
        ItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setReminders({reminder("Call", true, QDate(2026, 3, 2)), reminder("Gym", false, QDate(2026, 3, 9))});
        QCOMPARE(model.index(0).data(ItemListModel::DueMarkRole), QVariant(true));
        QCOMPARE(model.index(1).data(ItemListModel::DueMarkRole), QVariant(false));
        QCOMPARE(model.index(1).data(ItemListModel::DueRole).toDateTime(), QDateTime(QDate(2026, 3, 9), QTime(9, 30)));

        // A new reminder carries the due mark until its due is known; then one row changes.
        model.appendRow("Tea", true);
        QVERIFY(!model.index(2).data(ItemListModel::DueRole).isValid());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setDue("Tea", false, QDate(2030, 1, 1), QTime(0, 0)));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QCOMPARE(model.index(2).data(ItemListModel::DueMarkRole), QVariant(false));
        QCOMPARE(model.index(2).data(ItemListModel::DueRole).toDateTime(), QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
        QVERIFY(!model.setDue("Nobody", true));
    }

    // A row written between loads takes the place a load would give it.
    void aWrittenRowMovesToItsDue() {
        ItemListModel model;
        ItemFilterProxy filter;
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setReminders({reminder("A", false, QDate(2026, 3, 1)), reminder("C", false, QDate(2026, 3, 3)),
                            reminder("E", false, QDate(2026, 3, 5))});
        // Through the search's filter too, which shows the rows as they move.
        filter.setEntries({{"A", "x"}, {"C", "x"}, {"D", "x"}, {"E", "x"}});
        filter.setQuery(QStringLiteral("x"), {});
        const struct {
            const char* name;
            QDate date;
            QStringList rows;
        } steps[] = {
            {"D", QDate(2026, 3, 4), {"A", "C", "D", "E"}}, // a new row, appended, then placed
            {"A", QDate(2026, 3, 6), {"C", "D", "E", "A"}}, // snoozed past the others
            {"E", QDate(2026, 2, 1), {"E", "C", "D", "A"}}, // moved before them all
            {"C", QDate(2026, 3, 4), {"E", "C", "D", "A"}}, // the same due as D: by name, stays
            {"D", QDate(2026, 3, 4), {"E", "C", "D", "A"}}, // no move at all
        };
        for (const auto& step : steps) {
            const QString name = QString::fromLatin1(step.name);
            if (!model.contains(name))
                model.appendRow(name, true);
            model.setDue(name, false, step.date, QTime(9, 30), QStringLiteral("weekly"));
            model.placeByDue(name);
            QCOMPARE(model.names(), step.rows);
            QCOMPARE(shown(filter), step.rows);
            QCOMPARE(model.index(model.rowOf(name)).data(ItemListModel::RecurrenceRole).toString(),
                     QStringLiteral("weekly"));
            // The rows' names are found where they now are.
            for (int row = 0; row < model.rowCount(); ++row)
                QCOMPARE(model.rowOf(model.nameAt(row)), row);
        }
    }

    void theFilterMatchesNamesAndTextsAndKeepsRowsInSight() {
        ItemListModel model;
        ItemFilterProxy filter;
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setNames({"Address", "Café order", "Résumé", "Vault"});
        QVERIFY(filter.entriesStale());
        filter.setEntries({{"Address", "12 Main Street"}, {"Café order", "Latte"}, {"Résumé", "https://example.org"}});
        QVERIFY(!filter.entriesStale());

        // Every word in the name or the text, without regard to case and accents.
        filter.setQuery("cafe");
        QCOMPARE(shown(filter), QStringList{"Café order"});
        filter.setQuery("MAIN street");
        QCOMPARE(shown(filter), QStringList{"Address"});
        filter.setQuery("e");
        QCOMPARE(shown(filter), (QStringList{"Address", "Café order", "Résumé"}));
        QCOMPARE(filter.sourceRow(2), 2);
        QCOMPARE(filter.shownRow("Vault"), -1);

        // The selected row stays in sight whatever the query; so does one kept later, until the
        // next query.
        filter.setQuery("latte", "Vault");
        QCOMPARE(shown(filter), (QStringList{"Café order", "Vault"}));
        filter.keep("Address");
        QCOMPARE(shown(filter), (QStringList{"Address", "Café order", "Vault"}));
        filter.setQuery("latte ");
        QCOMPARE(shown(filter), QStringList{"Café order"});

        // A row added since the texts came matches by its name until they come again; its text
        // does not count yet.
        model.appendRow("Zip code");
        QVERIFY(filter.entriesStale());
        filter.setQuery("zip");
        QCOMPARE(shown(filter), QStringList{"Zip code"});
        filter.setQuery("12345");
        QCOMPARE(shown(filter), QStringList{});
        filter.setEntries({{"Zip code", "12345"}});
        filter.setQuery("12345");
        QCOMPARE(shown(filter), QStringList{"Zip code"});

        // An empty query shows everything again.
        filter.setQuery("  ");
        QCOMPARE(shown(filter), model.names());
    }
};

int runModelTests(int argc, char** argv) {
    ModelTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_models.moc"

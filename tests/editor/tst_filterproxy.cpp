// The search filter under what a user does in a row: keys typed and taken back, rows saved,
// deleted and loaded again, texts written, rows kept in sight. Seeded random sequences against a
// plain model: after every query the rows in sight are exactly those a fresh look at every name
// and text finds, a kept row that does not match marked so (the filter narrows from the last keys' matches and follows
// the rows as they move, which must never change what it finds). SNIPDOCK_FILTER_RUNS makes a longer run.

#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "search/SnippetSearch.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

QStringList shownNames(const ItemFilterProxy& filter) {
    QStringList names;
    for (int row = 0; row < filter.rowCount(); ++row)
        names << filter.index(row, 0).data().toString();
    return names;
}

// What the filter must find, worked out afresh: every word in the folded name or text.
struct PlainFilter {
    QHash<QString, QString> texts; // the entries: name -> text, the first one given of a name
    QSet<QString> kept;
    QString query;

    bool matches(const QString& name) const {
        const QString foldedName = SnippetSearch::fold(name);
        const QString foldedText = SnippetSearch::fold(texts.value(name));
        for (const QString& word : SnippetSearch::Filter::queryWords(query))
            if (!foldedName.contains(word) && !foldedText.contains(word))
                return false;
        return true;
    }
    QStringList shown(const QStringList& rows) const {
        QStringList names;
        for (const QString& name : rows)
            if (kept.contains(name) || matches(name))
                names << name;
        return names;
    }
};

} // namespace

class FilterProxyTests : public QObject {
    Q_OBJECT

private slots:
    void findsWhatAFreshLookFinds() {
        const int runs = qEnvironmentVariableIsSet("SNIPDOCK_FILTER_RUNS")
                             ? qEnvironmentVariableIntValue("SNIPDOCK_FILTER_RUNS")
                             : 40;
        for (int run = 0; run < runs; ++run)
            sequence(quint32(run) + 1);
    }

    // A word that lies within another narrows it; two words narrow one of them; a word typed in
    // another place does not.
    void narrowing_data() {
        QTest::addColumn<QString>("narrower");
        QTest::addColumn<QString>("wider");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("one more letter") << "invo"
                                         << "inv" << true;
        QTest::newRow("a letter in front") << "xinv"
                                           << "inv" << true;
        QTest::newRow("a second word") << "inv anna"
                                       << "inv" << true;
        QTest::newRow("a word taken back") << "inv"
                                           << "inv anna" << false;
        QTest::newRow("a letter taken back") << "inv"
                                             << "invo" << false;
        QTest::newRow("another word") << "anna"
                                      << "inv" << false;
        QTest::newRow("accents and case") << QStringLiteral("CAFÉ") << "caf" << true;
    }
    void narrowing() {
        QFETCH(QString, narrower);
        QFETCH(QString, wider);
        QFETCH(bool, narrows);
        using F = SnippetSearch::Filter;
        QCOMPARE(SnippetSearch::narrows(F::wordBytes(F::queryWords(narrower)), F::wordBytes(F::queryWords(wider))),
                 narrows);
    }

private:
    void sequence(quint32 seed) {
        QRandomGenerator random(seed);
        const QStringList syllables = {"ab", "ba", "ca", "b", "é", "Ac", "c ", "a"};
        const auto text = [&](int parts) {
            QString made;
            for (int i = 0; i < parts; ++i)
                made += syllables.at(int(random.bounded(syllables.size())));
            return made;
        };
        ItemListModel model;
        ItemFilterProxy filter;
        filter.setSourceModel(&model);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        PlainFilter plain;
        QStringList rows;
        const auto anyRow = [&] { return rows.at(int(random.bounded(rows.size()))); };
        for (int i = 0; i < 30; ++i)
            rows << text(1 + int(random.bounded(3)));
        model.setNames(rows);

        // Written texts do not move rows in or out of sight until the next query.
        bool textsWritten = false;
        for (int step = 0; step < 120; ++step) {
            const int choice = int(random.bounded(13));
            QString did;
            if (choice <= 3) {
                // A key: a letter typed on, or the last one taken back.
                if (plain.query.isEmpty() || random.bounded(3) != 0)
                    plain.query += syllables.at(int(random.bounded(syllables.size())));
                else
                    plain.query.chop(1);
                plain.kept.clear();
                QString kept;
                if (!rows.isEmpty() && random.bounded(2) == 0)
                    plain.kept.insert(kept = anyRow());
                filter.setQuery(plain.query, kept);
                did = QStringLiteral("query '%1' keeping '%2'").arg(plain.query, kept);
            } else if (choice == 4) {
                plain.query.clear();
                plain.kept.clear();
                filter.setQuery(plain.query);
                did = QStringLiteral("query cleared");
            } else if (choice == 5) {
                const QString name = random.bounded(3) == 0 && !rows.isEmpty() ? anyRow() : text(2);
                rows << name;
                model.appendRow(name);
                did = QStringLiteral("row '%1' appended").arg(name);
            } else if (choice == 6 && !rows.isEmpty()) {
                const QString name = anyRow();
                rows.removeAt(rows.indexOf(name));
                model.removeName(name);
                did = QStringLiteral("row '%1' removed").arg(name);
            } else if (choice == 7) {
                const QString name = random.bounded(2) == 0 && !rows.isEmpty() ? anyRow() : text(2);
                const QString written = text(3);
                plain.texts.insert(name, written);
                filter.setEntry({name, written});
                textsWritten = true;
                did = QStringLiteral("text of '%1' written").arg(name);
            } else if (choice == 8) {
                QList<SnippetSearch::Entry> entries;
                plain.texts.clear();
                for (const QString& name : std::as_const(rows)) {
                    const QString given = text(3);
                    entries.append({name, given});
                    if (!plain.texts.contains(name))
                        plain.texts.insert(name, given);
                }
                filter.setEntries(entries);
                textsWritten = true;
                did = QStringLiteral("every text given");
            } else if (choice == 9) {
                rows.clear();
                for (int i = 0, n = int(random.bounded(40)); i < n; ++i)
                    rows << text(1 + int(random.bounded(3)));
                model.setNames(rows);
                did = QStringLiteral("rows loaded again");
            } else if (choice == 10 && !rows.isEmpty()) {
                const QString name = anyRow();
                plain.kept.insert(name);
                filter.keep(name);
                did = QStringLiteral("'%1' kept").arg(name);
            } else if (choice == 12 && !rows.isEmpty()) {
                // A reminder's new due: its row moves where the due puts it among the dated rows.
                const QString name = anyRow();
                model.setDue(name, false, QDate(2027, 1, 1).addDays(int(random.bounded(30))), QTime(9, 0));
                model.placeByDue(name);
                rows = model.names();
                did = QStringLiteral("row '%1' placed by its due").arg(name);
            } else {
                // The search runs again over the rows as they are now, as the lists pane does
                // once the rows changed.
                filter.setQuery(plain.query, plain.kept.isEmpty() ? QString() : *plain.kept.cbegin());
                if (plain.kept.size() > 1) {
                    const QString first = *plain.kept.cbegin();
                    plain.kept = {first};
                }
                did = QStringLiteral("searched again");
            }
            if (choice <= 4 || choice == 11)
                textsWritten = false;
            if (choice <= 4 || choice == 11 || ((choice == 10 || choice == 12) && !textsWritten)) {
                // A row in sight only because it is kept says so.
                for (int row = 0; row < filter.rowCount(); ++row) {
                    const QModelIndex at = filter.index(row, 0);
                    const bool kept = !plain.query.trimmed().isEmpty() && !plain.matches(at.data().toString());
                    QVERIFY2(at.data(ItemFilterProxy::KeptRole).toBool() == kept,
                             qPrintable(QStringLiteral("seed %1 step %2 after %3: row '%4' kept %5")
                                            .arg(seed)
                                            .arg(step)
                                            .arg(did, at.data().toString())
                                            .arg(kept)));
                }
                QVERIFY2(shownNames(filter) == plain.shown(rows),
                         qPrintable(QStringLiteral("seed %1 step %2 after %3: shown %4, expected %5")
                                        .arg(seed)
                                        .arg(step)
                                        .arg(did, shownNames(filter).join(u'|'), plain.shown(rows).join(u'|'))));
            }
        }
    }
};

int runFilterProxyTests(int argc, char** argv) {
    FilterProxyTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_filterproxy.moc"

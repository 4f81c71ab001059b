// Prints the cost of one keystroke in the search field or the quick picker: filtering 40k shortcut
// and 40k reminder names for the query typed so far, against the floor of a plain case-insensitive
// QString::contains loop over the same names (no accent folding). Each figure is the mean over the
// keystrokes of typing the queries below one character at a time. "filter_keystroke_80k" filters
// names only, as the floor does; "filter_keystroke_80k_texts" also looks into a readable text of
// each item (floor: contains over names and texts); "filter_build_80k" is folding every name and
// text once, when the search begins or the lists changed (floor: lower-casing them).
#include "search/SnippetSearch.h"

#include "../BenchFigures.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Names as people write them: words, numbers, now and then an accent.
QList<SnippetSearch::Entry> makeEntries() {
    const char16_t* words[] = {u"Address",  u"Invoice", u"Café", u"order",  u"Résumé", u"reply",
                               u"Greeting", u"call",    u"back", u"Zürich", u"office", u"refund"};
    QList<SnippetSearch::Entry> entries;
    for (int list = 0; list < 2; ++list)
        for (int i = 0; i < 40000; ++i) {
            const QString name = QStringLiteral("%1 %2 %3 %4")
                                     .arg(list == 0 ? QStringLiteral("Shortcut") : QStringLiteral("Reminder"))
                                     .arg(QString::fromUtf16(words[i % 12]))
                                     .arg(QString::fromUtf16(words[(i / 12) % 12]))
                                     .arg(i);
            const QString text = QStringLiteral("Dear customer, thank you for order %1. Kind regards, %2")
                                     .arg(i)
                                     .arg(QString::fromUtf16(words[(i / 7) % 12]));
            entries.append({name, text});
        }
    return entries;
}

// Every prefix of every query: what the filter sees as the user types.
QStringList keystrokes() {
    QStringList typed;
    for (const QString& query :
         {QStringLiteral("order 123"), QStringLiteral("cafe"), QStringLiteral("zurich office"), QStringLiteral("xyz")})
        for (qsizetype n = 1; n <= query.size(); ++n)
            typed.append(query.left(n));
    return typed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QList<SnippetSearch::Entry> entries = makeEntries();
    QList<SnippetSearch::Entry> namesOnly = entries;
    for (SnippetSearch::Entry& entry : namesOnly)
        entry.text.clear();
    const QStringList typed = keystrokes();
    const int runs = 5;
    qsizetype sink = 0;

    const double floorBuild = medianMs(runs, [&] {
        QStringList lowered;
        lowered.reserve(entries.size() * 2);
        for (const SnippetSearch::Entry& entry : entries) {
            lowered.append(entry.name.toLower());
            lowered.append(entry.text.toLower());
        }
        sink += lowered.size();
    });
    const double build = medianMs(runs, [&] {
        SnippetSearch::Filter filter;
        filter.setEntries(entries);
        sink += filter.size();
    });
    figure("filter_build_80k", build, "ms", floorBuild);

    SnippetSearch::Filter names;
    names.setEntries(namesOnly);
    SnippetSearch::Filter withTexts;
    withTexts.setEntries(entries);
    const double perKey = double(typed.size());

    const double floorNames = medianMs(runs, [&] {
        for (const QString& query : typed)
            for (const SnippetSearch::Entry& entry : entries)
                sink += entry.name.contains(query, Qt::CaseInsensitive) ? 1 : 0;
    });
    const double filterNames = medianMs(runs, [&] {
        for (const QString& query : typed)
            sink += names.matching(query).size();
    });
    figure("filter_keystroke_80k", filterNames / perKey, "ms", floorNames / perKey);

    const double floorTexts = medianMs(runs, [&] {
        for (const QString& query : typed)
            for (const SnippetSearch::Entry& entry : entries)
                sink +=
                    entry.name.contains(query, Qt::CaseInsensitive) || entry.text.contains(query, Qt::CaseInsensitive)
                        ? 1
                        : 0;
    });
    const double filterTexts = medianMs(runs, [&] {
        for (const QString& query : typed)
            sink += withTexts.matching(query).size();
    });
    figure("filter_keystroke_80k_texts", filterTexts / perKey, "ms", floorTexts / perKey);
    return sink == -1 ? 1 : 0;
}

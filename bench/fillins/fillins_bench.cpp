// Prints the cost of a fill-in expansion: "fillins_expand_10k_50" expands a 10 KB snippet holding
// 50 fill-ins of every kind (dates with offsets and patterns, inputs used several times, a choice,
// the clipboard, a shortcut taken in); the fill-in window's preview does this at every keystroke,
// and the goal is under 1 ms. Its floor is the plainest substitution: QString::replace of each
// distinct fill-in by a fixed text, with no date formatted. "fillins_parse_10k_50" is parsing the
// snippet once, when the window opens (floor: one QString::indexOf pass for "{{" over the text).
#include "fillins/FillInExpansion.h"
#include "platform/Scripted.h"

#include "../BenchFigures.h"

#include <QCoreApplication>

namespace {

const QStringList kFillIns{
    QStringLiteral("{{date}}"),
    QStringLiteral("{{date+14d}}"),
    QStringLiteral("{{date-1m:d MMMM yyyy}}"),
    QStringLiteral("{{time}}"),
    QStringLiteral("{{input:Customer name}}"),
    QStringLiteral("{{input:Order number}}"),
    QStringLiteral("{{choice:Greeting|Hi|Hello|Dear}}"),
    QStringLiteral("{{clipboard}}"),
    QStringLiteral("{{snippet:Signature}}"),
    QStringLiteral("{{input:Notes|multiline}}"),
};

// About 10 KB of text with 50 fill-ins spread through it and a {{cursor}} near the end.
QString makeSnippet() {
    const QString filler = QStringLiteral("Thank you for your order; we will ship it as soon as it is ready. ");
    QString text;
    for (int i = 0; i < 50; ++i) {
        text += filler;
        text += filler.left(int(filler.size()) - 3 * (i % 10));
        text += filler.left(60);
        text += kFillIns[i % kFillIns.size()];
        text += (i % 7 == 6) ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    text += QStringLiteral("{{cursor}}") + filler;
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString text = makeSnippet();
    const QList<FillIns::Snippet> shortcuts{{QStringLiteral("Signature"), QStringLiteral("Kind regards,\n{{user}}")}};
    const FillIns::SnippetLookup lookup = FillIns::lookupIn(shortcuts);
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(14, 5)));
    FillIns::Context context;
    context.clock = &clock;
    context.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    context.clipboardText = [] { return QStringLiteral("INV-42"); };
    context.userName = QStringLiteral("bench");
    context.values = {{QStringLiteral("Customer name"), QStringLiteral("ACME Corporation")},
                      {QStringLiteral("Order number"), QStringLiteral("4711")},
                      {QStringLiteral("Greeting"), QStringLiteral("Hello")},
                      {QStringLiteral("Notes"), QStringLiteral("Leave at the door.\nRing twice.")}};
    const QStringList fixed{QStringLiteral("3/5/2026"),
                            QStringLiteral("3/19/2026"),
                            QStringLiteral("5 February 2026"),
                            QStringLiteral("2:05 PM"),
                            QStringLiteral("ACME Corporation"),
                            QStringLiteral("4711"),
                            QStringLiteral("Hello"),
                            QStringLiteral("INV-42"),
                            QStringLiteral("Kind regards,\nbench"),
                            QStringLiteral("Leave at the door.\nRing twice.")};
    const int runs = 9;
    const int rounds = 200;
    qsizetype sink = 0;

    const double floorParse = medianMs(runs, [&] {
        for (int round = 0; round < rounds; ++round)
            for (qsizetype at = text.indexOf(QStringLiteral("{{")); at >= 0;
                 at = text.indexOf(QStringLiteral("{{"), at + 2))
                ++sink;
    });
    const double parse = medianMs(runs, [&] {
        for (int round = 0; round < rounds; ++round)
            sink += FillIns::Template::parse(text, lookup).fields().size();
    });
    figure("fillins_parse_10k_50", parse / rounds, "ms", floorParse / rounds);

    const FillIns::Template parsed = FillIns::Template::parse(text, lookup);
    const double floorExpand = medianMs(runs, [&] {
        for (int round = 0; round < rounds; ++round) {
            QString out = text;
            for (qsizetype i = 0; i < kFillIns.size(); ++i)
                out.replace(kFillIns[i], fixed[i]);
            out.replace(QStringLiteral("{{cursor}}"), QString());
            sink += out.size();
        }
    });
    const double expandMs = medianMs(runs, [&] {
        for (int round = 0; round < rounds; ++round)
            sink += FillIns::expand(parsed, context).text.size();
    });
    figure("fillins_expand_10k_50", expandMs / rounds, "ms", floorExpand / rounds);

    const FillIns::Expansion once = FillIns::expand(parsed, context);
    std::printf("# snippet %lld characters, %lld fill-ins, finished text %lld characters, %s\n",
                static_cast<long long>(text.size()), static_cast<long long>(once.filled.size()),
                static_cast<long long>(once.text.size()), once.ok() ? "ok" : qPrintable(once.error));
    return sink == -1 ? 1 : 0;
}

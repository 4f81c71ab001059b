// The fill-in parser and expansion on any text, with shortcuts taking each other in: fill-ins are
// found in order on one line each, a text without any expands to itself, the filled pieces put
// back give the finished text, and the caret's steps add up to the text's clusters.

#include "FuzzSupport.h"

#include "fillins/FillInExpansion.h"
#include "platform/Clock.h"

namespace {

class StillClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.byte();
    const QString text = QString::fromUtf8(input.piece());
    // Up to three more pieces are the shortcuts "a", "b" and "c", which may take in each other.
    QList<FillIns::Snippet> shortcuts;
    for (const char* name : {"a", "b", "c"})
        shortcuts.append({QString::fromLatin1(name), QString::fromUtf8(input.piece())});

    const FillIns::Scan found = FillIns::scan(text);
    qsizetype end = 0;
    for (const FillIns::Token& token : found.tokens) {
        FUZZ_CHECK(token.start >= end && token.start + token.length <= text.size(), "tokens in order, in the text");
        const QStringView written = QStringView(text).sliced(token.start, token.length);
        FUZZ_CHECK(written.startsWith(u"{{") && written.endsWith(u"}}"), "a token is braced");
        for (QChar c : written)
            FUZZ_CHECK(!FillIns::isBreak(c), "a token is on one line");
        end = token.start + token.length;
    }

    const FillIns::Template parsed =
        FillIns::Template::parse(text, (choices & 1) ? FillIns::lookupIn(shortcuts) : FillIns::SnippetLookup(),
                                 (choices & 2) ? QStringLiteral("a") : QString());
    StillClock clock;
    FillIns::Context context;
    context.clock = &clock;
    context.locale = (choices & 4) ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    context.clipboardText = [] { return QStringLiteral("clip\r\n"); };
    context.userName = QStringLiteral("user");
    for (const FillIns::Field& field : parsed.fields())
        context.values.insert(field.label, field.options.isEmpty() ? QStringLiteral("v\n") : field.options.back());
    const FillIns::Expansion expansion = FillIns::expand(parsed, context);

    if (!parsed.hasFillIns())
        FUZZ_CHECK(expansion.text == text && expansion.ok(), "a text without fill-ins stays as it is");
    if (!expansion.ok()) {
        FUZZ_CHECK(!expansion.error.isEmpty(), "every value was given, so only an error stops it");
        return 0;
    }
    QString rebuilt;
    qsizetype done = 0;
    for (const FillIns::Filled& filled : expansion.filled) {
        FUZZ_CHECK(filled.start >= done, "filled pieces in order");
        rebuilt += QStringView(text).sliced(done, filled.start - done);
        rebuilt += filled.value;
        done = filled.start + filled.length;
    }
    rebuilt += QStringView(text).sliced(done);
    FUZZ_CHECK(rebuilt == expansion.text, "the filled pieces give the finished text");
    FUZZ_CHECK(expansion.caret >= -1 && expansion.caret <= expansion.text.size(), "caret in the text");
    if (expansion.caret >= 0)
        FUZZ_CHECK(expansion.caretStepsFromStart() + expansion.caretStepsFromEnd() ==
                       FillIns::graphemeCount(expansion.text),
                   "caret steps add up");
    return 0;
}

#include "StoreTests.h"

#include "store/IniDocument.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QByteArray bytesOf(const IniDocument& doc) {
    QByteArray bytes;
    doc.writeTo([&bytes](QByteArrayView piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

// A text with what real files hold besides entries: blank lines, junk, a section in two blocks,
// a repeated key, keys in another case, and (sometimes) no line end at the end.
QByteArray randomText(QRandomGenerator& random) {
    static const QList<QByteArray> sections{"User", "ShortcutItems", "Reminder", "shortcutitems"};
    static const QList<QByteArray> keys{"A", "b", "B", "C c", "d", "\xC3\xA9t\xC3\xA9"};
    const QByteArray lineEnd = random.bounded(4) == 0 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray text;
    if (random.bounded(5) == 0)
        text += "loose=line" + lineEnd;
    const int blocks = random.bounded(5);
    for (int b = 0; b < blocks; ++b) {
        text += '[' + sections.at(random.bounded(sections.size())) + ']' + lineEnd;
        const int lines = random.bounded(6);
        for (int l = 0; l < lines; ++l) {
            switch (random.bounded(6)) {
            case 0:
                text += lineEnd;
                break;
            case 1:
                text += "; a note" + lineEnd;
                break;
            default:
                text += keys.at(random.bounded(keys.size())) + '=' + QByteArray::number(random.bounded(100)) + lineEnd;
            }
        }
    }
    if (!text.isEmpty() && random.bounded(3) == 0)
        text.chop(lineEnd.size());
    return text;
}

QList<IniDocument::Edit> randomEdits(QRandomGenerator& random) {
    static const QStringList sections{"User", "ShortcutItems", "Reminder", "New", "NEW", "Other"};
    static const QStringList keys{"A", "b", "B", "C c", "d", "x", QString::fromUtf8("\xC3\x89T\xC3\x89")};
    QList<IniDocument::Edit> edits;
    const int count = 2 + random.bounded(12);
    for (int i = 0; i < count; ++i) {
        IniDocument::Edit edit{sections.at(random.bounded(sections.size())), keys.at(random.bounded(keys.size())), {}};
        if (random.bounded(3) != 0)
            edit.value = QStringLiteral("v%1").arg(i);
        edits.append(edit);
    }
    return edits;
}

} // namespace

class IniDocumentTest : public QObject {
    Q_OBJECT

private slots:
    // Seeded: many edits applied in one pass leave exactly the lines that applying them one by
    // one does, whatever the text holds (the replay of a save and a merge rely on it).
    void editsInOnePassMatchOneByOne() {
        for (quint32 seed = 1; seed <= 3000; ++seed) {
            QRandomGenerator random(seed);
            const QByteArray text = randomText(random);
            const QList<IniDocument::Edit> edits = randomEdits(random);
            IniDocument oneByOne(text, {});
            for (const IniDocument::Edit& edit : edits) {
                if (edit.value)
                    oneByOne.put(edit.section, edit.key, *edit.value);
                else
                    oneByOne.remove(edit.section, edit.key);
            }
            IniDocument together(text, {});
            together.apply(edits);
            if (bytesOf(together) != bytesOf(oneByOne)) {
                QString listed;
                for (const IniDocument::Edit& edit : edits)
                    listed +=
                        QStringLiteral("%1/%2=%3; ").arg(edit.section, edit.key, edit.value.value_or("(removed)"));
                QFAIL(qPrintable(QStringLiteral("seed %1\ntext:\n%2\nedits: %3\none by one:\n%4\ntogether:\n%5")
                                     .arg(seed)
                                     .arg(QString::fromUtf8(text), listed, QString::fromUtf8(bytesOf(oneByOne)),
                                          QString::fromUtf8(bytesOf(together)))));
            }
        }
    }

    // The edits that make one text into another, applied to it, give the other's entries (a key
    // removed and added again may move, and keep the spelling it had).
    void editsFromAnotherText() {
        for (quint32 seed = 1; seed <= 500; ++seed) {
            QRandomGenerator random(seed);
            const QByteArray before = randomText(random);
            IniDocument after(before, {});
            after.apply(randomEdits(random));
            const IniDocument from(before, {});
            IniDocument replayed(before, {});
            replayed.apply(after.editsFrom(from));
            for (const QString& section : after.sectionNames() + from.sectionNames()) {
                const auto entries = [&section](const IniDocument& doc) {
                    QStringList lines;
                    for (const QString& line : doc.sectionLines(section))
                        lines << line.section(u'=', 0, 0).toCaseFolded() + u'=' + line.section(u'=', 1);
                    lines.sort();
                    return lines;
                };
                const QStringList expected = entries(after);
                const QStringList got = entries(replayed);
                QCOMPARE(got, expected);
            }
        }
    }
};

std::unique_ptr<QObject> makeIniDocumentTests() {
    return std::make_unique<IniDocumentTest>();
}

#include "tst_inidocument.moc"

/*
 * Brings a text to the clipboard in one of three ways. A text without fill-ins goes as it stands,
 * one that needs no answers is expanded and put at once, and one with fields to ask for opens a
 * window and is finished by a handler after copy() has returned. The two expanding ways meet in
 * putExpansion, which refuses errors and missing values, and all three put their text through
 * putText. Before the window opens, errors are thrown; once the user accepts, they reach done
 * inside the Result.
 */
#include "fillins/SnippetCopy.h"

#include "fillins/DesktopContext.h"
#include "fillins/FillInWindow.h"
#include "fillins/RichExpansion.h"
#include "search/SnippetSearch.h"
#include "texttools/ClipboardPayload.h"
#include "texttools/ClipboardWriter.h"
#include "texttools/EnDeCrypt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

namespace SnippetCopy {

namespace {

// A document counts a final paragraph separator that is not part of its text: for "abc"
// characterCount() is 4, so the end passed is 3.
void putText(const QString& text, const QTextDocument* formatted, const QFont& baseFont) {
    if (formatted == nullptr)
        ClipboardWriter::put(CopyPayload::ofText(text, baseFont));
    else
        ClipboardWriter::put(CopyPayload::ofDocument(*formatted, 0, formatted->characterCount() - 1, text, baseFont));
}

// The finished text on the clipboard, the formatting around its fill-ins kept; throws when the
// expansion may not be copied or the clipboard does not take it.
void putExpansion(const FillIns::Template& parsed, const FillIns::Expansion& expansion, const QString& name,
                  const QTextDocument* formatted, const QFont& baseFont) {
    // Both checks come before anything is put, so a refusal leaves the clipboard as it was.
    if (!expansion.error.isEmpty())
        throw FillInRefused(QStringLiteral("Nothing was copied. %1.").arg(expansion.error));
    if (!expansion.missing.isEmpty())
        throw MissingFillIns(name, expansion.missing);
    if (formatted == nullptr) {
        putText(expansion.text, nullptr, baseFont);
        return;
    }
    const std::unique_ptr<QTextDocument> filled = FillIns::expandedDocument(*formatted, parsed, expansion);
    putText(expansion.text, filled.get(), baseFont);
}

// Comes up where the user is: on the screen with the pointer, in front.
void showOnTop(QWidget* window) {
    // Set before show(), since changing a window flag hides a visible window. The size is settled
    // next because the centring below uses it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer may be on no screen; with no primary screen either, the window is shown without
    // being moved.
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect box = window->frameGeometry();
        box.moveCenter(screen->availableGeometry().center());
        window->move(box.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void Result::check() const {
    if (error)
        std::rethrow_exception(error);
}

// The base is initialised first, so the labels are joined into the message before they are moved.
// Both texts go into one arg() call, which keeps a "%2" in a snippet's name from being replaced.
MissingFillIns::MissingFillIns(const QString& snippetName, QStringList labels)
    : SnipdockError(QStringLiteral("Nothing was copied. %1 fill-ins without a value: %2.")
                        .arg(snippetName.isEmpty() ? QStringLiteral("The text has")
                                                   : QStringLiteral("\u201c%1\u201d has").arg(snippetName),
                             labels.join(QStringLiteral(", "))))
    , m_labels(std::move(labels)) {}

bool copy(const Source& source, const Options& options, const Done& done) {
    Result result;
    // Before anything is parsed: a scrambled text holds no fill-ins of its own, whatever its
    // characters look like, until Decrypt and Copy hands over its readable form.
    const FillIns::Scan found = FillIns::scan(source.text);
    const bool plain = (found.tokens.isEmpty() && found.unknown.isEmpty()) ||
                       SnippetSearch::looksScrambled(source.text, EnDeCrypt(source.text));
    // An empty Template has no body, so text() and body() must not be called on it; the plain way
    // returns before either is needed.
    const FillIns::Template parsed =
        plain ? FillIns::Template() : FillIns::Template::parse(source.text, options.lookup, source.name);
    if (plain || !parsed.hasFillIns()) {
        putText(source.text, source.formatted, source.baseFont);
        result.expansion.text = source.text;
        // Unknown fill-ins alone do not stop the copy. What looks like one in a scrambled text is
        // not reported.
        if (!plain)
            result.expansion.unknown = parsed.unknown();
        done(result);
        return false;
    }
    if (!parsed.error().isEmpty())
        throw FillInRefused(QStringLiteral("Nothing was copied. %1.").arg(parsed.error()));

    FillIns::Context context = FillIns::desktopContext();
    // A text whose fill-ins make no fields, such as a lone {{date}}, opens no window even with ask
    // set.
    if (!options.ask || !FillInWindow::needed(parsed)) {
        context.values = options.values;
        result.expansion = FillIns::expand(parsed, context);
        putExpansion(parsed, result.expansion, source.name, source.formatted, source.baseFont);
        done(result);
        return false;
    }

    auto* window = new FillInWindow(parsed, context, source.name, options.parent);
    window->fill(options.values);
    if (!options.acceptCaption.isEmpty())
        window->setAcceptCaption(options.acceptCaption);
    // The formatting as it is now: the editor may show something else by the time the user answers.
    const QTextDocument* formatted = source.formatted ? source.formatted->clone(window) : nullptr;
    // The handler holds its own copies because source and options may be gone when the user
    // answers. The cloned document is the window's child and goes with it.
    QObject::connect(window, &QDialog::finished, window,
                     [window, parsed, formatted, name = source.name, baseFont = source.baseFont, done](int answer) {
                         window->deleteLater();
                         Result answered;
                         if (answer != QDialog::Accepted) {
                             answered.outcome = Result::Outcome::Cancelled;
                             done(answered);
                             return;
                         }
                         // copy() has returned by now, and an exception must not pass through Qt's
                         // signal handling, so the Result carries it for check() to throw.
                         try {
                             answered.expansion = window->expansion();
                             putExpansion(parsed, answered.expansion, name, formatted, baseFont);
                         } catch (...) {
                             answered.outcome = Result::Outcome::Failed;
                             answered.error = std::current_exception();
                         }
                         // Outside the try, so that what done throws is not taken for a failed
                         // copy.
                         done(answered);
                     });
    if (options.parent != nullptr)
        window->open();
    else
        showOnTop(window);
    return true;
}

} // namespace SnippetCopy

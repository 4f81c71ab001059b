/*
 * Replaces the four Platform seams with objects that a test fills beforehand and reads afterwards.
 * While a ScopedPlatform lives, code that asks Platform for a seam gets these members, unless a
 * later install replaces them. Time stands still until the test moves the clock.
 */
#pragma once

// Scripted seams for tests: answers come from queues, everything shown is recorded.

#include "platform/Platform.h"

#include <QList>
#include <QQueue>
#include <QUrl>

// askInformation is not overridden, so the base sends it to ask(): it is recorded as a Question
// and takes from answers.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Error, Question, OpenFile, OpenPicture, ChooseFolder, AskText, ChooseItem };
    struct Record {
        Kind kind;
        // What a message, error or question said; for the choosers and askText, the title.
        QString text;
    };

    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, Answers buttons, Answer defaultAnswer) override;
    std::optional<QString> openFile(const QString& title, const QString& filter) override;
    std::optional<QString> openPicture(const QString& title) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override;
    std::optional<int> chooseItem(const QString& title, const QString& label, const QStringList& items,
                                  int current) override;

    // Answers, used in order; an empty queue answers the default button / cancels.
    QQueue<Answer> answers;
    // A queued nullopt cancels that one call, leaving later entries for the calls after it.
    QQueue<std::optional<QString>> files;
    QQueue<std::optional<QString>> folders;
    QQueue<std::optional<QString>> lines; // answers of askText
    QQueue<std::optional<int>> choices;   // answers of chooseItem
    QStringList offered;                  // the items chooseItem offered last

    QList<Record> records;
    QStringList texts(Kind kind) const;
    QStringList errors() const { return texts(Kind::Error); }
    QStringList messages() const { return texts(Kind::Message); }
    QStringList questions() const { return texts(Kind::Question); }
    // Forgets only what was shown; queued answers and offered stay.
    void clear() { records.clear(); }
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
        : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    // From the default start of 9:00, advanceSecs(3600) makes it 10:00; a negative number goes
    // back.
    void advanceSecs(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

class RecordingSound : public Sound {
public:
    void play(const QString& eventId) override { played << eventId; }
    QStringList played;
};

class RecordingShell : public Shell {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override {
        // One list per start, program first: "a" with {"b", "c"} is kept as {"a", "b", "c"}.
        started << (QStringList{program} + arguments);
        return true;
    }
    QList<QUrl> opened;
    QList<QStringList> started;
};

// Installs the scripted seams for the lifetime of a test and resets them afterwards.
class ScopedPlatform {
public:
    // The members are already built when this body runs, and the destructor's body resets before
    // they go, so Platform never holds a dangling pointer from here. The reset returns to the
    // defaults, not to seams an outer scope had installed.
    ScopedPlatform() { Platform::install(&dialogs, &clock, &sound, &shell); }
    ~ScopedPlatform() { Platform::reset(); }
    // Platform holds the addresses of this object's members, and a copy's end would reset the
    // seams while the first is still in use.
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingSound sound;
    RecordingShell shell;
};

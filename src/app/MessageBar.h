#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

// A bar inside the window that tells or offers something without stopping the user, as KDE's
// message widget does: an icon, the text, its answers as buttons and a close button. It takes no
// focus when it comes; Tab reaches its buttons. Choosing an answer (or closing it) removes it.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Information, Question, Warning };

    MessageBar(Kind kind, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    Kind kind() const { return m_kind; }
    // An answer: a button with that caption (and object name, by which tests and tools find it);
    // choosing it closes the bar, then runs `chosen`.
    QPushButton* addAnswer(const QString& caption, const char* objectName, std::function<void()> chosen);
    // Run when the bar is closed by its close button instead of an answer.
    void onDismissed(std::function<void()> dismissed) { m_dismissed = std::move(dismissed); }
    QToolButton* closeButton() const { return m_closeButton; }
    // Removes the bar without an answer, as its close button does.
    void dismiss();
    // Answered or closed: on its way out.
    bool answered() const { return m_done; }

Q_SIGNALS:
    // The bar went, answered or closed.
    void finished();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void finish(const std::function<void()>& then);

    Kind m_kind;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_closeButton = nullptr;
    QList<QPushButton*> m_answers;
    std::function<void()> m_dismissed;
    bool m_done = false;
    bool m_colouring = false;
};

// Where the window's bars show, one per topic: a new bar of a topic takes the place of the one
// shown before. It lies at the foot of the window, so a bar that comes moves nothing the pointer
// is on.
class MessageArea : public QWidget {
    Q_OBJECT
public:
    explicit MessageArea(QWidget* parent = nullptr);

    // A bar of that topic (its object name), shown at once.
    MessageBar* post(const QString& topic, MessageBar::Kind kind, const QString& text);
    // The bar of that topic that is showing, if any.
    MessageBar* bar(const QString& topic) const;
    QList<MessageBar*> bars() const;
};

#pragma once

#include "models/CetEssay.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class SelectableText;

// A model essay, collapsed to its header at first; tapping the header opens
// it. Open, it shows the bookmark and speaker buttons, the English text, the
// translation and "复制英文".
class EssayCard : public QWidget
{
    Q_OBJECT
public:
    explicit EssayCard(const EssayArticle &essay, QWidget *parent = nullptr);

    const EssayArticle &essay() const { return m_essay; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isBookmarked() const { return m_bookmarked; }
    void setBookmarked(bool bookmarked);

signals:
    void bookmarkToggled(const QString &title);
    void speakRequested(const QString &text);
    void copyRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    EssayArticle m_essay;
    bool m_expanded = false;
    bool m_bookmarked = false;
    QWidget *m_header = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_titleMark = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_category = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_body = nullptr;
    QToolButton *m_bookmark = nullptr;
    QToolButton *m_speak = nullptr;
    SelectableText *m_english = nullptr;
    SelectableText *m_chinese = nullptr;
    QPushButton *m_copy = nullptr;
};

// A linking phrase with its meaning and a speaker.
class PhraseCard : public QWidget
{
    Q_OBJECT
public:
    explicit PhraseCard(const TransitionWord &phrase, QWidget *parent = nullptr);

signals:
    void speakRequested(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A high-score word: the word, its meaning, what it replaces, an example.
class VocabCard : public QWidget
{
    Q_OBJECT
public:
    explicit VocabCard(const HighScoreWord &word, QWidget *parent = nullptr);

    const HighScoreWord &word() const { return m_word; }

signals:
    void speakRequested(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HighScoreWord m_word;
};

// A section heading of the phrase tab: a link icon on an accent tint and the name.
QWidget *createSectionHeader(const QString &section, QWidget *parent);

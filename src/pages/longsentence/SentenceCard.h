#pragma once

#include "models/LongSentence.h"

#include <QPushButton>
#include <QWidget>

class QLabel;
class QToolButton;

// A flat text button with an icon in one colour (the colour itself in a
// light theme, its tag foreground in a dark one).
class TintedTextButton : public QPushButton
{
    Q_OBJECT
public:
    TintedTextButton(const QString &text, const QString &iconName, const QColor &color, QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString &name);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QString m_iconName;
    QColor m_color;
    bool m_restyling = false;
};

// One saved sentence on the long-sentence page: the sentence over its
// translation with a speaker, the source tag and the marking buttons. It
// shows the record it was given and reports taps; the page does the rest.
class SentenceCard : public QWidget
{
    Q_OBJECT
public:
    explicit SentenceCard(const LongSentence &sentence, QWidget *parent = nullptr);

    const LongSentence &sentence() const { return m_sentence; }

signals:
    void speakRequested(const LongSentence &sentence);
    void rememberRequested(const LongSentence &sentence);
    void masterRequested(const LongSentence &sentence);
    void unmasterRequested(const LongSentence &sentence);
    void deleteRequested(const LongSentence &sentence);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    LongSentence m_sentence;
    QLabel *m_text = nullptr;
    QLabel *m_translation = nullptr;
    QToolButton *m_speak = nullptr;
};

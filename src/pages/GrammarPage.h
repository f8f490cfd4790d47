#pragma once

#include <QWidget>

class AppBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
struct GrammarTopic;

// The grammar lessons: the list of topics, or one topic's lesson with its
// numbered sections. The lesson's own back arrow returns to the list without
// leaving the page; nothing is kept when the page closes.
class GrammarPage : public QWidget
{
    Q_OBJECT
public:
    explicit GrammarPage(QWidget *parent = nullptr);

    static QString title();
    // The open-book icon for an id that is not one of the eight topics.
    static QString topicIcon(const QString &id);
    // The accent of the topic card at `position` in the list.
    static QColor topicAccent(int position);

    // The topic whose lesson is shown; null in the list view.
    const GrammarTopic *selectedTopic() const { return m_selected; }
    void openTopic(int position);
    void showTopicList();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildTopicList();
    QWidget *buildTopicCard(const GrammarTopic &topic, int position, QWidget *parent);
    QWidget *buildTopicDetail(const GrammarTopic &topic);
    void refreshLessonBackIcon();

    AppBar *m_bar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_listScroll = nullptr;
    QScrollArea *m_lessonScroll = nullptr;
    QToolButton *m_lessonBack = nullptr;
    const GrammarTopic *m_selected = nullptr;
};

#pragma once

#include "pages/PageFakes.h"
#include "providers/WordProvider.h"
#include "services/TtsService.h"
#include "support/FakeSpeech.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A page under a navigator with a snack host in an active window, with the
// holders installed and speech going to a fake player.
class PageWindowTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        auto player = std::make_unique<FakeAudioPlayer>();
        m_player = player.get();
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(m_speech), TtsService::Options{});
        TtsService::setInstance(m_tts.get());
    }
    void TearDown() override
    {
        window.reset();
        TtsService::setInstance(nullptr);
        m_tts.reset();
        PageTest::TearDown();
    }

    // Shows `page` as the navigator's root, or on top of a blank root when
    // `pushed` (so it has a back button, as when opened from elsewhere).
    void open(QWidget *page, bool pushed = true)
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(pushed ? new QWidget : page, window.get());
        column->addWidget(navigator);
        snacks = new SnackBarHost(window.get());
        // A snack replaces the one before it: the texts shown on the way are kept here.
        QObject::connect(snacks, &SnackBarHost::shown, window.get(),
                         [this](const QString &text) { snackHistory.append(text); });
        window->resize(900, 760);
        window->show();
        if (pushed)
            navigator->push(page);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = window->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString text(const QString &name) const
    {
        if (auto *label = window->findChild<QLabel *>(name))
            return label->text();
        return find<QAbstractButton>(name)->text();
    }
    void click(const QString &name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    bool flag(qint64 id, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM word WHERE id = ?").arg(column), {id}).toInt() == 1;
    }
    void addBook(const QString &id) { execute(QStringLiteral("INSERT INTO book (id, name) VALUES (?, ?)"), {id, id}); }

    WordProvider &words() { return ProviderRegistry::instance().wordProvider(); }

    std::shared_ptr<FakeSpeech> m_speech = std::make_shared<FakeSpeech>();
    FakeAudioPlayer *m_player = nullptr;
    std::unique_ptr<TtsService> m_tts;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    SnackBarHost *snacks = nullptr;
    QStringList snackHistory;
};

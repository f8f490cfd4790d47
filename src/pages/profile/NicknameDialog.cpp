/*
 * Builds the nickname form on AppDialog and rewires its confirm button to submit instead of
 * closing. submit sends the trimmed name through AuthProvider::updateNickname and accepts only
 * when the future yields true. refresh runs at the start and on each AuthProvider::changed,
 * disabling the button and swapping its text for a busy ring while the provider loads.
 */
#include "pages/profile/NicknameDialog.h"

#include "providers/AuthProvider.h"
#include "utils/FutureWatch.h"
#include "widgets/BusyRing.h"
#include "widgets/Labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NicknameDialog::NicknameDialog(AuthProvider &auth, QWidget *parent)
    : AppDialog(parent)
    , m_auth(auth)
{
    setObjectName(QStringLiteral("nicknameDialog"));
    setTitle(QStringLiteral("修改昵称"));
    // The field starts with the current nickname, or empty when there is none.
    QLineEdit *field = addTextField(auth.nickname().value_or(QString()), QStringLiteral("请输入昵称（最多20字）"),
                                    false);
    field->setObjectName(QStringLiteral("nicknameField"));
    // The cap stops typing at 20, so the counter never goes past 20/20.
    field->setMaxLength(maxLength);
    m_counter = createSizedLabel(QString(), 12, QFont::Normal, this);
    m_counter->setObjectName(QStringLiteral("nicknameCounter"));
    m_counter->setAlignment(Qt::AlignRight);
    addContent(m_counter);
    // Counts QString size, i.e. UTF-16 units: two Chinese characters show as 2/20.
    const auto count = [this, field] {
        m_counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(maxLength));
    };
    connect(field, &QLineEdit::textChanged, this, count);
    // Run once so the counter is right before the first edit.
    count();

    addButton(QStringLiteral("取消"), QDialog::Rejected, QStringLiteral("flat"));
    m_confirm = addButton(QStringLiteral("确定"), QDialog::Accepted, QString());
    // The confirm button closes only after the change went through.
    disconnect(m_confirm, &QPushButton::clicked, this, nullptr);
    connect(m_confirm, &QPushButton::clicked, this, &NicknameDialog::submit);
    connect(field, &QLineEdit::returnPressed, this, &NicknameDialog::submit);
    // A layout on the button itself centres the ring over it while refresh clears the button's
    // text.
    auto *ringRow = new QHBoxLayout(m_confirm);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyRing(16, m_confirm);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    connect(&m_auth, &AuthProvider::changed, this, &NicknameDialog::refresh);
    refresh();
}

void NicknameDialog::submit()
{
    // While an update is running, further presses send nothing, so one dialog never has two
    // requests out at once.
    if (m_auth.isLoading())
        return;
    const QString name = textField()->text().trimmed();
    if (name.isEmpty())
        return;
    whenFinished(m_auth.updateNickname(name), this, [this](QFuture<bool> done) {
        // Success needs a future that did not fail, holds a result, and that result is true; the
        // isVisible check skips accept() on a dialog already closed meanwhile.
        const bool ok = !futureFailure(done) && done.resultCount() > 0 && done.result();
        // A failure leaves the dialog open; the reason stays with the holder.
        if (ok && isVisible())
            accept();
    });
}

void NicknameDialog::refresh()
{
    const bool busy = m_auth.isLoading();
    m_confirm->setEnabled(!busy);
    m_confirm->setText(busy ? QString() : QStringLiteral("确定"));
    m_ring->setVisible(busy);
}

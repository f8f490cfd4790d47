#include "core/Preferences.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace {
std::unique_ptr<Preferences> s_instance;

void warnCorrupt(const QString &name, const QString &text)
{
    qWarning().noquote() << "preferences: ignoring unreadable value for" << name << ":" << text.left(80);
}
} // namespace

Preferences::Preferences(const QString &iniPath, QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

Preferences::~Preferences() = default;

Preferences &Preferences::instance()
{
    Q_ASSERT_X(s_instance, "Preferences::instance", "Preferences::open() was not called");
    return *s_instance;
}

bool Preferences::isOpen()
{
    return s_instance != nullptr;
}

void Preferences::open(const QString &iniPath)
{
    s_instance = std::make_unique<Preferences>(iniPath);
}

void Preferences::close()
{
    s_instance.reset();
}

QString Preferences::path() const
{
    return m_settings->fileName();
}

bool Preferences::contains(const QString &name) const
{
    return m_settings->contains(name);
}

void Preferences::remove(const QString &name)
{
    if (!m_settings->contains(name))
        return;
    m_settings->remove(name);
    m_settings->sync();
    emit changed(name);
}

QStringList Preferences::allKeys() const
{
    return m_settings->allKeys();
}

QString Preferences::stored(const QString &name, bool *found) const
{
    const QVariant value = m_settings->value(name);
    *found = value.isValid();
    // INI values come back as text, or as a list when the text held commas.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString Preferences::rawText(const QString &name) const
{
    bool found = false;
    return stored(name, &found);
}

bool Preferences::get(const PrefKey<bool> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found).trimmed().toLower();
    if (!found)
        return key.defaultValue;
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

int Preferences::get(const PrefKey<int> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

qint64 Preferences::get(const PrefKey<qint64> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

double Preferences::get(const PrefKey<double> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (ok && qIsFinite(value))
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

QString Preferences::get(const PrefKey<QString> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    return found ? text : key.defaultValue;
}

// Lists are kept as a JSON array of texts, so empty lists, one-item lists
// and items with commas all come back as they went in.
QStringList Preferences::get(const PrefKey<QStringList> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        warnCorrupt(key.name, text);
        return key.defaultValue;
    }
    QStringList list;
    for (const QJsonValue &item : doc.array()) {
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

void Preferences::writeThrough(const QString &name, const QString &text)
{
    bool found = false;
    if (stored(name, &found) == text && found)
        return;
    m_settings->setValue(name, text);
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qWarning().noquote() << "preferences: could not write" << m_settings->fileName();
    emit changed(name);
}

void Preferences::set(const PrefKey<bool> &key, bool value)
{
    writeThrough(key.name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::set(const PrefKey<int> &key, int value)
{
    writeThrough(key.name, QString::number(value));
}

void Preferences::set(const PrefKey<qint64> &key, qint64 value)
{
    writeThrough(key.name, QString::number(value));
}

void Preferences::set(const PrefKey<double> &key, double value)
{
    writeThrough(key.name, QString::number(value, 'g', 17));
}

void Preferences::set(const PrefKey<QString> &key, const QString &value)
{
    writeThrough(key.name, value);
}

void Preferences::set(const PrefKey<QStringList> &key, const QStringList &value)
{
    writeThrough(key.name,
                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)));
}

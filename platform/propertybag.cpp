#include "propertybag.h"

#include "error.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <utility>

namespace platform {

namespace {

bool isNumberLike(const Variant& v)
{
    return v.isNumber() || v.type() == Variant::Type::Boolean || v.type() == Variant::Type::Date;
}

// Whether `value` matches the default it is written with, as the environment compares
// the two: numbers by value whatever their width, texts exactly, Empty as 0 or "".
bool equalsDefault(const Variant& value, const Variant& defaultValue)
{
    if (value.isNull() || defaultValue.isNull())
        return value.isNull() && defaultValue.isNull();
    if (value.isEmpty() || defaultValue.isEmpty()) {
        const Variant& other = value.isEmpty() ? defaultValue : value;
        if (other.isEmpty())
            return true;
        if (isNumberLike(other) || other.type() == Variant::Type::String)
            return other.equalsEmpty();
        return false;
    }
    if (isNumberLike(value) && isNumberLike(defaultValue))
        return value.toDouble() == defaultValue.toDouble();
    return value == defaultValue;
}

// The text a design file keeps for a value. Booleans are kept as their numbers so that
// they read back through a Boolean conversion and a Long conversion alike.
QString storedText(const Variant& value)
{
    if (value.type() == Variant::Type::Boolean)
        return QString::number(value.toLong());
    return value.toText();
}

Error fileAccessError() { return Error(75, QStringLiteral("Path/File access error")); }

} // namespace

PropertyBag::~PropertyBag() = default;

Variant MemoryPropertyBag::ReadProperty(const QString& name, const Variant& defaultValue) const
{
    const auto it = m_entries.constFind(name);
    return it == m_entries.constEnd() ? defaultValue : it.value();
}

void MemoryPropertyBag::WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue)
{
    if (!defaultValue.isMissing() && equalsDefault(value, defaultValue))
        m_entries.remove(name);
    else
        m_entries[name] = value;
}

DesignStore::DesignStore(QString path) : m_path(std::move(path)) {}

bool DesignStore::exists() const { return QFileInfo::exists(m_path); }

MemoryPropertyBag DesignStore::load(const QString& instanceName) const
{
    MemoryPropertyBag bag;
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw fileAccessError();
    settings.beginGroup(instanceName);
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        const QVariant raw = settings.value(key);
        // An unquoted text with commas reads back as a list; it was one text.
        const QString text = raw.typeId() == QMetaType::QStringList ? raw.toStringList().join(QLatin1Char(','))
                                                                    : raw.toString();
        bag.set(key, Variant(text));
    }
    return bag;
}

bool DesignStore::hasInstance(const QString& instanceName) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return settings.childGroups().contains(instanceName);
}

void DesignStore::save(const QString& instanceName, const MemoryPropertyBag& bag)
{
    // Every value is turned into text before the file is touched, so a value without a
    // text form leaves the saved design as it was.
    QList<std::pair<QString, QString>> texts;
    for (auto it = bag.entries().constBegin(); it != bag.entries().constEnd(); ++it)
        texts.append({it.key(), storedText(it.value())});

    QSettings settings(m_path, QSettings::IniFormat);
    settings.remove(instanceName);
    settings.beginGroup(instanceName);
    for (const auto& [key, text] : std::as_const(texts))
        settings.setValue(key, text);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw fileAccessError();
}

} // namespace platform

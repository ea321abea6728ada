#pragma once

#include "variant.h"

#include <QMap>
#include <QString>

namespace platform {

// The property bag of a host's saved window design.
class PropertyBag {
public:
    virtual ~PropertyBag();
    // The stored value, or `defaultValue` when the entry is absent. Stored values come
    // back as the bag keeps them (a file store gives text).
    virtual Variant ReadProperty(const QString& name, const Variant& defaultValue = Variant()) const = 0;
    // Stores `value`; an entry equal to `defaultValue` is left out (and removed). A
    // missing default always writes.
    virtual void WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue = Variant::missing()) = 0;
};

// A bag in memory.
class MemoryPropertyBag : public PropertyBag {
public:
    Variant ReadProperty(const QString& name, const Variant& defaultValue = Variant()) const override;
    void WriteProperty(const QString& name, const Variant& value, const Variant& defaultValue = Variant::missing()) override;

    bool contains(const QString& name) const { return m_entries.contains(name); }
    void set(const QString& name, const Variant& value) { m_entries[name] = value; }
    void clear() { m_entries.clear(); }
    const QMap<QString, Variant>& entries() const { return m_entries; }

private:
    QMap<QString, Variant> m_entries;
};

// A window design saved in a file (INI format): one section per control instance,
// "key=value" lines, texts that need it quoted. The file is read afresh at every call.
// A file that cannot be parsed throws 321 "Invalid file format: ..." naming the file
// and the line, on load and on save alike; a save never replaces it then. A save
// writes a new file beside the old one and renames it over it, so the old design stays
// whole when writing fails (75 "Path/File access error").
class DesignStore {
public:
    explicit DesignStore(QString path);

    bool exists() const;
    // The bag of one instance; an instance absent from the file (or no file) has no entries.
    MemoryPropertyBag load(const QString& instanceName) const;
    bool hasInstance(const QString& instanceName) const;
    // Replaces the section of `instanceName` with the bag's entries, as text; the other
    // sections stay. An empty bag leaves no section.
    void save(const QString& instanceName, const MemoryPropertyBag& bag);

private:
    struct Contents;
    Contents read() const;

    QString m_path;
};

} // namespace platform

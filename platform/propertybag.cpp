#include "propertybag.h"

#include "error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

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

Error formatError(const QString& path, int line)
{
    return Error(321, QStringLiteral("Invalid file format: the saved window design %1 cannot be read (line %2).")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(line));
}

// A text as it stands after "key=". Plain when it reads back as itself; otherwise
// quoted, with \\, \", \n, \r, \t and other control characters as \xHHHH.
QByteArray valueText(const QString& text)
{
    bool plain = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace() && text.front() != u'"';
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c != u'\\';
    if (plain || text.isEmpty())
        return text.toUtf8();
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out.toUtf8();
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// The text of a value as the file holds it (quoted or not, with the escapes above and
// those of files written by QSettings); false when it is malformed.
bool readValue(const QString& raw, QString& text)
{
    text.clear();
    const bool quoted = raw.startsWith(u'"');
    qsizetype i = quoted ? 1 : 0;
    const qsizetype n = raw.size();
    while (i < n) {
        const QChar c = raw[i++];
        if (quoted && c == u'"')
            return raw.mid(i).trimmed().isEmpty();
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (i >= n)
            return false;
        const QChar e = raw[i++];
        switch (e.unicode()) {
        case 'n': text += u'\n'; break;
        case 'r': text += u'\r'; break;
        case 't': text += u'\t'; break;
        case 'a': text += u'\a'; break;
        case 'b': text += u'\b'; break;
        case 'f': text += u'\f'; break;
        case 'v': text += u'\v'; break;
        case '0': text += QChar(0); break;
        case 'x': {
            qsizetype end = i;
            while (end < n && end - i < 4 && isHexDigit(raw[end]))
                ++end;
            if (end == i)
                return false;
            text += QChar(char16_t(raw.mid(i, end - i).toUInt(nullptr, 16)));
            i = end;
            break;
        }
        default: text += e; break;
        }
    }
    return !quoted;
}

// Names the file cannot hold as they are: they would read back as something else.
bool writableName(const QString& name, bool key)
{
    if (name.isEmpty() || name != name.trimmed())
        return false;
    if (key && (name.front() == u'[' || name.front() == u';' || name.front() == u'#'))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || (key ? c == u'=' : c == u']'))
            return false;
    }
    return true;
}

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

// The file in memory: its sections in file order, each with its entries in order.
// Entries before the first section header belong to a section without a name.
struct DesignStore::Contents {
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> sections;

    const QList<std::pair<QString, QString>>* find(const QString& name) const
    {
        for (const auto& section : sections) {
            if (section.first == name)
                return &section.second;
        }
        return nullptr;
    }
};

DesignStore::DesignStore(QString path) : m_path(std::move(path)) {}

bool DesignStore::exists() const { return QFileInfo::exists(m_path); }

DesignStore::Contents DesignStore::read() const
{
    Contents contents;
    if (!QFileInfo::exists(m_path))
        return contents;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileAccessError();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileAccessError();
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);

    QList<std::pair<QString, QString>>* section = nullptr;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int number = 1; number <= lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines[number - 1]).trimmed();
        if (line.isEmpty() || line.front() == u';' || line.front() == u'#')
            continue;
        if (line.front() == u'[') {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (!line.endsWith(u']') || name.isEmpty())
                throw formatError(m_path, number);
            contents.sections.append({name, {}});
            section = &contents.sections.back().second;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(std::max<qsizetype>(eq, 0)).trimmed();
        QString text;
        if (eq < 0 || key.isEmpty() || !readValue(line.mid(eq + 1).trimmed(), text))
            throw formatError(m_path, number);
        if (!section) {
            contents.sections.append({QString(), {}});
            section = &contents.sections.back().second;
        }
        section->append({key, text});
    }
    return contents;
}

MemoryPropertyBag DesignStore::load(const QString& instanceName) const
{
    MemoryPropertyBag bag;
    const Contents contents = read();
    for (const auto& section : contents.sections) {
        // A section named twice reads as one; a later entry wins.
        if (section.first == instanceName) {
            for (const auto& [key, text] : section.second)
                bag.set(key, Variant(text));
        }
    }
    return bag;
}

bool DesignStore::hasInstance(const QString& instanceName) const
{
    const Contents contents = read();
    const auto* entries = contents.find(instanceName);
    return entries && !entries->isEmpty();
}

void DesignStore::save(const QString& instanceName, const MemoryPropertyBag& bag)
{
    // Every value is turned into text before the file is touched, so a value without a
    // text form leaves the saved design as it was.
    QList<std::pair<QString, QString>> texts;
    for (auto it = bag.entries().constBegin(); it != bag.entries().constEnd(); ++it) {
        if (!writableName(it.key(), true))
            throw Error::invalidProcedureCall();
        texts.append({it.key(), storedText(it.value())});
    }
    if (!writableName(instanceName, false))
        throw Error::invalidProcedureCall();

    // A file that cannot be read is not replaced: it may hold other designs.
    Contents contents = read();
    QList<std::pair<QString, QList<std::pair<QString, QString>>>> sections;
    bool placed = false;
    for (auto& section : contents.sections) {
        if (section.first != instanceName) {
            sections.append(std::move(section));
        } else if (!placed) {
            sections.append({instanceName, texts});
            placed = true;
        }
    }
    if (!placed)
        sections.append({instanceName, texts});

    QByteArray out;
    for (const auto& [name, entries] : std::as_const(sections)) {
        // An instance without entries keeps no section, as if it had never been saved.
        if (entries.isEmpty())
            continue;
        if (!name.isEmpty()) {
            if (!out.isEmpty())
                out += '\n';
            out += '[' + name.toUtf8() + "]\n";
        }
        for (const auto& [key, text] : entries)
            out += key.toUtf8() + '=' + valueText(text) + '\n';
    }

    // Written beside the old file and renamed over it: the old design stays whole until
    // the new one is.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        throw fileAccessError();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        throw fileAccessError();
}

} // namespace platform

#include "sampledatabase.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString dataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/korvane-demo");
    return folder;
}

QString sampleScript()
{
    QFile file(QStringLiteral(":/korvane-demo/sample.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(53, QStringLiteral("File not found: sample.sql"));
    return QString::fromUtf8(file.readAll());
}

// `path` as one word of a POSIX shell, to be copied into a terminal as it stands.
QString shellWord(const QString& path)
{
    QString quoted = path;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// Throws when `path` is no database with the Items table the window shows.
void checkSample(const QString& path)
{
    try {
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=") + ado::Connection::quoted(path));
        auto probe = ado::Recordset::create();
        probe->Open(QStringLiteral("SELECT ItemID, Name, Price, Qty, Added FROM Items WHERE 0"), connection,
                    ado::adOpenKeyset, ado::adLockPessimistic);
    } catch (const platform::Error& e) {
        throw platform::Error(e.number(), QStringLiteral("%1 is not a sample Items database (%2). To start again "
                                                         "from a fresh sample, remove it and start the demo again: "
                                                         "rm -- %3")
                                              .arg(path, e.description(), shellWord(path)));
    }
}

} // namespace

QString ensureSampleDatabase()
{
    const QString folder = dataFolder();
    if (!QDir().mkpath(folder))
        throw platform::Error(75, QStringLiteral("Path/File access error: %1").arg(folder));
    const QString path = folder + QStringLiteral("/sample.db");
    if (!QFile::exists(path)) {
        // Made under another name and renamed when complete: a first run cut short leaves
        // no sample.db behind, only a temporary file.
        QTemporaryFile made(folder + QStringLiteral("/sample.db.XXXXXX"));
        if (!made.open())
            throw platform::Error(75, QStringLiteral("Path/File access error: %1").arg(folder));
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=%1;Mode=Create").arg(ado::Connection::quoted(made.fileName())));
        connection->Execute(sampleScript());
        connection->Close();
        made.close();
        made.setAutoRemove(false);
        if (!QFile::rename(made.fileName(), path)) {
            QFile::remove(made.fileName());
            // Another first run may have put its sample in place meanwhile; it is as good.
            if (!QFile::exists(path))
                throw platform::Error(75, QStringLiteral("Path/File access error: %1").arg(path));
        }
    }
    checkSample(path);
    return path;
}

QString designFilePath()
{
    return dataFolder() + QStringLiteral("/items.design");
}

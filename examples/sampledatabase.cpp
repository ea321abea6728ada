#include "sampledatabase.h"

#include "ado/connection.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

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

} // namespace

QString ensureSampleDatabase()
{
    const QString folder = dataFolder();
    if (!QDir().mkpath(folder))
        throw platform::Error(75, QStringLiteral("Path/File access error: %1").arg(folder));
    const QString path = folder + QStringLiteral("/sample.db");
    if (QFile::exists(path))
        return path;

    try {
        auto connection = ado::Connection::create();
        connection->Open(QStringLiteral("Data Source=%1;Mode=Create").arg(ado::Connection::quoted(path)));
        connection->Execute(sampleScript());
        connection->Close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
}

QString designFilePath()
{
    return dataFolder() + QStringLiteral("/items.design");
}

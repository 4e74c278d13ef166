#include "core/platform/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace private_files {

namespace {
constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
} // namespace

bool makeFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    // The missing folders, outermost first: each is made owner-only from the start (mkdir's mode),
    // not opened to everyone by the umask and closed afterwards.
    QStringList missing;
    for (QString at = target; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            break;
        at = parent;
    }
    const QDir root;
    for (const QString &folder : missing)
        if (!root.mkdir(folder, kOwnerFolder) && !QFileInfo(folder).isDir())
            return false;
    if (!QFileInfo(target).isDir())
        return false;
    const bool narrowed = QFile::setPermissions(target, kOwnerFolder);
#ifdef Q_OS_WIN
    // Modes are a read-only flag there; the user's profile folders' ACLs already keep others out.
    Q_UNUSED(narrowed)
    return true;
#else
    return narrowed;
#endif
}

bool openForWriting(QSaveFile &file)
{
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (!makeFolder(folder))
        return false;
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file QSaveFile writes (and renames over the target) takes the umask's mode, or
    // an existing target's: narrowed before anything is written.
    const bool narrowed = file.setPermissions(kOwnerFile);
#ifdef Q_OS_WIN
    Q_UNUSED(narrowed) // as in makeFolder: the profile's ACLs decide there
#else
    if (!narrowed) {
        file.cancelWriting();
        return false;
    }
#endif
    return true;
}

} // namespace private_files
